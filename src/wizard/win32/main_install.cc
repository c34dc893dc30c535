#include "wizard/win32/main_install.h"

#include <windows.h>
#include <commctrl.h>

#include "wizard/page_texts.h"
#include "wizard/win32/page.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"
#include "wizard/wizard_window.h"

namespace wizard {

CMainInstall::CMainInstall(WizardSession* session, IWindowStyle* style)
    : session_(session), style_(style) {}

CMainInstall::~CMainInstall() {
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

bool CMainInstall::RunModal() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS};
  if (!InitCommonControlsEx(&controls)) {
    // The classes may still be there from an earlier start; the pages that
    // need them fail to be made otherwise, which ends the wizard below.
  }
  INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FRAME), nullptr,
                                  &CMainInstall::DialogProc, reinterpret_cast<LPARAM>(this));
  return shown != -1 && shown != 0;
}

CPage* CMainInstall::page(PageId id) const {
  int index = static_cast<int>(id);
  if (index <= 0 || index > kPageCount) return nullptr;
  return pages_[index].get();
}

CModuleDlg* CMainInstall::module_page() const {
  return static_cast<CModuleDlg*>(page(PageId::kModule));
}

COptionDlg* CMainInstall::option_page() const {
  return static_cast<COptionDlg*>(page(PageId::kOption));
}

CPage* CMainInstall::VisiblePage() const {
  for (const auto& candidate : pages_) {
    if (candidate != nullptr && IsWindowVisible(candidate->hwnd())) return candidate.get();
  }
  return nullptr;
}

void CMainInstall::Next(CPage* from) { Go(NextStep(from->id(), &session_->flow()), from); }

void CMainInstall::Go(const Step& step, CPage* from) {
  if (step.target == PageId::kNone) return;
  if (step.selection_kind != 0 && !session_->SetSelectionKind(step.selection_kind)) {
    // The first product could not be loaded: the pages show no components,
    // as the product's descriptions give none.
  }
  if (step.build_tree) module_page()->Populate();
  ShowPage(from, step.target);
}

void CMainInstall::Previous(CPage* from) {
  PageId target = PreviousPage(from->id(), session_->flow());
  if (target != PageId::kNone) ShowPage(from, target);
}

void CMainInstall::ShowPage(CPage* from, PageId to) {
  CPage* target = page(to);
  if (target == nullptr) return;
  if (from != nullptr) from->Hide();
  target->ShowCentred();
}

void CMainInstall::Abort() {
  session_->Abort();
  End();
}

void CMainInstall::End() {
  if (ended_) return;
  ended_ = true;
  if (!EndDialog(hwnd_, IDOK)) PostQuitMessage(0);  // the loop must end either way
}

INT_PTR CALLBACK CMainInstall::DialogProc(HWND dialog, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CMainInstall*>(lparam);
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    self->hwnd_ = dialog;
    if (!self->OnCreate()) {
      self->session_->Abort();
      EndDialog(dialog, -1);
    }
    return TRUE;
  }
  auto* self = reinterpret_cast<CMainInstall*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->HandleMessage(message, wparam, lparam);
}

bool CMainInstall::OnCreate() {
  if (style_ != nullptr && !style_->Attach(hwnd_, kStyleFrame)) {
    // The frame keeps its own painting; the pages are handed over anyway.
  }
  pages_[static_cast<int>(PageId::kWelcome)] = std::make_unique<CWelcomeDlg>(this);
  pages_[static_cast<int>(PageId::kAdmission)] = std::make_unique<CAdmissionDlg>(this);
  pages_[static_cast<int>(PageId::kInstallMode)] = std::make_unique<CInstallModeDlg>(this);
  pages_[static_cast<int>(PageId::kRepair)] = std::make_unique<CRepairDlg>(this);
  pages_[static_cast<int>(PageId::kModule)] = std::make_unique<CModuleDlg>(this);
  pages_[static_cast<int>(PageId::kPath)] = std::make_unique<CPathDlg>(this);
  pages_[static_cast<int>(PageId::kReSetup)] = std::make_unique<CReSetupDlg>(this);
  pages_[static_cast<int>(PageId::kShowModule)] = std::make_unique<CShowModuleDlg>(this);
  pages_[static_cast<int>(PageId::kOption)] = std::make_unique<COptionDlg>(this);
  pages_[static_cast<int>(PageId::kInstall)] = std::make_unique<CInstallDlg>(this);
  pages_[static_cast<int>(PageId::kFinish)] = std::make_unique<CFinishDlg>(this);
  // Made in the table's order: the pages' windows keep that Z order.
  for (int index = 1; index <= kPageCount; ++index) {
    if (!pages_[index]->Create(hwnd_)) return false;
  }

  HINSTANCE module = GetModuleHandleW(nullptr);
  big_icon_ = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_SETUP), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXICON),
                                            GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  small_icon_ = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_SETUP), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  // A missing icon leaves the system's: nothing else depends on it.
  if (big_icon_ != nullptr) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  }
  if (small_icon_ != nullptr) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
  }

  FillWindowTexts(hwnd_, kTextFrameTitle, *session_);
  // The first page once the frame shows.
  if (!PostMessageW(hwnd_, kMsgShowFirst, 0, 0)) return false;
  return true;
}

INT_PTR CMainInstall::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgShowFirst: {
      Step first = FirstStep(session_->run_mode());
      if (first.target == PageId::kNone) {
        // A run mode without pages: the wizard is left at once.
        Abort();
        return TRUE;
      }
      Go(first, nullptr);
      return TRUE;
    }
    case WM_CLOSE: {
      CPage* current = VisiblePage();
      if (current != nullptr) {
        current->OnCloseBox();
      } else {
        Abort();
      }
      return TRUE;
    }
    case WM_COMMAND:
      // Enter and Escape reach the frame, whose controls the pages are.
      // Enter presses the page's button as a dialog's default button does;
      // Escape does nothing, as Abort asks no confirmation.
      if (LOWORD(wparam) == IDOK) {
        CPage* current = VisiblePage();
        if (current != nullptr) current->OnEnterKey();
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) return TRUE;
      // Enter on a page's default button comes to the frame as that
      // button's click; the page it belongs to handles it.
      if (lparam != 0) {
        HWND owner_page = GetParent(reinterpret_cast<HWND>(lparam));
        for (const auto& candidate : pages_) {
          if (candidate != nullptr && candidate->hwnd() == owner_page) {
            SendMessageW(owner_page, WM_COMMAND, wparam, lparam);
            return TRUE;
          }
        }
      }
      return FALSE;
  }
  return FALSE;
}

void RunWizardWindow(WizardSession* session, void* skin_style) {
  auto* style = static_cast<IWindowStyle*>(skin_style);
  // A library made for another interface paints nothing here.
  if (style != nullptr && style->GetVersion() != WINDOW_STYLE_VERSION) style = nullptr;
  CMainInstall frame(session, style);
  if (!frame.RunModal() && !session->outcome().finished) session->Abort();
}

}  // namespace wizard
