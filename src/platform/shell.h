// Starting programs the shell's way: WinExec (an ANSI command line) and
// ShellExecuteW. Both answer with the shell's value, which is above 31 when
// the program was started. The simulated machine records every call and
// answers with the values a test sets (sim::Machine::win_exec_result,
// shell_execute_result).
#ifndef PLATFORM_SHELL_H_
#define PLATFORM_SHELL_H_

#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kShowHide = 0;        // SW_HIDE
inline constexpr int kShowNormal = 1;      // SW_SHOWNORMAL
inline constexpr uint32_t kShellStarted = 32;  // results from here on mean started

// WinExec(command, show).
uint32_t WinExecAnsi(const std::string& command, int show);

// ShellExecuteW(no window, verb, file, parameters, no folder, show), its
// instance value as a number.
intptr_t ShellExecuteRun(const std::wstring& verb, const std::wstring& file,
                         const std::wstring& parameters, int show);

}  // namespace platform

#endif  // PLATFORM_SHELL_H_
