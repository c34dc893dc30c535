// The one routine through which the engine starts external programs, with its
// execute line in the engine log.
#ifndef ENGINE_EXECUTE_H_
#define ENGINE_EXECUTE_H_

#include <cstdint>
#include <string>

namespace engine {

// How long ExecuteProgram waits for a program it waits for, and how long it
// then lets things settle.
inline constexpr uint32_t kExecuteWaitMs = 15000;
inline constexpr uint32_t kExecuteSettleMs = 800;

// The log line before its outcome, at most 1023 characters:
// "execute : [OrderID=%06d ]<program> [<parameters> ]" with the OrderID only
// when it is not 0 and the parameters only when there are some.
std::wstring ExecuteLogLine(const std::wstring& parameters, const std::wstring& program,
                            int order_id);

// Starts `program` (the application name of CreateProcessW) with the command
// line "\"<program>\" <parameters>" when `prefix` is set, else `parameters` alone;
// hidden unless `show`. When `wait` is set it waits up to kExecuteWaitMs for
// the process to end (one that outlives the wait is left running) and sleeps
// kExecuteSettleMs. Writes ExecuteLogLine with "  success" or "  failed" to
// the engine log. True when the process was started.
[[nodiscard]] bool ExecuteProgram(const std::wstring& parameters, const std::wstring& program, bool wait,
                    bool show, bool prefix, int order_id);

}  // namespace engine

#endif  // ENGINE_EXECUTE_H_
