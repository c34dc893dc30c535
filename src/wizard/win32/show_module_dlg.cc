// CShowModuleDlg (template 133): what the run is about to do, before the
// engine starts.
#include "wizard/summary.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {

CShowModuleDlg::CShowModuleDlg(CMainInstall* frame)
    : CPage(frame, PageId::kShowModule, IDD_SHOW_MODULE, {IDC_SUMMARY_HEADER},
            {IDC_SUMMARY_PREVIOUS, IDC_SUMMARY_NEXT, IDC_SUMMARY_ABORT}) {}

void CShowModuleDlg::OnShown() {
  WizardSession* run = session();
  Summary summary = BuildSummary(run->run_mode(), run->flow().maintenance_choice, run->items(),
                                 run->install_path(), std::wstring(), run->texts());
  if (summary.header != 0) {
    std::wstring header = Text(summary.header);
    if (!header.empty()) SetItemText(IDC_SUMMARY_HEADER, header);
  }
  SetItemText(IDC_SUMMARY_TEXT, summary.text);
  HWND next = Item(IDC_SUMMARY_NEXT);
  if (next != nullptr) SetFocus(next);
}

void CShowModuleDlg::OnNext() {
  // The options are loaded on the first pass; the option page makes its
  // boxes from them then.
  if (session()->LoadOptionsOnce()) frame()->option_page()->CreateBoxes();
  CPage::OnNext();
}

}  // namespace wizard
