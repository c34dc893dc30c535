// WoW64 on the simulated machine: is_wow64 says whether the system is 64-bit,
// and fs_redirection_disabled is the redirection switch of the one thread that
// runs the logic (Machine::HostPath applies it).
#include "platform/wow64.h"

#include "platform/posix/sim_machine.h"

namespace platform {

using sim::Machine;

bool HasIsWow64Process() { return Machine::Current().has_is_wow64_process; }

bool IsWow64() {
  const Machine& machine = Machine::Current();
  return machine.has_is_wow64_process && machine.is_wow64;
}

ScopedFsRedirectionOff::ScopedFsRedirectionOff(bool engage) {
  Machine& machine = Machine::Current();
  // Disabling fails on a 32-bit system, as Windows answers ERROR_INVALID_FUNCTION there.
  if (!engage || !machine.has_fs_redirection || !machine.is_wow64) return;
  // The old value is the previous state, as Wow64DisableWow64FsRedirection hands it back.
  old_value_ = machine.fs_redirection_disabled ? &machine : nullptr;
  machine.fs_redirection_disabled = true;
  active_ = true;
}

ScopedFsRedirectionOff::~ScopedFsRedirectionOff() {
  if (active_) Machine::Current().fs_redirection_disabled = old_value_ != nullptr;
}

bool GetSystemFolderFor64(std::wstring* folder) {
  ScopedFsRedirectionOff redirection_off;
  if (!redirection_off.active()) return false;
  *folder = Machine::Current().system_folder;
  return true;
}

}  // namespace platform
