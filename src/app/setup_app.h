// The setup application: one run from process start to process end.
#ifndef APP_SETUP_APP_H_
#define APP_SETUP_APP_H_

#include <cstdint>
#include <string>

#include "app/run_mode.h"
#include "app/setup_stages.h"
#include "platform/sync.h"
#include "platform/ui.h"

namespace app {

// Name of the mutex that keeps a second setup out for the whole run.
inline constexpr wchar_t kSetupMutexName[] = L"SETUPZEBO";
// Global atom that marks a restart still pending after a "restart later".
inline constexpr wchar_t kPendingRestartAtom[] = L"ZRUNINSTALL";
// Environment value that shortens the pause before the process ends (tests).
inline constexpr wchar_t kExitPauseVariable[] = L"SETUP_EXIT_PAUSE_MS";
inline constexpr uint32_t kDefaultExitPauseMs = 10000;

class CSetupApp {
 public:
  // Process start: ExitStatus 1, the setup log path, the start-up detections.
  explicit CSetupApp(SetupStages* stages);
  CSetupApp(const CSetupApp&) = delete;
  CSetupApp& operator=(const CSetupApp&) = delete;

  // The whole run up to the exit: rights, single instance, pre-flight, the
  // wizard. Always returns false, so that ExitInstance follows.
  bool InitInstance(const std::wstring& command_tail);
  // Clean-up and exit actions; returns the process exit code (exit_code.h).
  int ExitInstance();

  // Parses the command line, makes the work folder and dispatches by run
  // mode. True when the run goes on to the wizard.
  bool PreFlight(const std::wstring& command_tail);

  RunMode run_mode() const { return run_mode_; }
  const std::wstring& argument() const { return argument_; }
  const std::wstring& work_folder() const { return work_folder_; }
  const std::wstring& own_path() const { return own_path_; }
  bool package_attached() const { return package_attached_; }
  ExitStatus exit_status() const { return exit_status_; }
  int result_code() const { return result_code_; }
  void set_exit_status(ExitStatus status) { exit_status_ = status; }
  void set_result_code(int code) { result_code_ = code; }
  void set_download_site(bool on) { download_site_ = on; }

 private:
  bool HasAdminRights();
  bool TakeSingleInstanceMutex();
  bool RestartIsPending();
  bool DispatchInstall();
  bool DispatchRepair();
  bool DispatchSilentInstall();
  bool DispatchSilentUninstall();
  bool DispatchResetup();
  bool DispatchBuildPackage();
  // PrepareProducts of the stages; notes a refusal.
  bool Prepared(const std::wstring& products, int* run_result);
  // A silent run did its job: its result, and whether the engine asked for a restart.
  void RunDone(int result);
  int ExitCode() const;
  void RunExitAction();
  void ShowResultBalloon();
  uint32_t ExitPauseMs() const;

  SetupStages* stages_;
  RunMode run_mode_ = RunMode::Install;
  std::wstring argument_;
  std::wstring work_folder_;
  std::wstring own_path_;
  bool package_attached_ = false;
  ExitStatus exit_status_ = ExitStatus::NothingToDo;
  int result_code_ = 0;
  bool download_site_ = false;
  // How the run ended, for the exit code.
  bool restarted_itself_ = false;
  bool busy_ = false;
  bool wizard_ran_ = false;
  bool wizard_finished_ = false;  // the finish page ended the wizard
  bool refused_ = false;
  bool completed_ = false;
  bool restart_needed_ = false;
  bool restart_started_ = false;
  platform::NamedMutex mutex_;
  platform::MessageHook hook_;
};

}  // namespace app

#endif  // APP_SETUP_APP_H_
