// CModuleDlg (template 132): the component tree and the information on the
// item under the mouse. The rules of the check boxes live in the session's
// ComposeTree; the page shows its states and forwards clicks to it.
#include "wizard/page_texts.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {

CModuleDlg::CModuleDlg(CMainInstall* frame)
    : CPage(frame, PageId::kModule, IDD_MODULE, {IDC_MODULE_HEADER},
            {IDC_MODULE_PREVIOUS, IDC_MODULE_NEXT, IDC_MODULE_ABORT}) {}

void CModuleDlg::OnInitDialog() {
  if (!tree_.Attach(hwnd(), IDC_MODULE_TREE)) {
    // Without its images the tree shows the items without check boxes;
    // the choice still comes from the model's states.
  }
  if (session()->run_mode() == RunMode::ComposePacketInstall) {
    EnableItem(IDC_MODULE_PREVIOUS, false);
  }
}

void CModuleDlg::Populate() {
  config::ComposeTree* model = session()->BuildTree();
  tree_.Fill(model, session()->items());
}

void CModuleDlg::OnShown() {
  if (session()->run_mode() == RunMode::ComposePacketInstall) {
    SetItemText(IDC_MODULE_HEADER, Text(kTextTreeHeaderUpdate));
    config::ComposeTree* model = session()->tree();
    EnableItem(IDC_MODULE_NEXT, model != nullptr && model->root() != config::kNoItem);
  }
}

void CModuleDlg::OnNext() {
  // The at-least-one message has no owner window: the frame is held off
  // while it shows, so that Next cannot be pressed again behind it.
  const BOOL was_disabled = EnableWindow(frame()->hwnd(), FALSE);
  const bool committed = session()->CommitTreeChoice();
  if (!was_disabled) EnableWindow(frame()->hwnd(), TRUE);
  if (!committed) return;  // its message was shown; the page stays
  CPage::OnNext();
}

void CModuleDlg::OnPrevious() {
  tree_.Clear();
  session()->DeleteTree();
  CPage::OnPrevious();
}

bool CModuleDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) {
  if (message == kMsgTreeHover) {
    ShowItemInformation(tree_.ModelItem(reinterpret_cast<HTREEITEM>(lparam)));
    *result = 0;
    return true;
  }
  if (message == kMsgTreeStateSet) {
    // The model already carried the click to parents and dependencies.
    tree_.RefreshStates();
    *result = 0;
    return true;
  }
  return false;
}

void CModuleDlg::ShowItemInformation(int item) {
  const std::vector<config::ComposeItem>& items = session()->items();
  if (item < 0 || static_cast<size_t>(item) >= items.size()) return;
  const config::ComposeItem& shown = items[item];
  ItemInfo info = ItemInformation(shown.title, shown.detail, shown.type, shown.size);
  // Set only what changed, so the panel does not flicker as the mouse moves.
  const std::pair<int, const std::wstring*> texts[] = {
      {IDC_MODULE_INFO, &info.title},
      {IDC_MODULE_DETAIL, &info.detail},
      {IDC_MODULE_SIZE, &info.size},
  };
  for (const auto& [control, text] : texts) {
    if (ItemText(control) != *text) SetItemText(control, *text);
  }
}

}  // namespace wizard
