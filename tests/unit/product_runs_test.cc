/*
 * Drives ProductRuns end to end on a simulated machine. Each test builds a real release package
 * from a one-compose product description, lays out the unpacked product files in the work folder,
 * then calls PrepareProducts with a run mode and a product list. Preparation loads the listed
 * products and applies mutex and install-level checks that can refuse the run through message
 * boxes. It can also change the mode, for example from Install to Repair, and for silent modes it
 * runs the engine itself. In Install mode, RunDefaultInstall then runs the engine and the product
 * actions. Tests inspect files, registry values, box texts and the removal and restart hooks.
 */
#include "integration/product_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/engine_log.h"
#include "base/text.h"
#include "engine/local_install.h"
#include "engine/paths.h"
#include "integration/install_locations.h"
#include "integration/integration_results.h"
#include "integration_test_util.h"
#include "package/package_builder.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/ui.h"

namespace integration {
namespace {

using engine::testing::IniFile;
using engine::testing::kRoot;
using testing::kProduct;
using testing::kWorkFolder;

const std::wstring kSource = L"C:\\src";
const std::wstring kPackage = std::wstring(kWorkFolder) + L"zrbigpack.dat";
const std::wstring kOwnPath = L"C:\\dist\\ZrInstall.exe";
// Where the Kernel compose's core.dll lands once installed; its presence and text show whether the
// engine installed it and from which package.
const std::wstring kCoreFile = std::wstring(kRoot) + L"Kernel\\core.dll";

// A one-compose product: Kernel with core.dll.
constexpr wchar_t kRunDescription[] =
    L"[Version]\r\nCurrentVer=1\r\nProductID=1\r\n"
    L"[HaveCompose]\r\nall=Kernel\r\ndefault=Kernel\r\n"
    L"[Kernel]\r\nType=1\r\nBase=1\r\n"
    L"[ShortcutTitle]\r\nmain0409=Morvanta Antivirus\r\n";
// The setup file's texts the runs show, and a registry script value.
constexpr wchar_t kTexts[] =
    L"[1033]\r\n130=Morvanta Setup\r\n16101=A conflicting product is installed\r\n"
    L"16102=%s is newer - see %s\r\n16103=%s differs - remove %s, uninstall %s?\r\n16104=Restart now?\r\n"
    L"[InstallReg]\r\ncount=1\r\nHKEY1=HKEY_LOCAL_MACHINE\r\nReg1=Software\\Morvanta\\Run\r\n"
    L"Key1=Scanner\r\nKind1=String\r\nString1=Scanner\\ZRScan.exe\r\n";

class ProductRunsTest : public testing::IntegrationTest {
 protected:
  // Resets the shared run paths and sets drive C's type, which the restart path consults when
  // choosing what RunOnce starts; the CD-ROM case later changes it.
  void SetUp() override {
    IntegrationTest::SetUp();
    TheRunPaths() = RunPaths();
    machine_.drive_types[L'C'] = 3;
  }
  // Clears the global run paths before the base teardown, so the next test doesn't start with this
  // run's paths.
  void TearDown() override {
    TheRunPaths() = RunPaths();
    IntegrationTest::TearDown();
  }

  // Builds the package into the work folder and puts the product's files
  // there, as the setup's unpacking leaves them.
  void MakePackage(const std::wstring& main, const std::string& core = "core, version 1") {
    // The caller's text goes right after [Main], so it may hold keys and also further sections,
    // which several tests append; the shared texts and registry script follow.
    const std::wstring setup = L"[Main]\r\n" + main + L"\r\n" + kTexts;
    Put(kSource + L"\\" + kProduct + L".ini", kRunDescription);
    Put(kSource + L"\\Setup_" + kProduct + L".ini", setup);
    Put(kSource + L"\\compose\\Kernel.ini",
        L"[Version]\r\nPath=Kernel\r\nCurVersion=1\r\nSize=1\r\n[HaveSection]\r\nKernel=Files\r\n"
        L"[Files]\r\ncore.dll=,,0,0,0,10,1,1,0,0,,,0,Build_0001,0,0\r\n");
    // The core text lets tests tell which package's file ended up installed.
    machine_.PutFile(kSource + L"\\files\\Kernel\\core.dll", core);
    std::wstring error;
    // Packs the source tree above into the package; a failure stops the test with the builder's
    // message.
    ASSERT_TRUE(package::BuildReleasePackage(kSource, kPackage, nullptr, &error))
        << base::WideToUtf8(error);
    // PutProduct places the setup and description in the work folder as unpacking would; the
    // update pack file is what Install mode copies under the root.
    PutProduct(setup, kRunDescription);
    machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\update.ini", "update");
  }

  // Every run shares the same work folder, package and own path, and names Kernel as the only
  // compose the package carries.
  RunContext Context() const {
    RunContext context;
    context.work_folder = kWorkFolder;
    context.package_path = kPackage;
    context.own_path = kOwnPath;
    context.package_composes = {L"Kernel"};
    return context;
  }

  // A fresh ProductRuns for each call keeps state from carrying between preparations within one
  // test, while runs_ stays for later calls such as RunDefaultInstall. When no result pointer is
  // given, the result goes to a local and is dropped.
  Preparation Prepare(RunMode* mode, const std::wstring& list = kProduct, int* result = nullptr) {
    int ignored = 0;
    runs_ = std::make_unique<ProductRuns>(Context(), hooks_);
    return runs_->PrepareProducts(list, mode, result != nullptr ? result : &ignored);
  }

  // Installs the product silently, as a release run on a machine would.
  void InstallSilently(const std::wstring& main = std::wstring()) {
    MakePackage(main);
    RunMode mode = RunMode::SilentInstall;
    int result = -1;
    ASSERT_EQ(Prepare(&mode, kProduct, &result), Preparation::kGoOn);
    ASSERT_EQ(result, 0);
    // Clears the paths the install left, so the test's next preparation starts clean.
    TheRunPaths() = RunPaths();
  }

  // Returns marker texts instead of failing, so one comparison tells a missing key from a missing
  // value.
  std::wstring MachineString(const std::wstring& key, const std::wstring& name) {
    platform::RegKey open;
    std::wstring value;
    if (open.Open(platform::kHkeyLocalMachine, key, platform::kKeyRead) != 0) return L"(no key)";
    if (open.QueryString(name, &value) != 0) return L"(none)";
    return value;
  }
  // Overwrites the installed product's InstallLevel, which the next preparation compares with the
  // package's level.
  void SetInstalledLevel(uint32_t level) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, kProductKey, platform::kKeyWrite), 0u);
    ASSERT_EQ(key.SetDword(L"InstallLevel", level), 0u);
  }
  std::vector<std::wstring> BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& box : machine_.message_boxes) texts.push_back(box.text);
    return texts;
  }

  void Put(const std::wstring& path, const std::wstring& text) {
    machine_.PutFile(path, base::WideToUtf8(text));
  }

  RunHooks hooks_;
  std::unique_ptr<ProductRuns> runs_;
};

// A silent install runs only the engine. The files, compose state, product record and backup path
// exist, and the setup file is copied into the product folder under a lower-case name. The
// install-mode actions are not performed and no box is shown.
TEST_F(ProductRunsTest, SilentInstallRunsTheEngineWithoutTheInstallModeActions) {
  InstallSilently();
  EXPECT_EQ(machine_.FileText(kCoreFile), "core, version 1");
  EXPECT_TRUE(engine::IsComposeInstalled(L"Kernel"));
  EXPECT_EQ(InstalledProducts(), std::vector<std::wstring>{kProduct});
  EXPECT_NE(MachineString(kProductKey, L"BackUpPath"), L"(none)");
  EXPECT_TRUE(machine_.Exists(std::wstring(kRoot) + L"install\\product\\Setup_zr2008_mul.ini"));
  // Kept for a run from a plain start: the registry script, the package
  // record, the update pack.
  EXPECT_EQ(MachineString(L"Software\\Morvanta\\Run", L"Scanner"), L"(no key)");
  std::wstring record;
  EXPECT_FALSE(GetPackRecord(kProduct, &record));
  EXPECT_FALSE(machine_.Exists(std::wstring(kRoot) + L"ZrUpdatePack\\update.ini"));
  EXPECT_TRUE(machine_.message_boxes.empty());
}

// In Install mode, preparation keeps the mode and RunDefaultInstall runs the engine and then the
// actions. The registry script's relative value is written under the install root, the package
// record holds this setup's own path, and the update pack is copied.
TEST_F(ProductRunsTest, InstallModeRunsTheProductActionsAfterTheEngine) {
  MakePackage(L"IsSilent=1");
  RunMode mode = RunMode::Install;
  ASSERT_EQ(Prepare(&mode), Preparation::kGoOn);
  EXPECT_EQ(mode, RunMode::Install);
  ASSERT_EQ(runs_->RunDefaultInstall(mode), 0);
  EXPECT_EQ(machine_.FileText(kCoreFile), "core, version 1");
  EXPECT_EQ(MachineString(L"Software\\Morvanta\\Run", L"Scanner"),
            std::wstring(kRoot) + L"Scanner\\ZRScan.exe");
  std::wstring record;
  ASSERT_TRUE(GetPackRecord(kProduct, &record));
  EXPECT_EQ(record, kOwnPath);
  EXPECT_EQ(machine_.FileText(std::wstring(kRoot) + L"ZrUpdatePack\\update.ini"), "update");
}

// Only the first listed product is prepared. RunDefaultInstall then finds the second has no
// description and returns that error before the engine runs, so core.dll is never installed.
TEST_F(ProductRunsTest, APlainSilentStartLoadsEveryProductBeforeTheEngine) {
  MakePackage(L"IsSilent=1");
  RunMode mode = RunMode::Install;
  ASSERT_EQ(Prepare(&mode, L"zr2008_mul,zr2008_ext"), Preparation::kGoOn);  // the first only
  EXPECT_EQ(runs_->RunDefaultInstall(mode), kProductNoDescription);
  EXPECT_FALSE(machine_.Exists(kCoreFile));
}

// A second silent install over the first replaces core.dll with the newer package's text.
TEST_F(ProductRunsTest, SilentInstallOverAnOlderVersionUpdatesIt) {
  InstallSilently();
  MakePackage(L"", "core, version 2");
  RunMode mode = RunMode::SilentInstall;
  int result = -1;
  ASSERT_EQ(Prepare(&mode, kProduct, &result), Preparation::kGoOn);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(machine_.FileText(kCoreFile), "core, version 2");
}

// Every install-like mode fails for a product with no files. A silent uninstall of an empty list
// succeeds with result 0 because there is nothing to remove.
TEST_F(ProductRunsTest, ProductThatCannotLoadFailsThePreparation) {
  for (RunMode start : {RunMode::Install, RunMode::SilentInstall, RunMode::Repair,
                        RunMode::ComposePacketInstall}) {
    RunMode mode = start;
    EXPECT_EQ(Prepare(&mode, L"missing"), Preparation::kFailed) << static_cast<int>(start);
  }
  RunMode mode = RunMode::SilentUninstall;
  int result = -1;
  EXPECT_EQ(Prepare(&mode, L"", &result), Preparation::kGoOn);  // nothing installed: done
  EXPECT_EQ(result, 0);
  // A name that would reach outside the folders it is joined to.
  for (const wchar_t* list : {L"..\\..\\Windows\\evil", L"zr2008_mul,C:evil", L"a/b"}) {
    mode = RunMode::SilentUninstall;
    EXPECT_EQ(Prepare(&mode, list), Preparation::kFailed) << base::WideToUtf8(list);
  }
}

// Per these cases an empty mutex list never refuses, and 'zr2006' and 'other' don't match the
// installed product. 'ZR2008', even after another entry, and the shorter 'zr' do match, ignoring
// case, so a leading part of the name is enough. A match refuses the install whether the answer is
// Yes or No.
TEST_F(ProductRunsTest, MutexProductsRefuseTheInstallWhicheverTheAnswer) {
  struct Case {
    const wchar_t* mutex;
    int answer;
    bool goes_on;
  };
  const Case cases[] = {
      {L"", platform::kIdYes, true},
      {L"zr2006,other", platform::kIdYes, true},
      {L"other,ZR2008", platform::kIdNo, false},
      {L"zr", platform::kIdYes, false},
  };
  InstallSilently();
  for (const Case& c : cases) {
    machine_.message_boxes.clear();
    // One scripted answer per case, consumed by the conflict box.
    machine_.message_box_answers.assign({c.answer});
    MakePackage(std::wstring(L"MutexProduct=") + c.mutex);
    RunMode mode = RunMode::Install;
    Preparation prepared = Prepare(&mode);
    if (c.goes_on) {
      EXPECT_NE(prepared, Preparation::kRefused) << base::WideToUtf8(c.mutex);
      EXPECT_TRUE(machine_.message_boxes.empty());
    } else {
      EXPECT_EQ(prepared, Preparation::kRefused) << base::WideToUtf8(c.mutex);
      EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"A conflicting product is installed"});
      EXPECT_EQ(machine_.message_boxes[0].caption, L"Morvanta Setup");
    }
  }
  // The Yes starts the online updater when its compose has it; here it has not.
  EXPECT_TRUE(machine_.programs_started.empty());
}

// A package level of 0 turns the check off, and equal levels pass. A lower package level reports
// that the installed one is newer, and a higher one offers to uninstall. An offline compose packet
// with a different level only reports the mismatch. With No answered, each differing case is
// refused.
TEST_F(ProductRunsTest, InstallLevelChecks) {
  InstallSilently();
  struct Case {
    const char* name;
    int package_level;
    int installed_level;
    RunMode mode;
    std::vector<std::wstring> boxes;
    bool goes_on;
  };
  const std::vector<Case> cases = {
      {"level check off", 0, 5, RunMode::Install, {}, true},
      {"same level", 5, 5, RunMode::Install, {}, true},
      {"older package", 4, 5, RunMode::Install,
       {L"Morvanta Antivirus is newer - see http://down.example"}, false},
      {"newer package", 6, 5, RunMode::Install,
       {L"Morvanta Antivirus differs - remove Morvanta Antivirus, uninstall Morvanta Antivirus?"},
       false},
      {"compose packet", 6, 5, RunMode::ComposePacketInstall,
       {L"当前的离线升级包与已安装的产品版本不同，请下载对应产品的升级包！"}, false},
  };
  for (const Case& c : cases) {
    machine_.message_boxes.clear();
    machine_.message_box_answers.assign({platform::kIdNo});
    // The down site fills the second placeholder of the newer-version text.
    MakePackage(L"InstallLevel=" + std::to_wstring(c.package_level) +
                L"\r\nDownSite=http://down.example");
    SetInstalledLevel(static_cast<uint32_t>(c.installed_level));
    runs_ = std::make_unique<ProductRuns>(Context(), hooks_);
    RunMode mode = c.mode;
    int result = 0;
    EXPECT_EQ(runs_->PrepareProducts(kProduct, &mode, &result) != Preparation::kRefused,
              c.goes_on)
        << c.name;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
  }
  // Every No left the installed product alone.
  EXPECT_EQ(InstalledProducts(), std::vector<std::wstring>{kProduct});
}

// Yes to the uninstall offer calls the removal hook with the installed products and writes a
// RunOnce entry that restarts this setup with /SetupInfo. It then asks to restart, and on Yes
// calls the restart hook and adds the ZRUNINSTALL global atom. The preparation is refused because
// the install resumes after the reboot.
TEST_F(ProductRunsTest, InstallLevelYesRemovesTheProductsAndGoesOnAfterARestart) {
  InstallSilently();
  MakePackage(L"InstallLevel=6");
  SetInstalledLevel(5);
  std::vector<std::wstring> removed;
  int restarts = 0;
  hooks_.remove_installed = [&](const std::vector<std::wstring>& installed) {
    removed = installed;
    return true;
  };
  hooks_.restart_windows = [&] {
    ++restarts;
    return true;
  };
  // The first Yes answers the uninstall offer; the second answers the restart question.
  machine_.message_box_answers.assign({platform::kIdYes, platform::kIdYes});
  RunMode mode = RunMode::Install;
  EXPECT_EQ(Prepare(&mode), Preparation::kRefused);
  EXPECT_EQ(removed, std::vector<std::wstring>{kProduct});
  EXPECT_EQ(MachineString(kRunOnceKey, kRunOnceValue), L"\"" + kOwnPath + L"\" /SetupInfo");
  EXPECT_EQ(BoxTexts().back(), L"Restart now?");
  EXPECT_EQ(restarts, 1);
  EXPECT_NE(platform::GlobalFindAtomName(L"ZRUNINSTALL"), 0);

  // From a CD-ROM the setup starts again from the disc's setup.exe. No to the
  // restart leaves it to the user; the install still goes on after it.
  machine_.drive_types[L'C'] = 5;
  machine_.message_box_answers.assign({platform::kIdYes, platform::kIdNo});
  EXPECT_EQ(Prepare(&mode), Preparation::kRefused);
  // From a CD-ROM drive the RunOnce command is setup.exe in the own path's folder, quoted and
  // without /SetupInfo.
  EXPECT_EQ(MachineString(kRunOnceKey, kRunOnceValue), L"\"C:\\dist\\setup.exe\"");
  // The restart was answered No, so the hook count stays at one.
  EXPECT_EQ(restarts, 1);

  // A removal that fails writes no RunOnce and does not restart.
  {
    // Removes the earlier RunOnce value so the check below can tell that no new one was written.
    platform::RegKey key;
    ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, kRunOnceKey, platform::kKeyWrite), 0u);
    ASSERT_EQ(key.DeleteValue(kRunOnceValue), 0u);
  }
  hooks_.remove_installed = [](const std::vector<std::wstring>&) { return false; };
  machine_.message_box_answers.assign({platform::kIdYes});
  EXPECT_EQ(Prepare(&mode), Preparation::kRefused);
  EXPECT_EQ(MachineString(kRunOnceKey, kRunOnceValue), L"(none)");
  EXPECT_EQ(restarts, 1);
}

// Removal for a new level runs the cleanup from the setup file saved at install time, not from the
// new package: the old key listed there is deleted, while the key named only by the new package
// stays.
TEST_F(ProductRunsTest, RemovingForANewLevelCleansUpByTheInstalledSetupFile) {
  const std::wstring cleanup = L"\r\n[UnInstallReg]\r\ncount=1\r\nHKEY1=HKLM\r\nKind1=Key\r\nReg1=";
  InstallSilently(cleanup + L"Software\\OldKey");
  for (const wchar_t* key : {L"Software\\OldKey", L"Software\\NewKey"}) {
    platform::RegKey created;
    ASSERT_EQ(created.Create(platform::kHkeyLocalMachine, key, platform::kKeyWrite), 0u);
  }
  MakePackage(L"InstallLevel=6" + cleanup + L"Software\\NewKey");
  SetInstalledLevel(5);
  hooks_.restart_windows = [] { return true; };
  // Answers for the two boxes this path shows: Yes to the uninstall, then OK.
  machine_.message_box_answers.assign({platform::kIdYes, platform::kIdOk});
  RunMode mode = RunMode::Install;
  EXPECT_EQ(Prepare(&mode), Preparation::kRefused);  // goes on after the restart
  EXPECT_TRUE(InstalledProducts().empty());
  EXPECT_EQ(MachineString(L"Software\\OldKey", L""), L"(no key)");
  EXPECT_NE(MachineString(L"Software\\NewKey", L""), L"(no key)");
}

// The repair check names a registry value that exists after the first install, so Install turns
// into Repair. The product is then read from the setup file in the installed product folder rather
// than the work folder.
TEST_F(ProductRunsTest, InstalledProductTurnsTheRunIntoRepair) {
  InstallSilently();
  MakePackage(L"\r\n[IsRepairReg]\r\ncount=1\r\nReg1=Software\\Morvanta\r\nKey1=InstallPath");
  RunMode mode = RunMode::Install;
  EXPECT_EQ(Prepare(&mode), Preparation::kGoOn);
  EXPECT_EQ(mode, RunMode::Repair);
  EXPECT_EQ(runs_->first_product()->setup_file_path(),
            engine::GetProductDir() + L"Setup_zr2008_mul.ini");
}

// The list comes from InstalledProductList given an upper-case name. Afterwards core.dll, the
// product record, the Install folder and the product key's InstallPath are all gone.
TEST_F(ProductRunsTest, SilentUninstallRemovesTheProductAndItsTraces) {
  InstallSilently();
  RunMode mode = RunMode::SilentUninstall;
  int result = -1;
  ASSERT_EQ(Prepare(&mode, InstalledProductList(L"ZR2008_MUL"), &result), Preparation::kGoOn);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(machine_.Exists(kCoreFile));
  EXPECT_TRUE(InstalledProducts().empty());
  EXPECT_FALSE(machine_.Exists(std::wstring(kRoot) + L"Install"));
  EXPECT_EQ(MachineString(kProductKey, L"InstallPath"), L"(no key)");
}

// Removing the last product from a root holding the maker's name empties that root except for the
// mocp subfolder, so the user's notes go. Under another name the root keeps its other files.
TEST_F(ProductRunsTest, LastRemovalKeepsTheMocpFolder) {
  struct Case {
    const wchar_t* root;
    bool emptied;
  };
  // A path without the maker's name is left as it is, "mocp" or not.
  for (const Case& c : {Case{L"C:\\Program Files\\Morvanta\\", true},
                        Case{L"C:\\Program Files\\Shield\\", false}}) {
    engine::testing::SetInstallPathValue(c.root);
    // Drops the cached install root so the new InstallPath value takes effect.
    engine::ResetInstallRootForTesting();
    InstallSilently();
    const std::wstring root = c.root;
    machine_.PutFile(root + L"mocp\\keep.dat", "kept");
    machine_.PutFile(root + L"notes.txt", "user's");
    RunMode mode = RunMode::SilentUninstall;
    int result = -1;
    ASSERT_EQ(Prepare(&mode, kProduct, &result), Preparation::kGoOn);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(machine_.FileText(root + L"mocp\\keep.dat"), "kept");
    EXPECT_EQ(machine_.Exists(root + L"notes.txt"), !c.emptied) << base::WideToUtf8(root);
  }
}

// The last product gone from a folder without the maker's name: its engine
// folders, its Data folder (with the engine log) and the install folder, when
// nothing else is in it, go; later log entries go to the Windows folder.
TEST_F(ProductRunsTest, LastRemovalLeavesNothingOfTheProduct) {
  struct Case {
    const wchar_t* root;
    bool users_file;
  };
  for (const Case& c : {Case{L"C:\\Program Files (x86)\\BenchProduct\\", false},
                        Case{L"C:\\Program Files (x86)\\Shield\\", true}}) {
    const std::wstring root = c.root;
    SCOPED_TRACE(base::WideToUtf8(root));
    // Restarts the engine log so this case's log opens under the new root.
    base::ResetEngineLogForTesting();
    engine::testing::SetInstallPathValue(root);
    engine::ResetInstallRootForTesting();
    InstallSilently();
    ASSERT_TRUE(machine_.Exists(root + L"Data\\ZRLog"));
    if (c.users_file) machine_.PutFile(root + L"notes.txt", "user's");
    RunMode mode = RunMode::SilentUninstall;
    int result = -1;
    ASSERT_EQ(Prepare(&mode, kProduct, &result), Preparation::kGoOn);
    EXPECT_EQ(result, 0);
    // Written after the removal, this entry must land in the Windows folder log, which shows the
    // log moved once its Data folder was deleted.
    base::EngineLogAW(L"msg ,after the last product");
    EXPECT_NE(machine_.FileText(L"C:\\windows\\ZRLog\\setup.exe.log").find("after the last product"),
              std::string::npos);
    std::vector<platform::FindEntry> left;
    if (c.users_file) {
      // The root, named without its trailing backslash, still exists and holds only the user's
      // file.
      ASSERT_EQ(platform::ListFolder(root.substr(0, root.size() - 1), &left), 0u);
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0].name, L"notes.txt");
    } else {
      EXPECT_FALSE(machine_.Exists(root));
    }
  }
}

// Records each state passed to the option export, in call order.
std::vector<int> g_option_states;
void FakeSetOption(int state) { g_option_states.push_back(state); }

TEST_F(ProductRunsTest, InstallOptionsCallTheirExportOrRunAChosenProgram) {
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Opt.dll", "dll");
  // Binds Opt.dll's SetOption export to the fake, so a DLL option record reaches g_option_states.
  machine_.libraries[L"opt.dll"].exports["SetOption"] = reinterpret_cast<platform::ProcAddress>(&FakeSetOption);
  g_option_states.clear();
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Tool.exe", "tool");
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Off.exe", "off");
  // Both programs are runnable, so only the option records decide which one is started.
  machine_.programs[base::ToLower(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Tool.exe")] = {};
  machine_.programs[base::ToLower(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Off.exe")] = {};
  runs_ = std::make_unique<ProductRuns>(Context(), hooks_);
  // A program record with state 1 runs it, with the text after the comma as arguments; one with
  // state 0 is not run. A DLL record calls its named export with its state, whether 0 or 1.
  runs_->RunInstallOptions({
      OptionRecord{L"", L"Tool.exe,/quiet", 0, L"", 1},
      OptionRecord{L"", L"Off.exe", 0, L"", 0},
      OptionRecord{L"", L"Opt.dll", 0, L"SetOption", 0},
      OptionRecord{L"", L"Opt.dll", 0, L"SetOption", 1},
  });
  EXPECT_EQ(g_option_states, (std::vector<int>{0, 1}));
  ASSERT_EQ(machine_.programs_started.size(), 1u);
  // The program path is built from the update pack folder and quoted, with the arguments after it.
  EXPECT_EQ(machine_.programs_started[0].command_line,
            L"\"" + std::wstring(kWorkFolder) + L"ZrUpdatePack\\Tool.exe\" /quiet");
}

}  // namespace
}  // namespace integration
