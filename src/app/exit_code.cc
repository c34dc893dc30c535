/*
 * Maps how a run ended onto a deployment exit code, in fixed priority: busy first, then refused or
 * cancelled, then failed or unfinished, and only then the restart state.
 */
#include "app/exit_code.h"

#include "engine/engine_results.h"

namespace app {

int DeploymentExitCode(const RunEnd& end) {
  if (end.busy) return kExitSetupBusy;
  if (end.refused || end.result == engine::kCoreCancelled) return kExitRefused;
  if (end.result != 0 || !end.completed) return kExitFailed;
  switch (end.status) {
    case ExitStatus::RestartNow:
      return end.restart_started ? kExitRestartStarted : kExitRestartNeeded;
    case ExitStatus::RestartLater:
      return kExitRestartNeeded;
    default:
      // A Finished or NothingToDo end still gives 3010 when a restart is needed.
      return end.restart_needed ? kExitRestartNeeded : kExitSuccess;
  }
}

}  // namespace app
