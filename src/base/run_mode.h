// What one setup run does, and how it ends. Held here, below the application,
// because the product runs and the component tree also tell the modes apart.
#ifndef BASE_RUN_MODE_H_
#define BASE_RUN_MODE_H_

namespace base {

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

// How product preparation ends.
enum class Preparation {
  kGoOn,     // the run goes on (a silent run has run: see its result)
  kRefused,  // a check, a conflict or the user's answer refused the run
  kFailed,   // a product could not be loaded
};

// The modes after which a finished run starts the product's programs.
inline bool StartsAppsAtExit(RunMode mode) {
  return mode == RunMode::Install || mode == RunMode::SilentInstall ||
         mode == RunMode::OfflinePackageInstall || mode == RunMode::ComposePacketInstall;
}

}  // namespace base

#endif  // BASE_RUN_MODE_H_
