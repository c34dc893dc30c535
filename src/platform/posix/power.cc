// The shutdown privilege and the restart, as the machine's test arranged them.
#include "platform/power.h"

#include "platform/posix/sim_machine.h"

namespace platform {

uint32_t EnableShutdownPrivilege() { return sim::Machine::Current().shutdown_privilege_error; }

bool ExitWindowsReboot() {
  sim::Machine& machine = sim::Machine::Current();
  if (machine.exit_windows_succeeds) ++machine.restarts;
  return machine.exit_windows_succeeds;
}

}  // namespace platform
