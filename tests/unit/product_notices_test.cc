/*
 * Tests the engine's product notices against a simulated machine: FindComposeFile resolves a file
 * inside an installed compose's folder, and NotifyLibChanged stops the antivirus service and posts
 * a message to product windows. The fixture's InstallAntiVirus writes the AntiVirus compose
 * description under the install root and registers the service executable as a runnable program.
 * Tests that need the compose call it first; without it the lookup yields an empty path and no
 * program is started. Window scenarios are parameterized, so one test body checks the started
 * command, each posted message and the engine log lines.
 */
#include "engine/product_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/compose_file.h"
#include "engine_test_util.h"
#include "platform/posix/sim_text.h"

namespace engine {
namespace {

using testing::kRoot;

// The AntiVirus compose's Path=AntiVirus resolves under the install root to this same folder, and
// NotifyLibChanged is expected to start exactly this program.
constexpr wchar_t kService[] = L"C:\\Program Files\\Morvanta\\AntiVirus\\ZRSrvXp.exe";

class ProductNoticesTest : public testing::EngineTest {
 protected:
  void InstallAntiVirus() {
    machine_.PutFile(std::wstring(kRoot) + L"Install\\Compose\\AntiVirus.ini",
                     testing::IniFile(L"[Version]\r\nPath=AntiVirus\r\n"));
    // The key is case-folded, so the simulated machine finds the program whatever the case of the
    // path used to start it.
    machine_.programs[platform::sim::FoldCase(kService)] = {};
  }
};

TEST_F(ProductNoticesTest, FindComposeFileJoinsTheInstallFolderAndCutsLongPaths) {
  // Before the compose is installed the lookup finds no description and returns an empty path.
  EXPECT_EQ(FindComposeFile(L"AntiVirus", L"Wardlet.dll"), L"");
  InstallAntiVirus();
  EXPECT_EQ(FindComposeFile(L"AntiVirus", L"Wardlet.dll"),
            L"C:\\Program Files\\Morvanta\\AntiVirus\\Wardlet.dll");
  // A 300-character name overflows the limit. The result is cut to kMaxComposeFilePath characters
  // while the 36-character folder prefix stays whole, so the cut falls on the tail of the file
  // name.
  std::wstring long_name(300, L'x');
  std::wstring cut = FindComposeFile(L"AntiVirus", long_name);
  EXPECT_EQ(cut.size(), kMaxComposeFilePath);
  EXPECT_EQ(cut.substr(0, 36), L"C:\\Program Files\\Morvanta\\AntiVirus\\");
}

// One scenario: the top-level window classes present, the classes expected to receive a post (in
// order), and whether the monitor log line should appear.
struct WindowCase {
  std::vector<std::wstring> windows;
  std::vector<std::wstring> notified;
  bool monitor_line;
};

class NotifyLibChangedWindows : public ProductNoticesTest,
                                public ::testing::WithParamInterface<WindowCase> {};

TEST_P(NotifyLibChangedWindows, StopsTheServiceThenPostsToEachProductWindow) {
  InstallAntiVirus();
  machine_.top_level_windows = GetParam().windows;

  NotifyLibChanged();

  // Exactly one program start, the service stop, which must carry a positive wait time.
  ASSERT_EQ(machine_.programs_started.size(), 1u);
  EXPECT_EQ(machine_.programs_started[0].application, kService);
  const std::wstring& command_line = machine_.programs_started[0].command_line;
  EXPECT_NE(command_line.find(kService), std::wstring::npos);
  // The command line must end with the -Stop switch, preceded by two spaces.
  EXPECT_EQ(command_line.substr(command_line.size() - 7), L"  -Stop");
  EXPECT_GT(machine_.programs_started[0].wait_ms, 0u);
  std::vector<std::wstring> notified;
  // Every post carries the same message number with zero wparam and lparam; only the recipient
  // class varies.
  for (const platform::sim::PostedMessage& posted : machine_.posted_messages) {
    EXPECT_EQ(posted.message, 0x8FA0u);
    EXPECT_EQ(posted.wparam, 0u);
    EXPECT_EQ(posted.lparam, 0);
    notified.push_back(posted.window_class);
  }
  // Per the last case the monitor is told before the expert frame whatever their order among the
  // windows, class names match regardless of case, and unrelated windows such as the taskbar get
  // nothing.
  EXPECT_EQ(notified, GetParam().notified);
  std::string log = EngineLogText();
  EXPECT_NE(log.find("msg , lib changed ,stop zrsrvxp !"), std::string::npos);
  // The monitor log line appears only when a monitor window was found.
  EXPECT_EQ(log.find("msg , lib changed notify zrmonxp !") != std::string::npos,
            GetParam().monitor_line);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, NotifyLibChangedWindows,
    ::testing::Values(WindowCase{{}, {}, false}, WindowCase{{L"Shell_TrayWnd"}, {}, false},
                      WindowCase{{L"ZRXP_Monitor"}, {L"ZRXP_Monitor"}, true},
                      WindowCase{{L"zrxp_expertframe"}, {L"zrxp_expertframe"}, false},
                      WindowCase{{L"ZrXP_ExpertFrame", L"Shell_TrayWnd", L"ZRXP_Monitor"},
                                 {L"ZRXP_Monitor", L"ZrXP_ExpertFrame"},
                                 true}));

// Without the compose description the service path can't be resolved, so nothing is started, yet
// the windows are still notified.
TEST_F(ProductNoticesTest, WithoutTheAntiVirusComposeOnlyTheWindowsAreTold) {
  machine_.top_level_windows = {L"ZRXP_Monitor"};
  NotifyLibChanged();
  EXPECT_TRUE(machine_.programs_started.empty());
  ASSERT_EQ(machine_.posted_messages.size(), 1u);
  EXPECT_EQ(machine_.posted_messages[0].window_class, L"ZRXP_Monitor");
}

}  // namespace
}  // namespace engine
