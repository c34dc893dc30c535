// The shutdown privilege and the restart of Windows.
#ifndef PLATFORM_POWER_H_
#define PLATFORM_POWER_H_

#include <cstdint>

namespace platform {

// OpenProcessToken, LookupPrivilegeValueW("SeShutdownPrivilege") and
// AdjustTokenPrivileges. Returns GetLastError() after the adjustment
// (0 when the privilege is held, kErrorNotAllAssigned when it was refused),
// or the error of the step that failed.
uint32_t EnableShutdownPrivilege();

// ExitWindowsEx(EWX_REBOOT, 0); true when Windows accepted it.
bool ExitWindowsReboot();

}  // namespace platform

#endif  // PLATFORM_POWER_H_
