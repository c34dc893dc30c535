/*
 * Checks the wizard's page order by walking it from FirstStep through NextStep for each run mode
 * and choice. Each page is printed with the selection kind and tree request of the step that
 * reached it, and with its PreviousPage target. The printed walk is compared against a table of
 * expected strings. A second group of tests checks that PreviousPage reads the FlowState as it is
 * at that moment: the skip flag NextStep records, and any choice that changed since.
 */
#include "wizard/page_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace wizard {
namespace {

// The labels are the ones the expected strings use, not the enum names; for example kAdmission
// prints as "Agreement" and kReSetup as "Builder". "-" stands for kNone, so a page with no way
// back prints as "Page<-".
std::string Name(PageId page) {
  switch (page) {
    case PageId::kNone: return "-";
    case PageId::kWelcome: return "Welcome";
    case PageId::kAdmission: return "Agreement";
    case PageId::kInstallMode: return "Mode";
    case PageId::kRepair: return "Maintenance";
    case PageId::kModule: return "Tree";
    case PageId::kPath: return "Path";
    case PageId::kReSetup: return "Builder";
    case PageId::kShowModule: return "Summary";
    case PageId::kOption: return "Options";
    case PageId::kInstall: return "Progress";
    case PageId::kFinish: return "Finish";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

// The bracket appears only when the step sets a kind or asks for a tree. A plain Next prints the
// bare page name; kind 3 with build_tree prints "Tree[3+tree]".
std::string StepText(const Step& step) {
  std::string text = Name(step.target);
  if (step.selection_kind != 0 || step.build_tree) {
    text += "[" + std::to_string(step.selection_kind) + (step.build_tree ? "+tree" : "") + "]";
  }
  return text;
}

// Next from the first page to the end; each page as "Page[kind+tree]" for
// the step that led to it; and each page's Previous target as "Page<Target".
struct Walk {
  std::string pages;
  std::string previous;
};

// The state is taken by value, so NextStep's changes stay in this walk. The guard caps the walk at
// kPageCount pages, so a flow that loops ends the walk instead of hanging it.
Walk WalkFlow(FlowState state) {
  Walk walk;
  Step step = FirstStep(state.run_mode);
  for (int guard = 0; step.target != PageId::kNone && guard < kPageCount; ++guard) {
    if (!walk.pages.empty()) walk.pages += " > ";
    walk.pages += StepText(step);
    if (!walk.previous.empty()) walk.previous += " ";
    // PreviousPage is asked before NextStep leaves the page, so it sees the state as the page was
    // shown, including any skip flag the step into it set.
    walk.previous += Name(step.target) + "<" + Name(PreviousPage(step.target, state));
    // NextStep gets the state by pointer because it records things there, such as
    // mode_page_skipped, that later PreviousPage calls read.
    step = NextStep(step.target, &state);
  }
  return walk;
}

// The first five value fields fill a FlowState. pages and previous are the two strings WalkFlow
// must produce.
struct FlowCase {
  const char* what;
  RunMode mode;
  int install_choice;
  int maintenance_choice;
  bool no_show_module_dlg;
  bool has_options;
  const char* pages;
  const char* previous;
};

// GoogleTest prints a parameter through this, so a failing row is named by its description.
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.what; }

class WizardFlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(WizardFlowTest, PagesAndPreviousTargets) {
  const FlowCase& c = GetParam();
  FlowState state;
  state.run_mode = c.mode;
  state.install_choice = c.install_choice;
  state.maintenance_choice = c.maintenance_choice;
  state.no_show_module_dlg = c.no_show_module_dlg;
  state.has_options = c.has_options;
  const Walk walk = WalkFlow(state);
  EXPECT_EQ(walk.pages, c.pages);
  EXPECT_EQ(walk.previous, c.previous);
}

constexpr int kRec = kChoiceRecommended;
constexpr int kMin = kChoiceMinimum;
constexpr int kCus = kChoiceCustom;
constexpr int kAdd = kMaintainAddRemove;

// Progress and Finish always print "<-": once the run starts there is no way back. The Options
// page appears only in the install and offline-package rows that set has_options. The maintenance,
// builder and compose-packet rows set it and still go Summary > Progress. Offline packages reach
// Path straight from Agreement whatever NoShowModuleDlg says. The silent and build-package modes
// yield no first page, so both strings stay empty.
INSTANTIATE_TEST_SUITE_P(
    Flows, WizardFlowTest,
    ::testing::Values(
        FlowCase{"install, recommended", RunMode::Install, kRec, kAdd, false, false,
                 "Welcome > Agreement > Mode > Path[1] > Summary > Progress > Finish",
                 "Welcome<- Agreement<Welcome Mode<Agreement Path<Mode Summary<Path "
                 "Progress<- Finish<-"},
        FlowCase{"install, minimum, with options", RunMode::Install, kMin, kAdd, false, true,
                 "Welcome > Agreement > Mode > Path[2] > Summary > Options > Progress > Finish",
                 "Welcome<- Agreement<Welcome Mode<Agreement Path<Mode Summary<Path "
                 "Options<Summary Progress<- Finish<-"},
        FlowCase{"install, custom", RunMode::Install, kCus, kAdd, false, false,
                 "Welcome > Agreement > Mode > Tree[3+tree] > Path > Summary > Progress > Finish",
                 "Welcome<- Agreement<Welcome Mode<Agreement Tree<Mode Path<Tree Summary<Path "
                 "Progress<- Finish<-"},
        FlowCase{"install, NoShowModuleDlg passes the mode page", RunMode::Install, kRec, kAdd,
                 true, true,
                 "Welcome > Agreement > Path[1] > Summary > Options > Progress > Finish",
                 "Welcome<- Agreement<Welcome Path<Agreement Summary<Path Options<Summary "
                 "Progress<- Finish<-"},
        FlowCase{"offline package", RunMode::OfflinePackageInstall, kRec, kAdd, false, false,
                 "Welcome > Agreement > Path[6] > Summary > Progress > Finish",
                 "Welcome<- Agreement<Welcome Path<Agreement Summary<Path Progress<- Finish<-"},
        FlowCase{"offline package, NoShowModuleDlg and options", RunMode::OfflinePackageInstall,
                 kCus, kAdd, true, true,
                 "Welcome > Agreement > Path[6] > Summary > Options > Progress > Finish",
                 "Welcome<- Agreement<Welcome Path<Agreement Summary<Path Options<Summary "
                 "Progress<- Finish<-"},
        FlowCase{"maintenance, add/remove", RunMode::Repair, kRec, kAdd, false, true,
                 "Maintenance > Tree[4+tree] > Summary > Progress > Finish",
                 "Maintenance<- Tree<Maintenance Summary<Tree Progress<- Finish<-"},
        FlowCase{"maintenance, repair", RunMode::Repair, kRec, kMaintainRepair, false, false,
                 "Maintenance > Summary[4] > Progress > Finish",
                 "Maintenance<- Summary<Maintenance Progress<- Finish<-"},
        FlowCase{"maintenance, uninstall", RunMode::Repair, kRec, kMaintainUninstall, true, true,
                 "Maintenance > Summary[4] > Progress > Finish",
                 "Maintenance<- Summary<Maintenance Progress<- Finish<-"},
        FlowCase{"offline installer builder", RunMode::Resetup, kRec, kAdd, false, true,
                 "Builder > Summary[4] > Progress > Finish",
                 "Builder<- Summary<Builder Progress<- Finish<-"},
        FlowCase{"compose packet", RunMode::ComposePacketInstall, kRec, kAdd, false, true,
                 "Tree[5+tree] > Summary > Progress > Finish",
                 "Tree<- Summary<Tree Progress<- Finish<-"},
        FlowCase{"silent install has no wizard", RunMode::SilentInstall, kRec, kAdd, false, false,
                 "", ""},
        FlowCase{"build package has no wizard", RunMode::BuildPackage, kRec, kAdd, false, false,
                 "", ""}));

// With the switch on, NextStep from the agreement jumps to Path and records the skip, and Path's
// Previous then returns to the agreement.
TEST(WizardFlowSkipTest, NoShowModuleDlgMarksTheModePageSkippedAndBackComesThrough) {
  FlowState state;
  state.no_show_module_dlg = true;
  EXPECT_EQ(NextStep(PageId::kAdmission, &state).target, PageId::kPath);
  EXPECT_TRUE(state.mode_page_skipped);
  EXPECT_EQ(PreviousPage(PageId::kPath, state), PageId::kAdmission);
  // Without the switch the mode page is shown and its Previous is the way back.
  state.no_show_module_dlg = false;
  // The same state is reused, so this also shows that a shown mode page clears the earlier skip
  // flag.
  const Step step = NextStep(PageId::kAdmission, &state);
  EXPECT_EQ(step.target, PageId::kInstallMode);
  EXPECT_EQ(step.selection_kind, 0);
  EXPECT_FALSE(state.mode_page_skipped);
  EXPECT_EQ(PreviousPage(PageId::kPath, state), PageId::kInstallMode);
}

// PreviousPage follows the current choice, not the route taken. Custom leads Path back to the
// tree; minimum leads it back to the mode page. In maintenance, the choice FlowState starts with
// leads Summary back to the tree, while repair leads it to the Maintenance page.
TEST(WizardFlowSkipTest, ChangingTheChoiceOnTheWayBackChangesWherePathLeadsBack) {
  FlowState state;
  state.install_choice = kChoiceCustom;
  EXPECT_EQ(PreviousPage(PageId::kPath, state), PageId::kModule);
  state.install_choice = kChoiceMinimum;
  EXPECT_EQ(PreviousPage(PageId::kPath, state), PageId::kInstallMode);
  state.run_mode = RunMode::Repair;
  EXPECT_EQ(PreviousPage(PageId::kShowModule, state), PageId::kModule);
  state.maintenance_choice = kMaintainRepair;
  EXPECT_EQ(PreviousPage(PageId::kShowModule, state), PageId::kRepair);
}

}  // namespace
}  // namespace wizard
