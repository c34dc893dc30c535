/*
 * Checks HexToInt on padded, prefixed and overlong hex text, and OsMaskAllows, where a zero mask
 * allows every system.
 */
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
  // From the cases: leading non-digits and "0x" do not stop a read, a trailing space gives 0, and
  // nine digits keep only 0x12345678.
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
}

TEST(OsMaskTest, ZeroMeansEverySystem) {
  EXPECT_TRUE(OsMaskAllows(0, 0x400002));
  EXPECT_TRUE(OsMaskAllows(0x600000, 0x400002));
  EXPECT_FALSE(OsMaskAllows(0x1000000, 0x400002));
}

}  // namespace
}  // namespace config
