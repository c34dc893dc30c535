// Restarting Windows at the end of a run.
#ifndef APP_RESTART_H_
#define APP_RESTART_H_

namespace app {

// The Windows 95 family restarts at once; the NT family first needs the
// shutdown privilege, and when it is refused Windows keeps running.
// Returns whether Windows accepted the restart.
bool RestartWindows();

}  // namespace app

#endif  // APP_RESTART_H_
