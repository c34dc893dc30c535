// The shell's starts on the simulated machine: recorded, answered from the
// machine's settings; nothing runs.
#include "platform/shell.h"

#include "platform/posix/sim_machine.h"

namespace platform {

uint32_t WinExecAnsi(const std::string& command, int show) {
  sim::Machine& machine = sim::Machine::Current();
  machine.win_exec_calls.push_back(sim::WinExecCall{command, show});
  return machine.win_exec_result;
}

intptr_t ShellExecuteRun(const std::wstring& verb, const std::wstring& file,
                         const std::wstring& parameters, int show) {
  sim::Machine& machine = sim::Machine::Current();
  machine.shell_executes.push_back(
      sim::ShellExecuteCall{verb, file, parameters, show, machine.fs_redirection_disabled});
  return machine.shell_execute_result;
}

}  // namespace platform
