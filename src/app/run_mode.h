// What one setup run does, and how it ends.
#ifndef APP_RUN_MODE_H_
#define APP_RUN_MODE_H_

namespace app {

// Chosen by the command line; the package type and product preparation may
// change it before the wizard opens.
enum class RunMode : int {
  Install = 1,
  Repair = 2,
  SilentInstall = 3,
  SilentUninstall = 4,
  Resetup = 5,
  OfflinePackageInstall = 6,
  ComposePacketInstall = 7,
  BuildPackage = 8,
};

// Set by the finish page or a silent install; read by the exit actions.
enum class ExitStatus : int {
  NothingToDo = 1,  // the initial value; also failure or abort
  Finished = 2,
  RestartNow = 3,
  RestartLater = 4,
};

// The modes after which a finished run starts the product's programs.
inline bool StartsAppsAtExit(RunMode mode) {
  return mode == RunMode::Install || mode == RunMode::SilentInstall ||
         mode == RunMode::OfflinePackageInstall || mode == RunMode::ComposePacketInstall;
}

}  // namespace app

#endif  // APP_RUN_MODE_H_
