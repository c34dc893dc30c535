/*
 * Checks the OS mask computed from a version and a 64-bit flag. Each case goes through both the
 * pure OsMaskFor and GetOsMask, which reads the simulated machine, and the two must agree. Further
 * tests check how a 64-bit mask is matched against file masks and that a missing IsWow64Process
 * makes the system count as 32-bit. The rest check file-system redirection guards: they switch
 * redirection off and back on, they nest, and they change which system folder a path reaches.
 */
#include "engine/system_info.h"

#include <gtest/gtest.h>

#include <ostream>

#include "config/os_mask.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"
#include "platform/wow64.h"

namespace engine {
namespace {

constexpr uint32_t k9x = platform::kPlatformWin32Windows;
constexpr uint32_t kNt = platform::kPlatformWin32Nt;

struct MaskCase {
  uint32_t platform_id;
  uint32_t major;
  uint32_t minor;
  uint16_t service_pack;
  bool wow64;
  uint32_t mask;
};

// Lets gtest name a failing parameter by its version instead of printing raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << "platform " << c.platform_id << " " << c.major << "." << c.minor << " sp "
      << c.service_pack << (c.wow64 ? " 64-bit" : "");
}

class SystemMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SystemMaskTest, Computes) {
  const MaskCase& c = GetParam();
  // Only platform, version, service pack and the 64-bit flag vary; the build number and the last
  // field are the same for every case.
  platform::OsVersion version{c.major, c.minor, 0, c.platform_id, c.service_pack, 1};
  EXPECT_EQ(OsMaskFor(version, c.wow64), c.mask);

  platform::sim::Machine machine;
  machine.version = version;
  machine.is_wow64 = c.wow64;
  // GetOsMask must reach from the machine's state the same value that OsMaskFor gives from its
  // arguments.
  EXPECT_EQ(GetOsMask(), c.mask);
}

// Unlisted versions of either family share 0x200000 above the family's low value. XP with service
// pack 0 or 1 counts as unlisted, and 6.1 takes Vista's value. On 64-bit only 5.2 and 6.x are told
// apart, and an unlisted 64-bit version takes the 6.x value.
INSTANTIATE_TEST_SUITE_P(
    Versions, SystemMaskTest,
    ::testing::Values(MaskCase{k9x, 4, 0, 0, false, 0x10001},      // Windows 95
                      MaskCase{k9x, 4, 10, 0, false, 0x20001},     // Windows 98
                      MaskCase{k9x, 4, 90, 0, false, 0x40001},     // Windows Me
                      MaskCase{k9x, 4, 3, 0, false, 0x200001},     // unlisted 9x
                      MaskCase{kNt, 4, 0, 6, false, 0x80002},      // NT 4.0
                      MaskCase{kNt, 3, 51, 0, false, 0x200002},    // NT 3.51: unlisted
                      MaskCase{kNt, 5, 0, 4, false, 0x100002},     // 2000
                      MaskCase{kNt, 5, 1, 0, false, 0x200002},     // XP
                      MaskCase{kNt, 5, 1, 1, false, 0x200002},     // XP SP1
                      MaskCase{kNt, 5, 1, 2, false, 0x400002},     // XP SP2
                      MaskCase{kNt, 5, 1, 3, false, 0x400002},     // XP SP3
                      MaskCase{kNt, 5, 2, 0, false, 0x800002},     // 2003 / XP x64
                      MaskCase{kNt, 6, 0, 0, false, 0x1000002},    // Vista
                      MaskCase{kNt, 6, 1, 0, false, 0x1000002},    // 6.1
                      MaskCase{kNt, 10, 0, 0, false, 0x200002},    // unlisted NT
                      MaskCase{kNt, 5, 2, 0, true, 0x2000000},     // 64-bit 5.2: alone
                      MaskCase{kNt, 6, 0, 0, true, 0x400},         // 64-bit 6.x: alone
                      MaskCase{kNt, 10, 0, 0, true, 0x400}));      // 64-bit, unlisted

// The 64-bit 6.0 mask 0x400 refuses a file mask that carries only 0x1000000. It accepts a file
// mask that shares bit 0x400, and it accepts a file mask of 0.
TEST(SystemMaskTest, VersionSixOnlyFilesAreNotForSixtyFourBitVersionSix) {
  uint32_t mask = OsMaskFor({6, 0, 0, kNt, 0, 1}, true);
  EXPECT_FALSE(config::OsMaskAllows(0x1000000, mask));
  EXPECT_TRUE(config::OsMaskAllows(0x2000400, mask));
  EXPECT_TRUE(config::OsMaskAllows(0, mask));
}

TEST(SystemMaskTest, WithoutIsWow64ProcessTheSystemCountsAs32Bit) {
  platform::sim::Machine machine;
  machine.version = {6, 0, 0, kNt, 0, 1};
  machine.is_wow64 = true;
  // Without the function the WOW64 flag is not consulted, so the 32-bit 6.0 mask results even
  // though the machine is 64-bit.
  machine.has_is_wow64_process = false;
  EXPECT_EQ(GetOsMask(), 0x1000002u);
  EXPECT_FALSE(IsWow64());
}

TEST(Wow64Test, SystemDirectoryFor64NeedsARedirectionSwitch) {
  platform::sim::Machine machine;
  std::wstring folder = L"untouched";
  EXPECT_FALSE(GetSystemDirectoryFor64(&folder));  // a 32-bit system: switching off fails
  // A failed call leaves the output string as it was.
  EXPECT_EQ(folder, L"untouched");
  machine.is_wow64 = true;
  // Even on a 64-bit system, without the redirection switch the folder cannot be reached and false
  // comes back.
  machine.has_fs_redirection = false;
  EXPECT_FALSE(GetSystemDirectoryFor64(&folder));
  machine.has_fs_redirection = true;
  ASSERT_TRUE(GetSystemDirectoryFor64(&folder));
  EXPECT_EQ(folder, L"C:\\windows\\system32");
  EXPECT_FALSE(machine.fs_redirection_disabled);  // switched on again
}

TEST(Wow64Test, GuardsNestAndRestore) {
  platform::sim::Machine machine;
  machine.is_wow64 = true;
  // With redirection on, a write to system32 lands in SysWOW64.
  ASSERT_EQ(platform::WriteWholeFile(L"C:\\windows\\system32\\a.dll", "32"), 0u);
  EXPECT_TRUE(machine.Exists(L"C:\\windows\\SysWOW64\\a.dll"));
  {
    platform::ScopedFsRedirectionOff outer;
    ASSERT_TRUE(outer.active());
    {
      platform::ScopedFsRedirectionOff inner;
      // Passing false builds a guard that switches nothing and reports itself inactive.
      platform::ScopedFsRedirectionOff not_engaged(false);
      EXPECT_FALSE(not_engaged.active());
      // The different letter case still names the same file; with redirection off this write
      // reaches the real system32.
      ASSERT_EQ(platform::WriteWholeFile(L"C:\\Windows\\System32\\a.dll", "64"), 0u);
    }
    EXPECT_TRUE(machine.fs_redirection_disabled);  // the inner guard restored "off"
  }
  // Leaving the outer guard switches redirection back on.
  EXPECT_FALSE(machine.fs_redirection_disabled);
  EXPECT_EQ(machine.FileText(L"C:\\windows\\system32\\a.dll"), "64");
  EXPECT_EQ(machine.FileText(L"C:\\windows\\SysWOW64\\a.dll"), "32");
  std::string bytes;
  // With redirection on again, reading system32 gives back the SysWOW64 copy.
  ASSERT_EQ(platform::ReadWholeFile(L"C:\\windows\\system32\\a.dll", &bytes), 0u);
  EXPECT_EQ(bytes, "32");
}

}  // namespace
}  // namespace engine
