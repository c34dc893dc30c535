// The wizard's pages: thin views over the session. Each reads its controls,
// asks the page logic and shows the answer.
#ifndef WIZARD_WIN32_PAGES_H_
#define WIZARD_WIN32_PAGES_H_

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/update_view.h"
#include "wizard/win32/page.h"
#include "wizard/win32/tree.h"

namespace wizard {

// Template 131.
class CWelcomeDlg : public CPage {
 public:
  explicit CWelcomeDlg(CMainInstall* frame);

 protected:
  void OnAbort() override;
};

// Template 129: the licence agreement and the optional scan before the install.
class CAdmissionDlg : public CPage {
 public:
  explicit CAdmissionDlg(CMainInstall* frame);

 protected:
  void OnInitDialog() override;
  void OnShown() override;
  void OnNext() override;
  bool OnCommand(int control_id, int notification) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;

 private:
  static DWORD WINAPI ScanWorker(void* context);
  void Scan();
  void GoOn();

  std::atomic<int> presses_{0};
  bool helpers_ran_ = false;  // the Windows 95 family's helpers, once per run
  bool scan_ran_ = false;
  bool scanning_ = false;     // the worker runs (UI thread only)
  HWND scan_box_ = nullptr;
  HWND mode_page_ = nullptr;  // the scanner's owner
};

// Template 138.
class CInstallModeDlg : public CPage {
 public:
  explicit CInstallModeDlg(CMainInstall* frame);

 protected:
  void OnInitDialog() override;
  bool OnCommand(int control_id, int notification) override;

 private:
  void Choose(int choice);
};

// Empty shell: the maintenance page (template 144) comes with maintenance.
class CRepairDlg : public CPage {
 public:
  explicit CRepairDlg(CMainInstall* frame);
};

// Template 132: the component tree and the information panel.
class CModuleDlg : public CPage {
 public:
  explicit CModuleDlg(CMainInstall* frame);

  // Shows the session's tree (after it was built); an absent tree leaves
  // the control empty.
  void Populate();

 protected:
  void OnInitDialog() override;
  void OnShown() override;
  void OnNext() override;
  void OnPrevious() override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;

 private:
  void ShowItemInformation(int item);

  CTree tree_;
};

// Template 134.
class CPathDlg : public CPage {
 public:
  explicit CPathDlg(CMainInstall* frame);

 protected:
  void OnShown() override;
  void OnNext() override;
  bool OnCommand(int control_id, int notification) override;

 private:
  void UpdateFreeSpace();
  void BrowseInstallPath();
  void BrowseBackupPath();

  bool defaults_filled_ = false;
  std::wstring install_path_;
  std::wstring backup_path_;
};

// Empty shell: the offline-installer page (template 151) comes with the
// offline builder.
class CReSetupDlg : public CPage {
 public:
  explicit CReSetupDlg(CMainInstall* frame);
};

// Template 133: the summary before the engine runs.
class CShowModuleDlg : public CPage {
 public:
  explicit CShowModuleDlg(CMainInstall* frame);

 protected:
  void OnShown() override;
  void OnNext() override;
};

// Template 155: one check box per install option.
class COptionDlg : public CPage {
 public:
  explicit COptionDlg(CMainInstall* frame);

  // Makes the check boxes from the session's options (once).
  void CreateBoxes();
  // Writes each box's state back into its option record.
  void ReadBoxes();

 private:
  std::vector<HWND> boxes_;
};

// Template 135: the progress page, the engine's view. The remove and the
// install run each on a worker of their own, the next started only by the
// message the previous one posted. The engine's result and restart answer
// are kept by the session, which passes the engine's calls on to this view.
class CInstallDlg : public CPage, public engine::IUpdateView {
 public:
  explicit CInstallDlg(CMainInstall* frame);

  // engine::IUpdateView, called on the worker thread.
  void StepProgress(int amount) override;
  void SetProgressRange(short low, short high) override;
  int GetProgressPos() override;
  int SetProgressPos(int position) override;
  void ShowStatus(int code) override;
  void ShowFileAction(int action, const wchar_t* path) override;
  void ShowWaitStatus() override;
  void ShowFileStatus(const wchar_t* path) override;
  intptr_t GetWindow() override;

 protected:
  void OnInitDialog() override;
  void OnShown() override;
  void OnCloseBox() override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;

 private:
  static DWORD WINAPI RemoveWorker(void* context);
  static DWORD WINAPI InstallWorker(void* context);
  bool StartWorker(LPTHREAD_START_ROUTINE worker);
  // Posts a worker's end to the page; retried, as the page waits for it.
  void PostDone(UINT message, int result);
  // A text read on the UI thread before the workers start.
  std::wstring WorkerText(uint32_t id) const;
  void SetStatus(const std::wstring& text);

  HWND progress_ = nullptr;
  HWND status_ = nullptr;
  std::atomic<bool> installing_{false};
  std::atomic<bool> removing_{false};
  std::atomic<bool> install_needed_{false};
  bool remove_needed_ = false;
  std::map<uint32_t, std::wstring> worker_texts_;
};

// Template 136.
class CFinishDlg : public CPage {
 public:
  explicit CFinishDlg(CMainInstall* frame);

  void OnCloseBox() override;

 protected:
  void OnShown() override;
  bool OnCommand(int control_id, int notification) override;

 private:
  void OnFinish();
};

}  // namespace wizard

#endif  // WIZARD_WIN32_PAGES_H_
