// CAdmissionDlg (template 129): the licence agreement, and on the first Next
// the optional scan of the system before the install. The scan runs on a
// worker thread that tells the page it is done by a posted message; the page
// then goes on, so the wizard keeps answering while the scanner runs.
#include <cstdint>
#include <string>

#include "base/format.h"
#include "package/setup_package.h"
#include "platform/system.h"
#include "wizard/page_texts.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {
namespace {

// The edit is filled once: a shown text reaches this length.
constexpr int kFilledAgreementLength = 1024;
constexpr DWORD kComUpdateWaitMs = 5000;
constexpr DWORD kAgentWaitMs = 3000;

// Starts `command_line` in `folder` (empty: the setup's own) and waits up to
// `wait_ms`. A failed start is ignored by the callers: the wizard goes on.
bool RunAndWait(const std::wstring& command_line, const std::wstring& folder, DWORD wait_ms) {
  std::wstring line = command_line;  // CreateProcessW may write into it
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return false;
  }
  DWORD waited = WaitForSingleObject(process.hProcess, wait_ms);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return waited == WAIT_OBJECT_0;
}

std::wstring BuiltInAgreement() {
  const wchar_t* text = nullptr;
  int length = LoadStringW(GetModuleHandleW(nullptr), IDS_AGREEMENT,
                           reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return std::wstring();
  return std::wstring(text, static_cast<size_t>(length));
}

}  // namespace

CAdmissionDlg::CAdmissionDlg(CMainInstall* frame)
    : CPage(frame, PageId::kAdmission, IDD_ADMISSION, {IDC_AGREE_HEADER},
            {IDC_AGREE_PREVIOUS, IDC_AGREE_NEXT, IDC_AGREE_ABORT}) {}

void CAdmissionDlg::OnInitDialog() {
  scan_box_ = Item(IDC_AGREE_SCAN);
  CheckRadioButton(hwnd(), IDC_AGREE_YES, IDC_AGREE_NO, IDC_AGREE_NO);
  EnableItem(IDC_AGREE_NEXT, false);
  EnableItem(IDC_AGREE_SCAN, false);
}

void CAdmissionDlg::OnShown() {
  HWND edit = Item(IDC_AGREE_TEXT);
  if (edit != nullptr && GetWindowTextLengthW(edit) < kFilledAgreementLength) {
    SetItemText(IDC_AGREE_TEXT, AgreementText(session()->texts(), BuiltInAgreement()));
    SetFocus(edit);
  }
  if (session()->MainInt(L"nFrontScan") != 0) ShowItem(IDC_AGREE_SCAN, SW_HIDE);
}

bool CAdmissionDlg::OnCommand(int control_id, int notification) {
  if (notification != BN_CLICKED) return false;
  if (control_id == IDC_AGREE_YES || control_id == IDC_AGREE_NO) {
    bool agreed = control_id == IDC_AGREE_YES;
    EnableItem(IDC_AGREE_NEXT, agreed && !scanning_);
    EnableItem(IDC_AGREE_SCAN, agreed);
    return true;
  }
  return false;
}

void CAdmissionDlg::OnNext() {
  if (scanning_) return;
  if (presses_.load() != 0) {
    GoOn();
    return;
  }
  CPage* mode_page = frame()->page(PageId::kInstallMode);
  mode_page_ = mode_page != nullptr ? mode_page->hwnd() : nullptr;
  scanning_ = true;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  EnableItem(IDC_AGREE_ABORT, false);
  // Nothing may leave the page while the worker runs: a second Next would
  // go on while the scanner runs, Previous would lead to the welcome page's
  // Abort, which ends the wizard under the worker.
  EnableItem(IDC_AGREE_NEXT, false);
  EnableItem(IDC_AGREE_PREVIOUS, false);
  HANDLE thread = CreateThread(nullptr, 0, &CAdmissionDlg::ScanWorker, this, 0, nullptr);
  if (thread == nullptr) {
    // Without a worker there is no scan; the wizard goes on.
    ++presses_;
    GoOn();
    return;
  }
  CloseHandle(thread);  // the worker reports by its message, never by its handle
}

DWORD WINAPI CAdmissionDlg::ScanWorker(void* context) {
  static_cast<CAdmissionDlg*>(context)->Scan();
  return 0;
}

// On the worker thread: only messages to the page's windows.
void CAdmissionDlg::Scan() {
  ++presses_;
  const std::wstring& work_folder = package::TheSetupPackage().work_folder();
  if (!platform::IsNtFamily() && !helpers_ran_) {
    helpers_ran_ = true;
    std::wstring com_update = work_folder + L"50ComUpd.exe";
    std::wstring agent = work_folder + L"msagent.exe";
    // Failed or slow helpers do not hold the wizard up.
    if (!RunAndWait(base::FormatW(L"\"%ls\" /Q /R:N", com_update.c_str()), std::wstring(),
                    kComUpdateWaitMs)) {
      // Ignored: the wizard goes on without it.
    }
    if (!RunAndWait(base::FormatW(L"\"%ls\" /Q /R:N", agent.c_str()), std::wstring(),
                    kAgentWaitMs)) {
      // Ignored, as above.
    }
  }
  if (SendMessageW(scan_box_, BM_GETCHECK, 0, 0) == BST_CHECKED && !scan_ran_) {
    scan_ran_ = true;
    if (!package::TheSetupPackage().ExtractComposeGroup(L"kernel,zrscan")) {
      // No package open: the scanner is not there and its start fails below.
    }
    std::wstring scanner = work_folder + L"ZRScanSys.exe";
    std::wstring line =
        base::FormatW(L"\"%ls\" /Owner:%x /scansys", scanner.c_str(),
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(mode_page_)));
    // The scan takes as long as it takes; the wizard goes on after it, or
    // at once when the scanner cannot start.
    if (!RunAndWait(line, work_folder, INFINITE)) {
      // Ignored: the wizard goes on without the scan.
    }
  }
  // The page goes on by this message; without it the page would wait, so
  // it is tried again while the queue is full.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (PostMessageW(hwnd(), kMsgScanDone, 0, 0)) return;
    Sleep(100);
  }
}

bool CAdmissionDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) {
  if (message == kMsgScanDone) {
    GoOn();
    *result = 0;
    return true;
  }
  if (message == WM_SETCURSOR && scanning_) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    *result = TRUE;
    return true;
  }
  return false;
}

void CAdmissionDlg::GoOn() {
  scanning_ = false;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  EnableItem(IDC_AGREE_ABORT, true);
  EnableItem(IDC_AGREE_PREVIOUS, true);
  EnableItem(IDC_AGREE_NEXT, IsDlgButtonChecked(hwnd(), IDC_AGREE_YES) == BST_CHECKED);
  frame()->Next(this);
}

}  // namespace wizard
