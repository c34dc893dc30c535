/*
 * Implements the wizard's page graph as pure functions over FlowState. FirstStep picks the opening
 * page for a run mode, NextStep gives the Step for Next, and PreviousPage gives the page for
 * Previous. Any page and mode pair not listed leads to kNone, meaning the page stays. NextStep is
 * the only writer of state: on the licence page in Install mode it copies no_show_module_dlg into
 * mode_page_skipped, which PreviousPage later reads on the path page. Steps into the tree carry a
 * selection kind: 3 for custom, 4 for add/remove, 5 for a compose packet.
 */
#include "wizard/page_flow.h"

namespace wizard {

namespace {

// These two modes share the welcome, licence, path and option pages.
bool IsInstallMode(RunMode mode) {
  return mode == RunMode::Install || mode == RunMode::OfflinePackageInstall;
}

// By default a step commits no selection and builds no tree.
Step To(PageId target, int selection_kind = 0, bool build_tree = false) {
  Step step;
  step.target = target;
  step.selection_kind = selection_kind;
  step.build_tree = build_tree;
  return step;
}

// The mode page's Next with the current choice: the groups go straight to
// the path page, a custom choice starts from "default" in the tree.
Step InstallModeNext(const FlowState& state) {
  // The selection kinds reuse the choice numbers: Minimum commits 2, Custom commits 3 and builds
  // the tree, and any other value, Recommended included, commits 1.
  switch (state.install_choice) {
    case kChoiceMinimum:
      return To(PageId::kPath, kChoiceMinimum);
    case kChoiceCustom:
      return To(PageId::kModule, 3, true);
    default:
      return To(PageId::kPath, kChoiceRecommended);
  }
}

}  // namespace

Step FirstStep(RunMode mode) {
  switch (mode) {
    case RunMode::Install:
    case RunMode::OfflinePackageInstall:
      return To(PageId::kWelcome);
    case RunMode::Repair:
      return To(PageId::kRepair);
    case RunMode::Resetup:
      return To(PageId::kReSetup);
    case RunMode::ComposePacketInstall:
      return To(PageId::kModule, 5, true);
    default:
      return To(PageId::kNone);
  }
}

Step NextStep(PageId from, FlowState* state) {
  const RunMode mode = state->run_mode;
  switch (from) {
    case PageId::kWelcome:
      return IsInstallMode(mode) ? To(PageId::kAdmission) : To(PageId::kNone);
    case PageId::kAdmission:
      // The offline package passes the mode page and goes to the path page with selection kind 6.
      if (mode == RunMode::OfflinePackageInstall) return To(PageId::kPath, 6);
      if (mode != RunMode::Install) return To(PageId::kNone);
      // This must be set on every pass, because PreviousPage on kPath uses it to decide whether
      // Previous returns here or to the mode page.
      state->mode_page_skipped = state->no_show_module_dlg;
      if (state->mode_page_skipped) return InstallModeNext(*state);
      return To(PageId::kInstallMode);
    case PageId::kInstallMode:
      return mode == RunMode::Install ? InstallModeNext(*state) : To(PageId::kNone);
    case PageId::kRepair:
      if (mode != RunMode::Repair) return To(PageId::kNone);
      // Add/remove opens the tree with kind 4. Repair and uninstall commit kind 4 and go straight
      // to the summary without a tree.
      if (state->maintenance_choice == kMaintainAddRemove) return To(PageId::kModule, 4, true);
      return To(PageId::kShowModule, 4);
    case PageId::kModule:
      if (mode == RunMode::Install) return To(PageId::kPath);
      if (mode == RunMode::Repair || mode == RunMode::ComposePacketInstall) {
        return To(PageId::kShowModule);
      }
      return To(PageId::kNone);
    case PageId::kPath:
      return IsInstallMode(mode) ? To(PageId::kShowModule) : To(PageId::kNone);
    case PageId::kReSetup:
      // The installed composes are what the offline installer carries.
      return mode == RunMode::Resetup ? To(PageId::kShowModule, 4) : To(PageId::kNone);
    case PageId::kShowModule:
      // The options page appears only in the install modes and only when the products declare
      // options; otherwise Next leads to the progress page.
      if (IsInstallMode(mode) && state->has_options) return To(PageId::kOption);
      return To(PageId::kInstall);
    case PageId::kOption:
      return To(PageId::kInstall);
    case PageId::kInstall:
      return To(PageId::kFinish);
    // The finish page has no Next.
    case PageId::kFinish:
    case PageId::kNone:
      break;
  }
  return To(PageId::kNone);
}

// Mirrors NextStep, so every page reached by Next returns to the page it came from.
PageId PreviousPage(PageId from, const FlowState& state) {
  const RunMode mode = state.run_mode;
  switch (from) {
    case PageId::kAdmission:
      return IsInstallMode(mode) ? PageId::kWelcome : PageId::kNone;
    case PageId::kInstallMode:
      return mode == RunMode::Install ? PageId::kAdmission : PageId::kNone;
    case PageId::kModule:
      if (mode == RunMode::Install) return PageId::kInstallMode;
      if (mode == RunMode::Repair) return PageId::kRepair;
      return PageId::kNone;  // a compose packet opens with this page
    case PageId::kPath:
      if (mode == RunMode::OfflinePackageInstall) return PageId::kAdmission;
      if (mode != RunMode::Install) return PageId::kNone;
      // In Install mode, if the flag was set on the licence page, the mode page was never shown.
      // Otherwise, choice 2 returns to kInstallMode and choice 3 returns to the tree.
      if (state.mode_page_skipped) return PageId::kAdmission;
      return state.install_choice == kChoiceCustom ? PageId::kModule : PageId::kInstallMode;
    case PageId::kShowModule:
      switch (mode) {
        case RunMode::Install:
        case RunMode::OfflinePackageInstall:
          return PageId::kPath;
        case RunMode::Repair:
          // This follows the same choice that NextStep used on kRepair.
          return state.maintenance_choice == kMaintainAddRemove ? PageId::kModule
                                                                : PageId::kRepair;
        case RunMode::Resetup:
          return PageId::kReSetup;
        case RunMode::ComposePacketInstall:
          return PageId::kModule;
        default:
          return PageId::kNone;
      }
    case PageId::kOption:
      return PageId::kShowModule;
    case PageId::kWelcome:
    case PageId::kRepair:
    case PageId::kReSetup:
    case PageId::kInstall:
    case PageId::kFinish:
    case PageId::kNone:
      break;
  }
  return PageId::kNone;
}

}  // namespace wizard
