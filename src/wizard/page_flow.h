// The wizard's pages and the way between them: which page a run mode opens
// with, where Next and Previous lead from each page, and which selection kind
// a step commits on the way. Plain data over the wizard-wide choices; the
// dialogs ask it and only show the answer.
#ifndef WIZARD_PAGE_FLOW_H_
#define WIZARD_PAGE_FLOW_H_

#include "base/run_mode.h"

namespace wizard {

using base::RunMode;

// The pages, in the order the frame creates them (kNone: no page).
enum class PageId : int {
  kNone = 0,
  kWelcome,      // CWelcomeDlg, template 131
  kAdmission,    // CAdmissionDlg, 129: licence agreement, optional scan
  kInstallMode,  // CInstallModeDlg, 138
  kRepair,       // CRepairDlg, 144: maintenance choice
  kModule,       // CModuleDlg, 132: component tree
  kPath,         // CPathDlg, 134
  kReSetup,      // CReSetupDlg, 151: offline installer builder
  kShowModule,   // CShowModuleDlg, 133: component information (summary)
  kOption,       // COptionDlg, 155
  kInstall,      // CInstallDlg, 135: progress
  kFinish,       // CFinishDlg, 136
};
inline constexpr int kPageCount = 11;

// Install-mode choices of the mode page.
inline constexpr int kChoiceRecommended = 1;  // group "default"
inline constexpr int kChoiceMinimum = 2;      // group "small"
inline constexpr int kChoiceCustom = 3;
// Maintenance choices of the maintenance page.
inline constexpr int kMaintainAddRemove = 1;
inline constexpr int kMaintainRepair = 2;
inline constexpr int kMaintainUninstall = 3;

// The wizard-wide choices the flow depends on.
struct FlowState {
  RunMode run_mode = RunMode::Install;
  int install_choice = kChoiceRecommended;
  int maintenance_choice = kMaintainAddRemove;
  bool mode_page_skipped = false;   // [Main] NoShowModuleDlg made the wizard pass the mode page
  bool no_show_module_dlg = false;  // [Main] NoShowModuleDlg is non-zero
  bool has_options = false;         // the products declare install options
};

// What a step does before the target page is shown: commit a selection kind
// on every product (0: none; else the SelectionKind number 1-6) and, after
// it, build the component tree over the first product.
struct Step {
  PageId target = PageId::kNone;  // kNone: the page stays
  int selection_kind = 0;
  bool build_tree = false;
};

// The page a run mode opens with; for ComposePacketInstall the step commits
// selection kind 5 and builds the tree. kNone for the modes without a wizard.
Step FirstStep(RunMode mode);

// Next on `from`, for the run mode and choices in `state`. The page's own
// checks (agreement, the tree's choice, the package for maintenance) come
// before it. Passing the mode page by NoShowModuleDlg sets
// state->mode_page_skipped.
Step NextStep(PageId from, FlowState* state);

// The page Previous on `from` shows; kNone where a page has no Previous.
PageId PreviousPage(PageId from, const FlowState& state);

}  // namespace wizard

#endif  // WIZARD_PAGE_FLOW_H_
