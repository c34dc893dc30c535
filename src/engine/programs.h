// Closing a running program of the product through the close protocol: the
// setup creates a named event and the program is started with
// "<module> -close"; a running instance that closes on request signals the
// event and leaves a global atom of the module's name behind.
#ifndef ENGINE_PROGRAMS_H_
#define ENGINE_PROGRAMS_H_

#include <cstdint>
#include <string>

namespace engine {

// How long CloseProgram waits for the event.
inline constexpr uint32_t kCloseWaitMs = 10000;
inline constexpr uint32_t kMonitorCloseWaitMs = 30000;  // module zrmonxp.zxp
inline constexpr wchar_t kMonitorModule[] = L"zrmonxp.zxp";

// The wait CloseProgram uses for `module` (without case).
uint32_t CloseWaitFor(const std::wstring& module);

// Creates the event named `module`, deletes every global atom named
// `module`, starts `program` with "<module> -close" (no wait, hidden, program
// path as prefix) and, when it started, waits CloseWaitFor(module) for the
// event; an atom named `module` found afterwards is deleted and sets *flag
// (the program was running and closed on request; `flag` may be null).
// True when the program was started.
[[nodiscard]] bool CloseProgram(const std::wstring& module, const std::wstring& program, bool* flag);

}  // namespace engine

#endif  // ENGINE_PROGRAMS_H_
