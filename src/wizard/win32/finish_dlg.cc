// CFinishDlg (template 136): the run's result, the restart choice, and the
// end of the wizard.
#include "base/setup_log.h"
#include "wizard/page_texts.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {

CFinishDlg::CFinishDlg(CMainInstall* frame)
    : CPage(frame, PageId::kFinish, IDD_FINISH, {IDC_FINISH_TITLE}, {}) {}

// The title is replaced only when the view names one and its text exists. Both restart buttons are
// shown with reboot-now checked, or hidden with it unchecked.
void CFinishDlg::OnShown() {
  HWND button = Item(IDC_FINISH_BUTTON);
  if (button != nullptr) SetFocus(button);
  WizardSession* run = session();
  const WizardOutcome& outcome = run->outcome();
  FinishView view = ComposeFinish(run->run_mode(), run->flow().maintenance_choice,
                                  outcome.result_code, outcome.restart_needed, run->texts());
  if (view.title != 0) {
    std::wstring title = Text(view.title);
    if (!title.empty()) SetItemText(IDC_FINISH_TITLE, title);
  }
  int show = view.show_restart_choice ? SW_SHOW : SW_HIDE;
  ShowItem(IDC_FINISH_REBOOT_NOW, show);
  ShowItem(IDC_FINISH_REBOOT_LATER, show);
  CheckDlgButton(hwnd(), IDC_FINISH_REBOOT_NOW,
                 view.show_restart_choice ? BST_CHECKED : BST_UNCHECKED);
  // A result text exists only after a failure, so only then is it shown and written to the setup
  // log.
  if (!view.result_text.empty()) {
    SetItemText(IDC_FINISH_RESULT, view.result_text);
    if (base::WriteSetupLog(nullptr, L"错误 %ls", view.result_text.c_str()) == 0) {
      // The log cannot be opened; the page still shows the result.
    }
  }
}

bool CFinishDlg::OnCommand(int control_id, int notification) {
  // Only a click on the finish button ends the wizard here; other commands return unhandled.
  if (control_id != IDC_FINISH_BUTTON || notification != BN_CLICKED) return false;
  OnFinish();
  return true;
}

// The close box ends the wizard the same way as the finish button.
void CFinishDlg::OnCloseBox() { OnFinish(); }

void CFinishDlg::OnFinish() {
  WizardSession* run = session();
  const WizardOutcome& outcome = run->outcome();
  // The exit status comes from the outcome and the radio buttons' state at this moment. The
  // session takes it before the frame ends.
  ExitStatus status = FinishExitStatus(
      outcome.result_code, outcome.restart_needed,
      IsDlgButtonChecked(hwnd(), IDC_FINISH_REBOOT_NOW) == BST_CHECKED,
      IsDlgButtonChecked(hwnd(), IDC_FINISH_REBOOT_LATER) == BST_CHECKED, outcome.exit_status);
  run->Finish(status);
  frame()->End();
}

}  // namespace wizard
