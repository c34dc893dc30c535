/*
 * Checks the first step of the setup process on the test machine. On the Windows 95 family,
 * OnProcessStart writes the Unicode layer file into the system folder, starts the same program
 * again with its quoted path and command tail, and returns false so this run stops. On the NT
 * family it returns true, writes msawt.dll instead and starts nothing.
 */
#include "app/setup_stages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/setup_log.h"
#include "platform/posix/sim_machine.h"
#include "platform/system.h"

namespace app {
namespace {

class SetupStagesTest : public ::testing::Test {
 protected:
  // Resetting the log path in both the constructor and the destructor keeps one test from seeing
  // another's log file.
  SetupStagesTest() { base::ResetSetupLogPathForTesting(); }
  ~SetupStagesTest() override { base::ResetSetupLogPathForTesting(); }

  std::wstring SystemFile(const wchar_t* name) {
    return platform::GetSystemFolder() + L"\\" + name;
  }

  platform::sim::Machine machine_;
};

TEST_F(SetupStagesTest, TheUnicodeLayerIsWrittenOnTheWindows95FamilyAndTheSetupStartsAgain) {
  machine_.version = {4, 10, 2222, platform::kPlatformWin32Windows, 0, 1};
  machine_.module_path = L"C:\\dist\\ZrInstall.exe";
  machine_.command_tail = L"silentinstall/zr2008_mul";
  EXPECT_FALSE(MakeSetupStages()->OnProcessStart());
  EXPECT_TRUE(machine_.Exists(SystemFile(L"unicows.dll")));
  ASSERT_EQ(machine_.win_exec_calls.size(), 1u);
  EXPECT_EQ(machine_.win_exec_calls[0].command, "\"C:\\dist\\ZrInstall.exe\" silentinstall/zr2008_mul");

  // Once it is there, the new process goes on.
  EXPECT_TRUE(MakeSetupStages()->OnProcessStart());
  EXPECT_EQ(machine_.win_exec_calls.size(), 1u);
}

TEST_F(SetupStagesTest, TheNtFamilyGetsNoUnicodeLayer) {
  EXPECT_TRUE(MakeSetupStages()->OnProcessStart());
  EXPECT_FALSE(machine_.Exists(SystemFile(L"unicows.dll")));
  EXPECT_TRUE(machine_.Exists(SystemFile(L"msawt.dll")));
  EXPECT_TRUE(machine_.win_exec_calls.empty());
}

}  // namespace
}  // namespace app
