#include "config/os_mask.h"

#include <gtest/gtest.h>

#include "platform/posix/sim_machine.h"

namespace config {
namespace {

TEST(OsMaskTest, HexToIntReadsTrailingDigits) {
  struct {
    const wchar_t* text;
    uint32_t value;
  } cases[] = {{L"2", 0x2},         {L"1F00000", 0x1F00000}, {L"3f60400", 0x3F60400},
               {L"0x10", 0x10},     {L"2 ", 0},              {L"", 0},
               {L"FFFFFFFF", 0xFFFFFFFF}, {L"123456789", 0x12345678}, {L"zz12", 0x12}};
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
}

TEST(OsMaskTest, ProvisionalMaskFollowsTheVersion) {
  struct {
    uint32_t platform_id, major, minor;
    uint16_t service_pack;
    uint32_t mask;
  } cases[] = {
      {platform::kPlatformWin32Windows, 4, 0, 0, 0x10001},
      {platform::kPlatformWin32Windows, 4, 10, 0, 0x20001},
      {platform::kPlatformWin32Windows, 4, 90, 0, 0x40001},
      {platform::kPlatformWin32Nt, 4, 0, 6, 0x80002},
      {platform::kPlatformWin32Nt, 5, 0, 4, 0x100002},
      {platform::kPlatformWin32Nt, 5, 1, 1, 0x200002},
      {platform::kPlatformWin32Nt, 5, 1, 2, 0x400002},
      {platform::kPlatformWin32Nt, 5, 2, 0, 0x800002},
      {platform::kPlatformWin32Nt, 6, 0, 0, 0x1000002},
      {platform::kPlatformWin32Nt, 7, 0, 0, 0x200002},
  };
  for (const auto& c : cases) {
    platform::sim::Machine machine;
    machine.version.platform_id = c.platform_id;
    machine.version.major = c.major;
    machine.version.minor = c.minor;
    machine.version.service_pack_major = c.service_pack;
    EXPECT_EQ(ProvisionalOsMask(), c.mask) << c.major << "." << c.minor;
  }
}

TEST(OsMaskTest, ZeroMeansEverySystem) {
  EXPECT_TRUE(OsMaskAllows(0, 0x400002));
  EXPECT_TRUE(OsMaskAllows(0x600000, 0x400002));
  EXPECT_FALSE(OsMaskAllows(0x1000000, 0x400002));
}

}  // namespace
}  // namespace config
