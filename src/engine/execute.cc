#include "engine/execute.h"

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/system.h"

namespace engine {

namespace {

// The log line's buffer holds 1024 characters with its terminating zero.
constexpr size_t kLogLineChars = 1023;

}  // namespace

std::wstring ExecuteLogLine(const std::wstring& parameters, const std::wstring& program,
                            int order_id) {
  std::wstring line;
  if (!parameters.empty()) {
    line = order_id != 0
               ? base::FormatW(L"execute : OrderID=%06d %ls %ls ", order_id, program.c_str(),
                               parameters.c_str())
               : base::FormatW(L"execute : %ls %ls ", program.c_str(), parameters.c_str());
  } else {
    line = order_id != 0 ? base::FormatW(L"execute : OrderID=%06d %ls ", order_id, program.c_str())
                         : base::FormatW(L"execute : %ls ", program.c_str());
  }
  // Room is kept for the outcome, which a long command line would push out.
  return base::CutTo(line, kLogLineChars - 9);
}

bool ExecuteProgram(const std::wstring& parameters, const std::wstring& program, bool wait,
                    bool show, bool prefix, int order_id) {
  std::wstring line = ExecuteLogLine(parameters, program, order_id);
  // The whole command line is passed: a cut one would start the program with
  // other arguments. The program is quoted, since install folders have spaces.
  std::wstring command_line =
      prefix ? base::FormatW(L"\"%ls\" ", program.c_str()) : std::wstring();
  command_line += parameters;

  platform::Process process;
  bool started = process.Start(program, command_line, show) == 0;
  if (started) {
    if (wait) {
      // A program that outlives the wait is left running.
      (void)process.Wait(kExecuteWaitMs);
      platform::SleepMs(kExecuteSettleMs);
    }
    process.Close();
    line += L"  success";
  } else {
    line += L"  failed";
  }
  base::EngineLogAW(base::CutTo(line, kLogLineChars));
  return started;
}

}  // namespace engine
