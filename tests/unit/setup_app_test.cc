/*
 * Drives CSetupApp through a whole process life on a simulated machine, with FakeStages standing
 * in for every stage. Each test arranges the fake's answers and the machine state, then calls
 * InitInstance and ExitInstance. It checks the order of stage calls, message boxes, the last setup
 * log entry, the exit pause, the process exit code, and that the work folder and mutex are
 * released. ExitActionTest sets the exit status by hand between the two calls, so the exit actions
 * can be checked alone.
 */
#include "app/setup_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include <string>
#include <vector>

#include "base/setup_log.h"
#include "platform/posix/sim_machine.h"
#include "platform/sync.h"

namespace app {
namespace {

// Records every stage the application calls, in order, and answers as arranged.
class FakeStages : public SetupStages {
 public:
  // Stage names in the order the app called them; Called searches this list.
  std::vector<std::string> calls;
  bool package = true;
  bool open_ok = true;
  int package_type = 0;
  bool start_goes_on = true;
  bool prepare_ok = true;
  bool prepare_refused = false;
  bool restart_needed = false;
  int run_result = 0;
  // Applied to the mode only when prepare_changes_mode is set.
  RunMode prepare_turns_into = RunMode::Install;
  bool prepare_changes_mode = false;
  int is_silent = 0;
  int silent_result = 0;
  // The answer ProtectControl gives; 0 stops repair and resetup before the wizard.
  int protect_answer = 1;
  // Left default-constructed, the wizard ends without finishing, which the exit-code table expects
  // to give 1602.
  WizardEnd wizard_end;
  bool build_ok = true;
  bool icon = false;
  std::wstring prepared_list;
  std::wstring balloon_text;
  bool balloon_error = false;

  bool OnProcessStart() override {
    calls.push_back("start");
    return start_goes_on;
  }
  bool FindAttachedPackage(const std::wstring&) override { return package; }
  bool UnpackWithDialog(const std::wstring&, const std::wstring& message) override {
    calls.push_back("unpack-dialog");
    // Checks the exact progress text the app passes to the unpack dialog.
    EXPECT_EQ(message, L"Installation package is decompressing, please wait...");
    return true;
  }
  bool UnpackSilently(const std::wstring&) override {
    calls.push_back("unpack-silent");
    return true;
  }
  bool OpenPackage(const std::wstring&, int* type, std::wstring* products) override {
    calls.push_back("open");
    *type = package_type;
    *products = L"Antivirus";
    return open_ok;
  }
  std::wstring InstalledProductList(const std::wstring& argument) override {
    calls.push_back("installed");
    // Returns "Installed" plus the argument, so prepared_list shows what the app passed. For
    // example, "repair/Antivirus" yields "Installedantivirus", so the name arrives lowercased.
    return L"Installed" + argument;
  }
  // The mode change and run_result are written before the result is chosen, so a refused or failed
  // preparation still reports them.
  Preparation PrepareProducts(RunMode* mode, const std::wstring& list, int* result) override {
    calls.push_back("prepare");
    prepared_list = list;
    if (prepare_changes_mode) *mode = prepare_turns_into;
    *result = run_result;
    if (prepare_ok) return Preparation::kGoOn;
    return prepare_refused ? Preparation::kRefused : Preparation::kFailed;
  }
  bool RestartNeeded() override { return restart_needed; }
  void RecordUiLanguage() override { calls.push_back("language"); }
  int SetupIsSilent() override { return is_silent; }
  int RunSilentInstall() override {
    calls.push_back("silent-install");
    return silent_result;
  }
  std::wstring LanguageText(int id) override { return L"text" + std::to_wstring(id); }
  // A fixed 3, which the app logs as "Enable Protect, 3".
  int QueryProtectState() override { return 3; }
  int ProtectControl(int code) override {
    calls.push_back("protect" + std::to_string(code));
    return protect_answer;
  }
  void FreeProtectionModule() override { calls.push_back("free-protection"); }
  bool BuildBundleFromList(const std::wstring&) override {
    calls.push_back("build");
    return build_ok;
  }
  void LoadSkin() override { calls.push_back("skin"); }
  WizardEnd RunWizard(RunMode) override {
    calls.push_back("wizard");
    return wizard_end;
  }
  void DeletePages() override { calls.push_back("delete-pages"); }
  void ShowNotificationIcon(const std::wstring&) override {
    calls.push_back("icon");
    icon = true;
  }
  bool HasNotificationIcon() override { return icon; }
  void ShowBalloon(const std::wstring&, const std::wstring& text, bool is_error) override {
    calls.push_back("balloon");
    balloon_text = text;
    balloon_error = is_error;
  }
  void RemoveNotificationIcon() override { calls.push_back("icon-removed"); }
  void RunStartApps() override { calls.push_back("start-apps"); }
  void OfferDownSite() override { calls.push_back("down-site"); }

  bool Called(const std::string& name) const {
    return std::find(calls.begin(), calls.end(), name) != calls.end();
  }
};

class SetupAppTest : public ::testing::Test {
 protected:
  // Resets the cached log path so this test's log lands in the simulated Windows folder. The empty
  // pause variable makes the app use kDefaultExitPauseMs.
  SetupAppTest() {
    base::ResetSetupLogPathForTesting();
    machine_.temp_folder = L"C:\\tmp\\";
    machine_.environment[kExitPauseVariable] = L"";
  }
  ~SetupAppTest() override { base::ResetSetupLogPathForTesting(); }

  // Runs the whole process life: construction, InitInstance, ExitInstance.
  int Run(const std::wstring& command_line) {
    // A fresh CSetupApp is built on each Run, while stages_ and machine_ carry over between runs
    // in one test. InitInstance's result is dropped because ExitInstance must run either way.
    CSetupApp setup(&stages_);
    (void)setup.InitInstance(command_line);
    int code = setup.ExitInstance();
    mode_ = setup.run_mode();
    status_ = setup.exit_status();
    return code;
  }
  std::string Log() const { return machine_.FileText(L"C:\\windows\\ZRLog\\Setup.log"); }
  // Every log entry ends with a blank line, so the last entry's text is followed by two CRLF
  // pairs.
  bool LogEndsWith(const std::string& text) const {
    std::string log = Log();
    std::string tail = text + "\r\n\r\n";
    return log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0;
  }

  platform::sim::Machine machine_;
  FakeStages stages_;
  RunMode mode_ = RunMode::Install;
  ExitStatus status_ = ExitStatus::NothingToDo;
};

// Preparation fails, so the uninstall has nothing to remove and the log ends "Type 4 Status 1,0".
// The work folder is deleted, no box or wizard appears, the default pause is slept and no mutex
// stays held.
TEST_F(SetupAppTest, SilentUninstallWithNothingInstalledLogsAndCleansUp) {
  stages_.prepare_ok = false;
  Run(L"silentuninstall");
  EXPECT_TRUE(LogEndsWith("Type 4 Status 1,0"));
  EXPECT_NE(Log().find("Enable Protect, 3"), std::string::npos);
  EXPECT_EQ(stages_.prepared_list, L"Installed");
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA"));
  EXPECT_TRUE(machine_.message_boxes.empty());
  EXPECT_FALSE(stages_.Called("wizard"));
  EXPECT_EQ(machine_.slept_ms, kDefaultExitPauseMs);
  EXPECT_TRUE(machine_.mutexes_held.empty());
}

TEST_F(SetupAppTest, PauseComesFromEnvironment) {
  machine_.environment[kExitPauseVariable] = L"25";
  Run(L"silentuninstall");
  EXPECT_EQ(machine_.slept_ms, 25u);
}

// The rights check comes before the package is opened and ends the run with one message box.
TEST_F(SetupAppTest, NoAdminRightsShowsMessageAndEnds) {
  machine_.is_admin = false;
  Run(L"");
  ASSERT_EQ(machine_.message_boxes.size(), 1u);
  EXPECT_EQ(machine_.message_boxes[0].text, L"Only administrator can access to it!");
  EXPECT_FALSE(stages_.Called("open"));
  EXPECT_TRUE(LogEndsWith("Type 1 Status 1,0"));
}

// On the Windows 95 family the rights check is skipped, so a non-admin run still reaches the
// wizard.
TEST_F(SetupAppTest, Windows95FamilySkipsRightsProbe) {
  machine_.is_admin = false;
  machine_.version = {4, 10, 2222, platform::kPlatformWin32Windows, 0, 1};
  Run(L"");
  EXPECT_TRUE(stages_.Called("wizard"));
}

// When the setupzebo mutex is held by another process, the run ends without a message and leaves
// the first setup's work folder in place.
TEST_F(SetupAppTest, SecondSetupEndsSilentlyAndLeavesTheFirstsWorkFolder) {
  machine_.mutexes_held_elsewhere.insert(L"setupzebo");
  machine_.PutFile(L"C:\\tmp\\MORVANTA\\zrbigpack.dat", "first setup's package");
  Run(L"");
  EXPECT_TRUE(machine_.message_boxes.empty());
  EXPECT_FALSE(stages_.Called("open"));
  EXPECT_TRUE(machine_.Exists(L"C:\\tmp\\MORVANTA\\zrbigpack.dat"));
  EXPECT_TRUE(LogEndsWith("Type 1 Status 1,0"));
}

TEST_F(SetupAppTest, PlainStartWithoutPackageShowsPackageMissing) {
  stages_.package = false;
  Run(L"");
  ASSERT_EQ(machine_.message_boxes.size(), 1u);
  EXPECT_EQ(machine_.message_boxes[0].text, L"Installation of the package is not complete!");
  EXPECT_EQ(machine_.message_boxes[0].flags, platform::kMbOk);
  EXPECT_FALSE(stages_.Called("unpack-dialog"));
}

// A plain start shows the full stage order. Cleanup stages run after the wizard, and installed
// hooks are back to none at exit.
TEST_F(SetupAppTest, InstallGoesThroughStagesInOrderToTheWizard) {
  Run(L"");
  EXPECT_EQ(stages_.calls,
            (std::vector<std::string>{"start", "unpack-dialog", "open", "prepare", "language",
                                      "skin", "wizard", "delete-pages", "free-protection",
                                      "icon-removed"}));
  EXPECT_EQ(stages_.prepared_list, L"Antivirus");
  EXPECT_EQ(machine_.hooks_installed, 0);  // removed at exit
}

// Package type 1 switches to ComposePacketInstall and type 2 to OfflinePackageInstall; the default
// 0 keeps Install.
TEST_F(SetupAppTest, PackageTypeChangesMode) {
  stages_.package_type = 1;
  Run(L"");
  EXPECT_EQ(mode_, RunMode::ComposePacketInstall);
  stages_.package_type = 2;
  Run(L"");
  EXPECT_EQ(mode_, RunMode::OfflinePackageInstall);
}

// A silent setup file skips the wizard. Result 0 marks the run Finished, starts apps, and shows a
// non-error balloon with language text 13611, which the fake renders as text plus id.
TEST_F(SetupAppTest, SilentSetupFileInstallsWithIconAndBalloon) {
  stages_.is_silent = 1;
  stages_.silent_result = 0;
  EXPECT_EQ(Run(L""), 0);
  EXPECT_EQ(status_, ExitStatus::Finished);
  EXPECT_FALSE(stages_.Called("wizard"));
  EXPECT_TRUE(stages_.Called("start-apps"));
  EXPECT_EQ(stages_.balloon_text, L"text13611");
  EXPECT_FALSE(stages_.balloon_error);
  EXPECT_TRUE(stages_.Called("icon-removed"));
  EXPECT_TRUE(LogEndsWith("Type 1 Status 2,0"));
}

// The error balloon text is language text 13652 followed by the code 1207. The status stays
// NothingToDo, and the log ends "1,1207".
TEST_F(SetupAppTest, FailedSilentInstallShowsErrorBalloonWithCode) {
  stages_.is_silent = 1;
  stages_.silent_result = 1207;
  Run(L"");
  EXPECT_EQ(status_, ExitStatus::NothingToDo);
  EXPECT_EQ(stages_.balloon_text, L"text136521207");
  EXPECT_TRUE(stages_.balloon_error);
  EXPECT_TRUE(LogEndsWith("Type 1 Status 1,1207"));
}

// silentinstall skips language, skin and wizard. Success logs "Type 3 Status 2,0", while
// run_result 5 logs "Type 3 Status 1,5".
TEST_F(SetupAppTest, SilentInstallFinishesWithoutWindow) {
  Run(L"silentinstall");
  EXPECT_EQ(stages_.calls,
            (std::vector<std::string>{"start", "unpack-silent", "open", "prepare",
                                      "delete-pages", "free-protection", "start-apps",
                                      "icon-removed"}));
  EXPECT_TRUE(LogEndsWith("Type 3 Status 2,0"));
  stages_.run_result = 5;
  Run(L"silentinstall");
  EXPECT_TRUE(LogEndsWith("Type 3 Status 1,5"));
}

// The pending-restart atom refuses only a plain start and repair, with language text 10110 in an
// error box. The atom stays set for every row of the loop.
TEST_F(SetupAppTest, PendingRestartBlocksInstallAndRepairOnly) {
  (void)platform::GlobalAddAtomName(kPendingRestartAtom);
  struct Case {
    const wchar_t* line;
    bool blocked;
  } cases[] = {{L"", true},           {L"repair", true},          {L"silentinstall", false},
               {L"silentuninstall", false}, {L"resetup", false}, {L"-p list.ini", false}};
  for (const Case& c : cases) {
    machine_.message_boxes.clear();
    Run(c.line);
    bool shown = !machine_.message_boxes.empty() && machine_.message_boxes[0].text == L"text10110";
    EXPECT_EQ(shown, c.blocked) << c.line;
    if (shown) {
      EXPECT_EQ(machine_.message_boxes[0].flags, platform::kMbIconError);
    }
  }
}

// Repair asks ProtectControl with code 1 before the wizard; answer 0 ends the run there.
TEST_F(SetupAppTest, RepairAsksProtectionLibrary) {
  stages_.protect_answer = 0;
  Run(L"repair/Antivirus");
  EXPECT_EQ(stages_.prepared_list, L"Installedantivirus");
  EXPECT_TRUE(stages_.Called("protect1"));
  EXPECT_FALSE(stages_.Called("wizard"));
  stages_.protect_answer = 1;
  Run(L"repair");
  EXPECT_TRUE(stages_.Called("wizard"));
}

// Resetup asks with code 32 before preparing anything, and passes the name after the slash
// unchanged.
TEST_F(SetupAppTest, ResetupAsksProtectionFirst) {
  stages_.protect_answer = 0;
  Run(L"resetup/x");
  EXPECT_TRUE(stages_.Called("protect32"));
  EXPECT_FALSE(stages_.Called("prepare"));
  stages_.protect_answer = 1;
  Run(L"resetup/x");
  EXPECT_EQ(stages_.prepared_list, L"x");
  EXPECT_TRUE(stages_.Called("wizard"));
}

// "-p" builds a bundle from the list file. Failure shows a fixed message and logs "Type 8 Status
// 1,0".
TEST_F(SetupAppTest, BuildPackageFailureShowsMessage) {
  Run(L"-p c:\\list.ini");
  EXPECT_TRUE(machine_.message_boxes.empty());
  stages_.build_ok = false;
  Run(L"-p c:\\list.ini");
  ASSERT_EQ(machine_.message_boxes.size(), 1u);
  EXPECT_EQ(machine_.message_boxes[0].text, L"生成安装包失败！");
  EXPECT_TRUE(LogEndsWith("Type 8 Status 1,0"));
}

// The process exit code a deployment tool reads, by how the run ended.
TEST_F(SetupAppTest, ExitCodeTellsDeploymentToolsHowTheRunEnded) {
  struct Case {
    const char* name;
    const wchar_t* command_line;
    std::function<void(FakeStages*)> arrange;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"silent install done", L"silentinstall", [](FakeStages*) {}, 0},
      {"silent install needs a restart", L"silentinstall",
       [](FakeStages* s) { s->restart_needed = true; }, 3010},
      {"silent install failed", L"silentinstall", [](FakeStages* s) { s->run_result = 5; }, 1603},
      {"silent install cancelled", L"silentinstall", [](FakeStages* s) { s->run_result = 1; },
       1602},
      {"product check refused", L"silentinstall",
       [](FakeStages* s) {
         s->prepare_ok = false;
         s->prepare_refused = true;
       },
       1602},
      {"product not loaded", L"silentinstall", [](FakeStages* s) { s->prepare_ok = false; }, 1603},
      {"silent uninstall done", L"silentuninstall/x", [](FakeStages*) {}, 0},
      {"package missing", L"", [](FakeStages* s) { s->package = false; }, 1603},
      {"wizard left without finishing", L"", [](FakeStages*) {}, 1602},
      {"silent setup file", L"", [](FakeStages* s) { s->is_silent = 1; }, 0},
      {"protection library says no", L"repair", [](FakeStages* s) { s->protect_answer = 0; },
       1602},
      {"bundle built", L"-p c:\\list.ini", [](FakeStages*) {}, 0},
      {"wizard finished", L"",
       [](FakeStages* s) { s->wizard_end = {true, ExitStatus::Finished, 0, false}; }, 0},
      {"wizard install needs a restart, no choice shown", L"",
       [](FakeStages* s) { s->wizard_end = {true, ExitStatus::NothingToDo, 0, true}; }, 3010},
      {"wizard install failed", L"",
       [](FakeStages* s) { s->wizard_end = {true, ExitStatus::NothingToDo, 44, false}; }, 1603},
      // Last: "later" leaves the pending-restart mark that refuses later runs.
      {"wizard restart later", L"",
       [](FakeStages* s) { s->wizard_end = {true, ExitStatus::RestartLater, 0, true}; }, 3010},
  };
  // stages_ is reset per row so arrangements do not leak, but machine_ is shared across rows.
  for (const Case& c : cases) {
    stages_ = FakeStages();
    c.arrange(&stages_);
    EXPECT_EQ(Run(c.command_line), c.exit_code) << c.name;
  }
}

// When OnProcessStart says stop, the run ends with 0, writes no Type entry and sleeps no pause.
TEST_F(SetupAppTest, ASetupThatStartedItselfAgainEndsAtOnce) {
  stages_.start_goes_on = false;
  EXPECT_EQ(Run(L"silentinstall"), 0);
  EXPECT_EQ(stages_.calls, std::vector<std::string>{"start"});
  EXPECT_EQ(Log().find("Type"), std::string::npos);
  EXPECT_EQ(machine_.slept_ms, 0u);  // no pause
}

// The names after the slash are kept only if the package offers them, matched without case and
// given in the package's spelling. No match leaves the list empty.
TEST_F(SetupAppTest, SilentInstallTakesTheProductsItNames) {
  Run(L"silentinstall");
  EXPECT_EQ(stages_.prepared_list, L"Antivirus");
  Run(L"silentinstall/ANTIVIRUS,Other");
  EXPECT_EQ(stages_.prepared_list, L"Antivirus");
  Run(L"silentinstall/Other");
  EXPECT_EQ(stages_.prepared_list, L"");
}

// This process holds the setup mutex itself through first, so the run ends with the busy code
// 1618.
TEST_F(SetupAppTest, SecondSetupEndsWithBusyCode) {
  platform::NamedMutex first;
  ASSERT_TRUE(first.Create(kSetupMutexName, true));
  EXPECT_EQ(Run(L"silentinstall"), 1618);
}

// The exit action by ExitStatus and run mode, after the wizard set the status.
class ExitActionTest : public SetupAppTest {
 protected:
  // Only Repair becomes a "repair" command line; every other mode starts plainly. The status set
  // here replaces whatever the wizard would have set.
  void Exit(RunMode mode, ExitStatus status) {
    stages_.calls.clear();
    CSetupApp setup(&stages_);
    std::wstring line = mode == RunMode::Repair ? L"repair" : L"";
    (void)setup.InitInstance(line);
    setup.set_exit_status(status);
    exit_code_ = setup.ExitInstance();
  }
  int exit_code_ = -1;
};

// NothingToDo starts nothing and gives 1602. Finished starts apps after an install only.
// RestartNow restarts and gives 1641. RestartLater sets the pending atom and gives 3010.
TEST_F(ExitActionTest, ByExitStatus) {
  Exit(RunMode::Install, ExitStatus::NothingToDo);
  EXPECT_FALSE(stages_.Called("start-apps"));
  EXPECT_EQ(machine_.restarts, 0);
  EXPECT_EQ(platform::GlobalFindAtomName(kPendingRestartAtom), 0);

  EXPECT_EQ(exit_code_, 1602);

  Exit(RunMode::Install, ExitStatus::Finished);
  EXPECT_TRUE(stages_.Called("start-apps"));
  EXPECT_TRUE(LogEndsWith("Type 1 Status 2,0"));
  EXPECT_EQ(exit_code_, 0);

  Exit(RunMode::Repair, ExitStatus::Finished);
  EXPECT_FALSE(stages_.Called("start-apps"));

  Exit(RunMode::Install, ExitStatus::RestartNow);
  EXPECT_EQ(machine_.restarts, 1);
  EXPECT_FALSE(stages_.Called("start-apps"));
  EXPECT_EQ(exit_code_, 1641);

  Exit(RunMode::Repair, ExitStatus::RestartLater);
  EXPECT_FALSE(stages_.Called("start-apps"));
  EXPECT_NE(platform::GlobalFindAtomName(kPendingRestartAtom), 0);
  EXPECT_EQ(machine_.restarts, 1);
  EXPECT_EQ(exit_code_, 3010);
}

TEST_F(ExitActionTest, RestartLaterStartsAppsAfterInstall) {
  Exit(RunMode::Install, ExitStatus::RestartLater);
  EXPECT_TRUE(stages_.Called("start-apps"));
  EXPECT_NE(platform::GlobalFindAtomName(kPendingRestartAtom), 0);
}

// If the shutdown privilege is not granted, no restart happens, but 3010 is returned. On the
// Windows 95 family the privilege is not needed, so the restart happens.
TEST_F(ExitActionTest, RestartNeedsShutdownPrivilegeOnNtOnly) {
  machine_.shutdown_privilege_error = platform::kErrorNotAllAssigned;
  Exit(RunMode::Install, ExitStatus::RestartNow);
  EXPECT_EQ(machine_.restarts, 0);
  EXPECT_EQ(exit_code_, 3010);  // the restart is still needed
  machine_.version = {4, 10, 2222, platform::kPlatformWin32Windows, 0, 1};
  Exit(RunMode::Install, ExitStatus::RestartNow);
  EXPECT_EQ(machine_.restarts, 1);
}

// The work folder is Temp plus MORVANTA\. It goes with all its content at exit, and Temp itself
// stays.
TEST_F(ExitActionTest, WorkFolderIsDeletedAtExit) {
  stages_.calls.clear();
  CSetupApp setup(&stages_);
  (void)setup.InitInstance(L"");
  EXPECT_EQ(setup.work_folder(), L"C:\\tmp\\MORVANTA\\");
  machine_.PutFile(L"C:\\tmp\\MORVANTA\\lang\\en.ini", "x");
  (void)setup.ExitInstance();
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA"));
  EXPECT_TRUE(machine_.Exists(L"C:\\tmp"));
}

// A host symlink inside the work folder is removed as a link, and the folder it points to keeps
// its files.
TEST_F(ExitActionTest, AJunctionInTheWorkFolderGoesButNotWhatItLeadsTo) {
  CSetupApp setup(&stages_);
  (void)setup.InitInstance(L"");
  machine_.PutFile(L"D:\\Mine\\keep.txt", "x");
  machine_.PutFile(L"C:\\tmp\\MORVANTA\\lang\\en.ini", "x");
  ASSERT_EQ(symlink(machine_.HostPath(L"D:\\Mine").c_str(),
                    machine_.HostPath(L"C:\\tmp\\MORVANTA\\lang\\link").c_str()),
            0);
  (void)setup.ExitInstance();
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA"));
  EXPECT_TRUE(machine_.Exists(L"D:\\Mine\\keep.txt"));
}

// With a 255-character Temp name, InitInstance returns false and leaves the work folder empty.
// Nothing in Temp is deleted, and no mutex stays held.
TEST_F(ExitActionTest, ATempPathTooLongForTheWorkFolderEndsTheRun) {
  // Cut to fit, the work folder would have been Temp itself.
  machine_.temp_folder = L"C:\\" + std::wstring(255, L't') + L"\\";
  machine_.PutFile(machine_.temp_folder + L"other.txt", "x");
  CSetupApp setup(&stages_);
  EXPECT_FALSE(setup.InitInstance(L""));
  EXPECT_EQ(setup.work_folder(), L"");
  (void)setup.ExitInstance();
  EXPECT_TRUE(machine_.Exists(machine_.temp_folder + L"other.txt"));
  EXPECT_TRUE(machine_.mutexes_held.empty());
}

}  // namespace
}  // namespace app
