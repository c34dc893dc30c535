// CInstallModeDlg (template 138): recommended, minimum or custom.
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {

CInstallModeDlg::CInstallModeDlg(CMainInstall* frame)
    : CPage(frame, PageId::kInstallMode, IDD_INSTALL_MODE, {IDC_MODE_HEADER},
            {IDC_MODE_PREVIOUS, IDC_MODE_NEXT, IDC_MODE_ABORT}) {}

void CInstallModeDlg::OnInitDialog() {
  // CheckRadioButton checks IDC_MODE_DEFAULT and clears every other button whose id lies between
  // IDC_MODE_DEFAULT and IDC_MODE_CUSTOM, so the minimum button's id must fall in that range.
  // Choose then makes the flow match the checked button.
  CheckRadioButton(hwnd(), IDC_MODE_DEFAULT, IDC_MODE_CUSTOM, IDC_MODE_DEFAULT);
  Choose(kChoiceRecommended);
}

void CInstallModeDlg::Choose(int choice) {
  // The frame's Next passes this flow to NextStep, so this choice decides which page follows.
  session()->flow().install_choice = choice;
  // The text id is kTextModeExplainFirst plus the choice's offset from kChoiceRecommended, so the
  // explanation texts must be consecutive in choice order; kChoiceRecommended gives
  // kTextModeExplainFirst itself.
  SetItemText(IDC_MODE_EXPLAIN,
              Text(kTextModeExplainFirst + static_cast<uint32_t>(choice - kChoiceRecommended)));
}

bool CInstallModeDlg::OnCommand(int control_id, int notification) {
  // Returning false for anything but a click leaves other notifications unhandled.
  if (notification != BN_CLICKED) return false;
  switch (control_id) {
    case IDC_MODE_DEFAULT:
      Choose(kChoiceRecommended);
      return true;
    case IDC_MODE_MINIMUM:
      Choose(kChoiceMinimum);
      return true;
    case IDC_MODE_CUSTOM:
      Choose(kChoiceCustom);
      return true;
  }
  return false;
}

}  // namespace wizard
