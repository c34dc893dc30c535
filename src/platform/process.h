// Starting other programs: CreateProcessW and waiting for the process. The
// simulated machine runs fake programs from a table that a test fills
// (sim::Machine::programs) and records every start.
#ifndef PLATFORM_PROCESS_H_
#define PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>

namespace platform {

// A started process; closes its process and thread handles when destroyed.
// Destroying it does not end the process. Not copyable.
class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // CreateProcessW(application, command_line, no security attributes, no
  // handle inheritance, creation flags 0, the default environment and
  // folder); an empty application is NULL, so the program is the command
  // line's first word. With `show` false the start-up record asks for SW_HIDE.
  // Returns 0, or the Windows error code of the failed start.
  [[nodiscard]] uint32_t Start(const std::wstring& application, const std::wstring& command_line,
                               bool show);
  bool IsStarted() const { return process_ != 0; }

  // WaitForSingleObjectEx(process, timeout_ms, not alertable): kWaitObject0
  // when it ended, kWaitTimeout when it still runs, kWaitFailed without a
  // process (sync.h values).
  uint32_t Wait(uint32_t timeout_ms);

  // CloseHandle on both handles.
  void Close();

 private:
  intptr_t process_ = 0;
  intptr_t thread_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_PROCESS_H_
