// CProgressDlg, the decompress dialog (template 137): a text and a progress
// bar over the worker thread that unpacks the setup bundle.
#include <windows.h>
#include <commctrl.h>

#include "app/unpack_stage.h"
#include "app/win32/decompress_ids.h"

namespace app {
namespace {

class CProgressDlg {
 public:
  CProgressDlg(const std::wstring& message,
               const std::function<void(const package::BundleProgress&)>& work)
      : message_(message), work_(work) {}

  void DoModal() {
    INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DECOMPRESS),
                                    nullptr, &CProgressDlg::DialogProc,
                                    reinterpret_cast<LPARAM>(this));
    if (shown == -1 && thread_ == nullptr) {
      // No window could be made: the unpack still has to happen.
      work_(package::BundleProgress());
      return;
    }
    // The dialog may close (Cancel) before the worker is done; the start-up
    // goes on only when the work folder is complete.
    if (thread_ != nullptr) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
  }

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      reinterpret_cast<CProgressDlg*>(lparam)->OnInitDialog(dialog);
      return TRUE;
    }
    auto* self = reinterpret_cast<CProgressDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    switch (message) {
      case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
      case WM_COMMAND:
        if (LOWORD(wparam) == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        break;
    }
    return FALSE;
  }

  void OnInitDialog(HWND dialog) {
    dialog_ = dialog;
    progress_bar_ = GetDlgItem(dialog, IDC_DECOMPRESS_PROGRESS);
    SetDlgItemTextW(dialog, IDC_DECOMPRESS_TEXT, message_.c_str());
    thread_ = CreateThread(nullptr, 0, &CProgressDlg::Worker, this, 0, nullptr);
    if (thread_ == nullptr) PostMessageW(dialog, WM_CLOSE, 0, 0);
  }

  static DWORD WINAPI Worker(void* context) {
    auto* self = static_cast<CProgressDlg*>(context);
    self->work_([self](int done, int total, int) { self->OnProgress(done, total); });
    // Also when the unpack failed before its last file: the dialog must not
    // wait for a progress report that never comes.
    PostMessageW(self->dialog_, WM_CLOSE, 0, 0);
    return 0;
  }

  void OnProgress(int done, int total) {
    SendMessageW(progress_bar_, PBM_SETRANGE, 0, MAKELPARAM(0, total));
    SendMessageW(progress_bar_, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    if (done == total) PostMessageW(dialog_, WM_CLOSE, 0, 0);
  }

  std::wstring message_;
  std::function<void(const package::BundleProgress&)> work_;
  HWND dialog_ = nullptr;
  HWND progress_bar_ = nullptr;
  HANDLE thread_ = nullptr;
};

}  // namespace

void RunDecompressDialog(const std::wstring& message,
                         const std::function<void(const package::BundleProgress&)>& work) {
  CProgressDlg dialog(message, work);
  dialog.DoModal();
}

}  // namespace app
