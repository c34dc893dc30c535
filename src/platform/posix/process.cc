// Processes of the simulated machine: the fake programs of its table. A start
// runs the fake at once and is recorded in programs_started.
#include "platform/process.h"

#include "platform/errors.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"
#include "platform/sync.h"

namespace platform {

namespace {

using sim::Machine;

constexpr uint32_t kErrorBadExeFormat = 193;

}  // namespace

Process::~Process() { Close(); }

namespace {

// The program of a command line started without an application name, as
// Windows takes it: the first (quoted) word, with ".exe" when it has no
// extension.
std::wstring ProgramOf(const std::wstring& command_line) {
  std::wstring name;
  if (!command_line.empty() && command_line[0] == L'"') {
    const size_t end = command_line.find(L'"', 1);
    name = command_line.substr(1, end == std::wstring::npos ? end : end - 1);
  } else {
    name = command_line.substr(0, command_line.find(L' '));
  }
  const size_t slash = name.find_last_of(L"\\/");
  const size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) name += L".exe";
  return name;
}

}  // namespace

uint32_t Process::Start(const std::wstring& application_name, const std::wstring& command_line,
                        bool show) {
  Close();
  Machine& machine = Machine::Current();
  const std::wstring application =
      application_name.empty() ? ProgramOf(command_line) : application_name;
  auto program = machine.programs.find(sim::FoldCase(application));
  if (program == machine.programs.end()) {
    return machine.Exists(application) ? kErrorBadExeFormat : kErrorFileNotFound;
  }
  if (program->second.start_error != 0) return program->second.start_error;
  machine.programs_started.push_back(sim::ProgramStart{application, command_line, show, 0});
  process_ = Machine::NewHandle();
  thread_ = Machine::NewHandle();
  machine.open_processes[process_] = machine.programs_started.size() - 1;
  // Copied first: the fake may change the table while it runs.
  sim::FakeProgram fake = program->second;
  if (fake.run) fake.run(command_line);
  return kErrorSuccess;
}

uint32_t Process::Wait(uint32_t timeout_ms) {
  Machine& machine = Machine::Current();
  auto open = machine.open_processes.find(process_);
  if (process_ == 0 || open == machine.open_processes.end()) return kWaitFailed;
  sim::ProgramStart& start = machine.programs_started[open->second];
  start.wait_ms = timeout_ms;
  auto program = machine.programs.find(sim::FoldCase(start.application));
  bool running = program != machine.programs.end() && program->second.keeps_running;
  return running ? kWaitTimeout : kWaitObject0;
}

void Process::Close() {
  if (process_ != 0) Machine::Current().open_processes.erase(process_);
  process_ = 0;
  thread_ = 0;
}

}  // namespace platform
