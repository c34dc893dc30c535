/*
 * Asks Windows to reboot. Outside the Windows 95 family the shutdown privilege is enabled first,
 * and a nonzero result returns false without a reboot.
 */
#include "app/restart.h"

#include "platform/power.h"
#include "platform/system.h"

namespace app {

bool RestartWindows() {
  if (platform::GetOsVersion().platform_id == platform::kPlatformWin32Windows) {
    return platform::ExitWindowsReboot();
  }
  if (platform::EnableShutdownPrivilege() != 0) return false;
  return platform::ExitWindowsReboot();
}

}  // namespace app
