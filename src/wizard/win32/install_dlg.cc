// CInstallDlg (template 135): the progress page and the engine's view. The
// remove and the install each run on a worker thread of their own; a worker
// posts its end to the page and the page starts what comes next, so the two
// never overlap and the page never waits for a worker.
#include <windows.h>
#include <commctrl.h>

#include "wizard/page_texts.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {
namespace {

// The texts the engine's calls show; read on the UI thread before a worker
// starts, so the workers never read the language table.
constexpr uint32_t kWorkerTextIds[] = {13551, 13552, 13553, 13554, 13555, 13556, 15143, 15144};
constexpr uint32_t kTextFileAction = 13553;
constexpr uint32_t kTextFileStatus = 13554;

}  // namespace

CInstallDlg::CInstallDlg(CMainInstall* frame)
    : CPage(frame, PageId::kInstall, IDD_INSTALL, {IDC_INSTALL_TITLE},
            {IDC_INSTALL_PREVIOUS, IDC_INSTALL_NEXT, IDC_INSTALL_ABORT}) {}

void CInstallDlg::OnInitDialog() {
  progress_ = Item(IDC_INSTALL_PROGRESS);
  status_ = Item(IDC_INSTALL_STATUS);
  SendMessageW(progress_, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendMessageW(progress_, PBM_SETPOS, 1, 0);
}

// The work cannot be cancelled or left.
void CInstallDlg::OnCloseBox() {}

void CInstallDlg::OnShown() {
  SetFocus(hwnd());
  WizardSession* run = session();
  ProgressTexts header = ProgressHeader(run->run_mode(), run->flow().maintenance_choice);
  if (header.title != 0) {
    std::wstring title = Text(header.title);
    if (!title.empty()) SetItemText(IDC_INSTALL_TITLE, title);
  }
  if (header.status != 0) SetStatus(Text(header.status));
  if (header.start_build) {
    // The offline installer's build comes with the offline builder; its
    // page never leads here yet.
    return;
  }
  for (uint32_t id : kWorkerTextIds) worker_texts_[id] = Text(id);

  // The option page's boxes reach the install run.
  frame()->option_page()->ReadBoxes();
  run->CommitOptions();

  install_needed_ = !run->InstallList().empty();
  remove_needed_ =
      run->flow().maintenance_choice == kMaintainUninstall || !run->RemoveList().empty();
  UINT first = remove_needed_ ? kMsgStartRemove
               : install_needed_ ? kMsgStartInstall
                                 : kMsgWorkDone;
  if (!PostMessageW(hwnd(), first, 0, 0)) {
    // The queue refused the message: go to the finish page now rather than
    // stay here for a message that never comes.
    frame()->ShowPage(this, PageId::kFinish);
  }
}

bool CInstallDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) {
  *result = 0;
  switch (message) {
    case kMsgStartInstall:
      installing_ = true;
      removing_ = false;
      if (!StartWorker(&CInstallDlg::InstallWorker)) {
        // No worker, no install: the run fails with the system's reason.
        session()->set_result_code(static_cast<int>(GetLastError()));
        PostDone(kMsgInstallDone, session()->outcome().result_code);
      }
      return true;
    case kMsgStartRemove:
      removing_ = true;
      installing_ = false;
      if (!StartWorker(&CInstallDlg::RemoveWorker)) {
        session()->set_result_code(static_cast<int>(GetLastError()));
        PostDone(kMsgRemoveDone, session()->outcome().result_code);
      }
      return true;
    case kMsgRemoveDone:
      if (install_needed_) {
        PostDone(kMsgStartInstall, 0);
      } else {
        PostDone(kMsgWorkDone, 0);
      }
      return true;
    case kMsgInstallDone:
      PostDone(kMsgWorkDone, 0);
      return true;
    case kMsgWorkDone:
      installing_ = false;
      removing_ = false;
      frame()->ShowPage(this, PageId::kFinish);
      return true;
  }
  return false;
}

bool CInstallDlg::StartWorker(LPTHREAD_START_ROUTINE worker) {
  HANDLE thread = CreateThread(nullptr, 0, worker, this, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);  // the worker reports by its message, never by its handle
  return true;
}

void CInstallDlg::PostDone(UINT message, int result) {
  // The page moves on only by this message, so a full queue is waited out.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (PostMessageW(hwnd(), message, 0, static_cast<LPARAM>(result))) return;
    Sleep(100);
  }
}

DWORD WINAPI CInstallDlg::RemoveWorker(void* context) {
  auto* self = static_cast<CInstallDlg*>(context);
  // The session initialises COM on this thread and keeps the result.
  const int result = self->session()->RunRemove(self);
  self->PostDone(kMsgRemoveDone, result);
  return 0;
}

DWORD WINAPI CInstallDlg::InstallWorker(void* context) {
  auto* self = static_cast<CInstallDlg*>(context);
  self->install_needed_ = false;
  const int result = self->session()->RunInstall(self);
  self->PostDone(kMsgInstallDone, result);
  return 0;
}

std::wstring CInstallDlg::WorkerText(uint32_t id) const {
  auto found = worker_texts_.find(id);
  return found != worker_texts_.end() ? found->second : std::wstring();
}

void CInstallDlg::SetStatus(const std::wstring& text) {
  SendMessageW(status_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The engine's view: every call comes on the worker and reaches the page's
// controls by SendMessageW.
void CInstallDlg::StepProgress(int amount) {
  SendMessageW(progress_, PBM_SETSTEP, static_cast<WPARAM>(amount), 0);
  SendMessageW(progress_, PBM_STEPIT, 0, 0);
}

void CInstallDlg::SetProgressRange(short low, short high) {
  SendMessageW(progress_, PBM_SETRANGE32, static_cast<WPARAM>(static_cast<int>(low)),
               static_cast<LPARAM>(static_cast<int>(high)));
}

int CInstallDlg::GetProgressPos() {
  return static_cast<int>(SendMessageW(progress_, PBM_GETPOS, 0, 0));
}

int CInstallDlg::SetProgressPos(int position) {
  SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  return 1;
}

void CInstallDlg::ShowStatus(int code) {
  uint32_t id = StatusTextForCode(code, installing_);
  if (id != 0) SetStatus(WorkerText(id));
}

void CInstallDlg::ShowFileAction(int action, const wchar_t* path) {
  SetStatus(FileStatusText(WorkerText(kTextFileAction), path != nullptr ? path : L""));
}

void CInstallDlg::ShowWaitStatus() {
  uint32_t id = WaitStatusText(removing_, installing_);
  if (id != 0) SetStatus(WorkerText(id));
}

void CInstallDlg::ShowFileStatus(const wchar_t* path) {
  if (!removing_) return;
  SetStatus(FileStatusText(WorkerText(kTextFileStatus), path != nullptr ? path : L""));
}

intptr_t CInstallDlg::GetWindow() { return reinterpret_cast<intptr_t>(hwnd()); }

}  // namespace wizard
