/*
 * Drives a WizardSession end to end on the fixture's simulated machine. SetUp builds a release
 * package from a three-compose product and lays out the product's files as the unpacking would.
 * Open then prepares a ProductRuns as the application does and opens a session on it for one run
 * mode. Tests then take flow steps, click tree items, commit the choice and run install or remove.
 * They check the install and remove lists, files on the machine, the installed state, the summary
 * text and the session's outcome. ProductRuns must outlive the session, which holds a raw pointer
 * to it.
 */
#include "wizard/wizard_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/local_install.h"
#include "integration/install_locations.h"
#include "integration/product_runs.h"
#include "integration_test_util.h"
#include "package/package_builder.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "wizard/summary.h"
#include "wizard/wizard_window.h"

namespace wizard {
namespace {

using engine::testing::kRoot;
using integration::testing::kProduct;
using integration::testing::kWorkFolder;

const std::wstring kSource = L"C:\\src";
// The package sits in the work folder, where the setup's unpacking would leave it.
const std::wstring kPackage = std::wstring(kWorkFolder) + L"zrbigpack.dat";

// A suite of three composes under one group: Kernel (base), Scanner and
// Monitor, at least one of the last two.
constexpr wchar_t kDescription[] =
    L"[Version]\r\nCurrentVer=1\r\nProductID=1\r\n"
    L"[HaveCompose]\r\nall=Suite,Kernel,Scanner,Monitor\r\n"
    L"default=Kernel,Scanner,Monitor\r\nsmall=Kernel,Scanner\r\n"
    L"[Suite]\r\nType=2\r\nTitle0409=Morvanta Suite\r\n"
    L"[Kernel]\r\nType=1\r\nBase=1\r\nParent=Suite\r\nTitle0409=Kernel\r\n"
    L"[Scanner]\r\nType=1\r\nParent=Suite\r\nTitle0409=Scanner\r\n"
    L"[Monitor]\r\nType=1\r\nParent=Suite\r\nTitle0409=Monitor\r\n"
    L"[LeastOneGroups]\r\nGroup1=Scanner,Monitor\r\n"
    L"[ShortcutTitle]\r\nmain0409=Morvanta Antivirus\r\n";
// NoShowModuleDlg=1 turns on the flow's mode-page skip. The texts under 1033 are the ones the
// session's Text lookup and the refusal message return.
constexpr wchar_t kSetup[] =
    L"[Main]\r\nNoShowModuleDlg=1\r\n"
    L"[1033]\r\n130=Morvanta Setup\r\n13250=Select at least one component\r\n"
    L"13381=Installation Path:\r\n";

// Where an installed compose's file lands: under kRoot, in a folder named for the compose.
std::wstring ComposeFile(const std::wstring& compose, const std::wstring& file) {
  return std::wstring(kRoot) + compose + L"\\" + file;
}

class WizardSessionTest : public integration::testing::IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    // The run paths are process-wide, so they are reset here and in TearDown to keep one test's
    // paths from reaching the next.
    integration::TheRunPaths() = integration::RunPaths();
    machine_.drive_types[L'C'] = 3;
    MakePackage();
  }
  void TearDown() override {
    // The session holds runs_.get(), so it is destroyed before the ProductRuns it points to.
    session_.reset();
    runs_.reset();
    integration::TheRunPaths() = integration::RunPaths();
    IntegrationTest::TearDown();
  }

  void Put(const std::wstring& path, const std::wstring& text) {
    machine_.PutFile(path, base::WideToUtf8(text));
  }

  void PutCompose(const std::wstring& name, const std::wstring& file) {
    Put(kSource + L"\\compose\\" + name + L".ini",
        L"[Version]\r\nPath=" + name + L"\r\nCurVersion=1\r\nSize=4096\r\n[HaveSection]\r\n" +
            name + L"=Files\r\n[Files]\r\n" + file + L"=,,0,0,0,10,1,1,0,0,,,0,Build_0001,0,0\r\n");
    machine_.PutFile(kSource + L"\\files\\" + name + L"\\" + file, "contents of " +
                                                                    base::WideToUtf8(file));
  }

  // The package in the work folder, the product's files beside it, as the
  // setup's unpacking leaves them.
  void MakePackage() {
    Put(kSource + L"\\" + kProduct + L".ini", kDescription);
    Put(kSource + L"\\Setup_" + kProduct + L".ini", kSetup);
    PutCompose(L"Kernel", L"core.dll");
    PutCompose(L"Scanner", L"scan.dll");
    PutCompose(L"Monitor", L"mon.dll");
    std::wstring error;
    ASSERT_TRUE(package::BuildReleasePackage(kSource, kPackage, nullptr, &error))
        << base::WideToUtf8(error);
    // After the build, the product's ini files and the compose descriptions go into the work
    // folder, as unpacking would leave them.
    PutProduct(kSetup, kDescription);
    for (const wchar_t* name : {L"Kernel", L"Scanner", L"Monitor"}) {
      machine_.PutFile(std::wstring(kWorkFolder) + L"Compose\\" + name + L".ini",
                       machine_.FileText(kSource + L"\\compose\\" + name + L".ini"));
    }
  }

  // Prepares the products as the application does and opens a session.
  void Open(RunMode mode) {
    integration::RunContext context;
    context.work_folder = kWorkFolder;
    context.package_path = kPackage;
    context.own_path = L"C:\\dist\\ZrInstall.exe";
    context.package_composes = {L"Kernel", L"Scanner", L"Monitor"};
    // The old session still points at the old ProductRuns, so it goes before runs_ is replaced.
    session_.reset();
    runs_ = std::make_unique<integration::ProductRuns>(context);
    int result = 0;
    RunMode prepared = mode;
    // PrepareProducts may change the run mode through the pointer; the tests need it to keep the
    // mode they asked for.
    ASSERT_EQ(runs_->PrepareProducts(kProduct, &prepared, &result),
              base::Preparation::kGoOn);
    ASSERT_EQ(prepared, mode);
    session_ = std::make_unique<WizardSession>(runs_.get(), mode);
  }

  // Gives kNoItem when no item has that name, which Click turns into a failed assertion.
  int ItemIndex(const std::wstring& name) const {
    const std::vector<config::ComposeItem>& items = session_->items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].name == name) return static_cast<int>(i);
    }
    return config::kNoItem;
  }

  // Follows the flow's step: the selection kind and the tree it asks for.
  void Take(const Step& step) {
    // Kind 0 means the step sets no selection, so the current one is kept.
    if (step.selection_kind != 0) {
      ASSERT_TRUE(session_->SetSelectionKind(step.selection_kind));
    }
    if (step.build_tree) {
      ASSERT_NE(session_->BuildTree(), nullptr);
    }
  }

  void Click(const std::wstring& name) {
    const int item = ItemIndex(name);
    ASSERT_NE(item, config::kNoItem) << base::WideToUtf8(name);
    // Needs a built tree; a click toggles the item's tick.
    session_->tree()->Click(item);
  }

  // A custom install through the pages' steps, Monitor unticked in the tree.
  void InstallWithoutMonitor() {
    Open(RunMode::Install);
    // The setup ini turns the skip on; it is cleared so the walk goes through the mode page.
    // NextStep from there asks for the custom kind and a tree, as the flow table shows.
    session_->flow().no_show_module_dlg = false;
    session_->flow().install_choice = kChoiceCustom;
    Take(NextStep(PageId::kInstallMode, &session_->flow()));
    Click(L"Monitor");
    ASSERT_TRUE(session_->CommitTreeChoice());
    session_->SetPaths(session_->DefaultInstallPath(), session_->DefaultBackupPath());
    // No view is passed, so the run reports only through the return code and the outcome.
    ASSERT_EQ(session_->RunInstall(nullptr), 0);
  }

  std::unique_ptr<integration::ProductRuns> runs_;
  std::unique_ptr<WizardSession> session_;
};

TEST_F(WizardSessionTest, TextsAndSwitchesComeFromTheFirstProduct) {
  Open(RunMode::Install);
  EXPECT_EQ(session_->Text(130), L"Morvanta Setup");
  EXPECT_EQ(session_->texts()(13250), L"Select at least one component");
  // An id missing from the texts gives an empty string.
  EXPECT_EQ(session_->Text(99999), L"");
  EXPECT_EQ(session_->MainInt(L"NoShowModuleDlg"), 1);
  EXPECT_TRUE(session_->flow().no_show_module_dlg);
  EXPECT_EQ(session_->DefaultInstallPath(), kRoot);  // the recorded InstallPath
  EXPECT_EQ(session_->InstallFolderName(), L"Morvanta");
  // Nothing from this package is installed on the machine yet.
  EXPECT_FALSE(session_->ProductsInstalled());
}

TEST_F(WizardSessionTest, GroupsChooseTheInstallList) {
  Open(RunMode::Install);
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceRecommended));
  EXPECT_EQ(session_->InstallList(), L"Kernel,Scanner,Monitor");
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceMinimum));
  EXPECT_EQ(session_->InstallList(), L"Kernel,Scanner");
  // A plain install removes nothing.
  EXPECT_EQ(session_->RemoveList(), L"");
}

TEST_F(WizardSessionTest, CustomChoiceInTheTreeChangesWhatIsInstalled) {
  InstallWithoutMonitor();
  EXPECT_EQ(session_->InstallList(), L"Kernel,Scanner");
  EXPECT_EQ(machine_.FileText(ComposeFile(L"Kernel", L"core.dll")), "contents of core.dll");
  EXPECT_EQ(machine_.FileText(ComposeFile(L"Scanner", L"scan.dll")), "contents of scan.dll");
  EXPECT_FALSE(machine_.Exists(ComposeFile(L"Monitor", L"mon.dll")));
  EXPECT_TRUE(engine::IsComposeInstalled(L"Scanner"));
  EXPECT_FALSE(engine::IsComposeInstalled(L"Monitor"));
  EXPECT_EQ(session_->outcome().result_code, 0);
  // The summary shows the same choice, the group above it.
  const Summary summary = BuildSummary(RunMode::Install, kMaintainAddRemove, session_->items(),
                                       session_->install_path(), L"", session_->texts());
  // The group title heads the chosen composes, each one tab in, as the page would show them.
  EXPECT_NE(summary.text.find(L"Morvanta Suite\r\n\tKernel\r\n\tScanner\r\n"), std::wstring::npos)
      << base::WideToUtf8(summary.text);
  EXPECT_EQ(summary.text.find(L"Monitor"), std::wstring::npos);
}

TEST_F(WizardSessionTest, LeastOneGroupsRefusalKeepsThePageAndTheSelection) {
  Open(RunMode::Install);
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceCustom));
  ASSERT_NE(session_->BuildTree(), nullptr);
  Click(L"Scanner");
  Click(L"Monitor");
  // The refusal waits for an answer from the message box, so one OK is queued before the commit.
  machine_.message_box_answers.push_back(platform::kIdOk);
  // Unticking both Scanner and Monitor leaves LeastOneGroups' Group1 empty. The commit is refused,
  // the message box shows text 13250, and the tree stays for another try.
  EXPECT_FALSE(session_->CommitTreeChoice());
  ASSERT_EQ(machine_.message_boxes.size(), 1u);
  EXPECT_EQ(machine_.message_boxes[0].text, L"Select at least one component");
  EXPECT_EQ(session_->InstallList(), L"Kernel,Scanner,Monitor");  // not committed
  ASSERT_NE(session_->tree(), nullptr);
  // Ticking Monitor again satisfies the group, and the commit then goes through with no second
  // message box.
  Click(L"Monitor");
  EXPECT_TRUE(session_->CommitTreeChoice());
  EXPECT_EQ(session_->InstallList(), L"Kernel,Monitor");
  EXPECT_EQ(machine_.message_boxes.size(), 1u);
}

TEST_F(WizardSessionTest, ANewSelectionDropsTheTreeOverTheOldItems) {
  Open(RunMode::Install);
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceCustom));
  ASSERT_NE(session_->BuildTree(), nullptr);
  // A new selection kind rebuilds the items, so the tree built over the old ones is dropped.
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceMinimum));
  EXPECT_EQ(session_->tree(), nullptr);
}

TEST_F(WizardSessionTest, OptionsLoadOnceAndReachTheRun) {
  Open(RunMode::Install);
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceRecommended));
  // The first call loads and returns true; later calls return false. The package has no options,
  // so has_options stays false and Summary leads straight to Progress.
  EXPECT_TRUE(session_->LoadOptionsOnce());
  EXPECT_FALSE(session_->flow().has_options);
  EXPECT_FALSE(session_->LoadOptionsOnce());
  EXPECT_EQ(NextStep(PageId::kShowModule, &session_->flow()).target, PageId::kInstall);
}

TEST_F(WizardSessionTest, MaintenanceRemovesWhatTheTreeEmptiesAndAddsWhatItTicks) {
  InstallWithoutMonitor();
  // A locked file of Scanner can only go at the restart.
  machine_.locked_files.insert(base::ToLower(ComposeFile(L"Scanner", L"scan.dll")));
  Open(RunMode::Repair);
  EXPECT_TRUE(session_->ProductsInstalled());
  session_->flow().maintenance_choice = kMaintainAddRemove;
  Take(NextStep(PageId::kRepair, &session_->flow()));
  // The add/remove tree starts from what is installed: Scanner ticked, Monitor empty.
  EXPECT_EQ(session_->tree()->state(ItemIndex(L"Scanner")), config::CheckState::kTicked);
  EXPECT_EQ(session_->tree()->state(ItemIndex(L"Monitor")), config::CheckState::kEmpty);
  // These clicks swap the two: Scanner is unticked to be removed and Monitor ticked to be added,
  // giving a remove list and an install list of one each.
  Click(L"Scanner");
  Click(L"Monitor");
  ASSERT_TRUE(session_->CommitTreeChoice());
  EXPECT_EQ(session_->RemoveList(), L"Scanner");
  EXPECT_EQ(session_->InstallList(), L"Monitor");
  const Summary summary = BuildSummary(RunMode::Repair, kMaintainAddRemove, session_->items(),
                                       session_->install_path(), L"", session_->texts());
  EXPECT_NE(summary.text.find(L"\tMonitor\r\n"), std::wstring::npos);
  EXPECT_NE(summary.text.find(L"\tScanner\r\n"), std::wstring::npos);

  integration::RecordingView view;
  // The locked scan.dll can go only at the restart, so the removal asks for one through the view.
  EXPECT_EQ(session_->RunRemove(&view), 0);
  EXPECT_TRUE(view.restart_needed());  // the page's view still hears the engine
  EXPECT_FALSE(engine::IsComposeInstalled(L"Scanner"));
  EXPECT_EQ(session_->RunInstall(nullptr), 0);
  EXPECT_TRUE(engine::IsComposeInstalled(L"Monitor"));
  EXPECT_EQ(machine_.FileText(ComposeFile(L"Monitor", L"mon.dll")), "contents of mon.dll");
  // The install did not need a restart; the removal before it still does.
  EXPECT_TRUE(session_->outcome().restart_needed);
  EXPECT_EQ(session_->outcome().result_code, 0);
}

TEST_F(WizardSessionTest, UninstallChoiceRemovesTheProducts) {
  InstallWithoutMonitor();
  Open(RunMode::Repair);
  session_->flow().maintenance_choice = kMaintainUninstall;
  Take(NextStep(PageId::kRepair, &session_->flow()));
  // Uninstall removes every installed compose, here the two the earlier install put down.
  EXPECT_EQ(session_->RemoveList(), L"Kernel,Scanner");
  EXPECT_EQ(session_->RunRemove(nullptr), 0);
  EXPECT_TRUE(integration::InstalledProducts().empty());
  EXPECT_FALSE(machine_.Exists(ComposeFile(L"Kernel", L"core.dll")));
}

// result_code keeps the first nonzero code. A later success, and set_result_code(0), leave it
// unchanged, and a restart request cannot be cleared once made.
TEST_F(WizardSessionTest, TheRunKeepsItsFirstFailure) {
  Open(RunMode::Install);
  ASSERT_TRUE(session_->SetSelectionKind(kChoiceRecommended));
  const std::string package = machine_.FileText(kPackage);
  // With the package gone the install fails; it is put back for the second run.
  ASSERT_EQ(platform::RemoveFile(kPackage), 0u);
  const int failed = session_->RunInstall(nullptr);
  EXPECT_NE(failed, 0);
  machine_.PutFile(kPackage, package);
  EXPECT_EQ(session_->RunInstall(nullptr), 0);
  EXPECT_EQ(session_->outcome().result_code, failed);
  // The page records each part's answers too, in the same way.
  session_->set_result_code(0);
  EXPECT_EQ(session_->outcome().result_code, failed);
  session_->set_restart_needed(true);
  session_->set_restart_needed(false);
  EXPECT_TRUE(session_->outcome().restart_needed);
}

TEST_F(WizardSessionTest, FinishAndAbortFillTheOutcome) {
  Open(RunMode::Install);
  // Finish marks the outcome finished with the exit status it is given.
  session_->Finish(ExitStatus::RestartLater);
  EXPECT_TRUE(session_->outcome().finished);
  EXPECT_EQ(session_->outcome().exit_status, ExitStatus::RestartLater);
  // The native build has no window: the wizard ends as if it was left.
  RunWizardWindow(session_.get(), nullptr);
  EXPECT_FALSE(session_->outcome().finished);
  EXPECT_EQ(session_->outcome().exit_status, ExitStatus::NothingToDo);
}

}  // namespace
}  // namespace wizard
