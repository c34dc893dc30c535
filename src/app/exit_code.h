// The process exit code of a run, in the codes that deployment tools already
// understand (those of the system's own installer service). The detailed
// result code stays in the setup log.
#ifndef APP_EXIT_CODE_H_
#define APP_EXIT_CODE_H_

#include "app/run_mode.h"

namespace app {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRestartNeeded = 3010;   // done; a restart is still needed
inline constexpr int kExitRestartStarted = 1641;  // done; the restart was started
inline constexpr int kExitSetupBusy = 1618;       // another setup holds the mutex
inline constexpr int kExitRefused = 1602;         // refused or cancelled
inline constexpr int kExitFailed = 1603;          // any other failure

// How a run ended, as the exit code needs it.
struct RunEnd {
  bool busy = false;       // the single-instance mutex was held by another setup
  bool refused = false;    // a check, a conflict, the user's No or Abort
  bool completed = false;  // the run's job was done (whatever its result)
  ExitStatus status = ExitStatus::NothingToDo;
  int result = 0;  // the engine's result code
  bool restart_needed = false;
  bool restart_started = false;
};

int DeploymentExitCode(const RunEnd& end);

}  // namespace app

#endif  // APP_EXIT_CODE_H_
