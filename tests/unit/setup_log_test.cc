/*
 * Checks the setup log writer on a simulated machine. It covers where the default log file lives,
 * the timestamped layout of each entry, cutting and ANSI conversion of long or wide messages, and
 * the 0 result when the file cannot be opened.
 */
#include "base/setup_log.h"

#include <gtest/gtest.h>

#include "platform/posix/sim_machine.h"

namespace base {
namespace {

// Clearing the cached log path before and after each test makes the path resolve against that
// test's own simulated machine.
class SetupLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSetupLogPathForTesting(); }
  void TearDown() override { ResetSetupLogPathForTesting(); }
  platform::sim::Machine machine_;
};

TEST_F(SetupLogTest, PathIsUnderWindowsFolderAndCreatesZrLog) {
  ASSERT_FALSE(machine_.Exists(L"C:\\windows\\ZRLog"));
  EXPECT_EQ(SetupLogPath(), L"C:\\windows\\ZRLog\\Setup.log");
  EXPECT_TRUE(machine_.Exists(L"C:\\windows\\ZRLog"));
}

TEST_F(SetupLogTest, EntryLayoutWithFixedClock) {
  // Timestamp fields are not zero-padded, as in 2008-3-7 9:5:12. A null path writes to the default
  // file, and 1 means written.
  machine_.clock = {2008, 3, 7, 9, 5, 12, 0};
  ASSERT_EQ(WriteSetupLog(nullptr, L"Type %d Status %d,%d", 4, 1, 0), 1);
  machine_.clock = {2026, 12, 31, 23, 59, 58, 0};
  ASSERT_EQ(WriteSetupLog(SetupLogPath().c_str(), L"Enable Protect, %d", 0), 1);
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\ZRLog\\Setup.log"),
            "[2008-3-7 9:5:12]\r\nType 4 Status 1,0\r\n\r\n"
            "[2026-12-31 23:59:58]\r\nEnable Protect, 0\r\n\r\n");
}

// 2047 characters are kept whole, and 2050 are cut to 2047. é converts to byte E9 and 中 to ?. The
// stamp comes from the simulated machine's default clock.
TEST_F(SetupLogTest, MessageIsCutAfter2047CharactersAndConvertedToAnsi) {
  std::wstring exact(2047, L'x');
  ASSERT_EQ(WriteSetupLog(nullptr, L"%ls", exact.c_str()), 1);
  std::wstring longer(2047, L'y');
  longer += L"zzz";
  ASSERT_EQ(WriteSetupLog(nullptr, L"%ls", longer.c_str()), 1);
  ASSERT_EQ(WriteSetupLog(nullptr, L"caf\u00e9 \u4e2d"), 1);
  const std::string stamp = "[2008-3-7 9:5:12]\r\n";
  EXPECT_EQ(machine_.FileText(SetupLogPath()),
            stamp + std::string(2047, 'x') + "\r\n\r\n" + stamp + std::string(2047, 'y') +
                "\r\n\r\n" + stamp + "caf\xe9 ?\r\n\r\n");
}

TEST_F(SetupLogTest, UnopenableFileGivesZero) {
  // A locked default file or a path in a missing folder makes the write return 0.
  machine_.locked_files.insert(L"c:\\windows\\zrlog\\setup.log");
  EXPECT_EQ(WriteSetupLog(nullptr, L"x"), 0);
  EXPECT_EQ(WriteSetupLog(L"Q:\\missing\\folder\\x.log", L"x"), 0);
}

}  // namespace
}  // namespace base
