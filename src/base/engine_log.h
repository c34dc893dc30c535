// The engine log, <install path>Data\ZRLog\<exe name>.log (or the Windows
// folder's ZRLog when the install path is not yet known): the engine's file,
// registration and package operations, with optional Windows error codes.
// Messages begin with "msg ,", "warning ," or "error ," by convention.
#ifndef BASE_ENGINE_LOG_H_
#define BASE_ENGINE_LOG_H_

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace base {

// The core writer: one message line, then an "APICode" line when api_code is
// non-zero (with the system's text for it when there is one) and a "modCode"
// line when mod_code is non-zero. A null message writes nothing. Outside an
// EngineLogRun, an existing file over 460800 bytes is started anew.
void EngineLog(const char* message, uint32_t api_code = 0, int mod_code = 0);
// prefix + text (either may be null), converted to ANSI.
void EngineLogW(const wchar_t* prefix, const wchar_t* text, uint32_t api_code = 0,
                int mod_code = 0);
// One wide message converted to ANSI.
void EngineLogAW(const std::wstring& message, uint32_t api_code = 0, int mod_code = 0);
// printf-style wide message (wide strings as %ls), no codes.
void EngineLogF(const wchar_t* format, ...);
// "    Error: open file=<path>\n".
void EngineLogOpenError(const std::wstring& path);

// Keeps the engine log open from its construction to its destruction (one
// install or uninstall run): the entries of the run are appended through one
// handle instead of an open and close each, and the size limit is applied
// once, when the run begins, so a run's log is never cut in the middle.
// Others may read and append to the file meanwhile. Within an outer run it
// does nothing; when the log cannot be opened, entries open it themselves.
class EngineLogRun {
 public:
  EngineLogRun();
  ~EngineLogRun();
  EngineLogRun(const EngineLogRun&) = delete;
  EngineLogRun& operator=(const EngineLogRun&) = delete;

 private:
  platform::File file_;
  bool holds_log_ = false;
};

// Where the install path comes from (the product's "InstallPath" record,
// ending with "\"; empty while unknown). The default reads
// HKEY_LOCAL_MACHINE\Software\Morvanta, value InstallPath, and appends a "\"
// unless it ends in "\" or "/", as the engine's install root does.
void SetEngineLogInstallPathSource(std::function<std::wstring()> source);
// Sends the entries that follow to the Windows folder's ZRLog\, the log of a
// machine without products: once the last product is uninstalled its folders
// go, and a later entry must not make them again. Called outside an
// EngineLogRun.
void MoveEngineLogToWindowsFolder();
// Forgets the folder fixed by the first entry and restores the default source (tests).
void ResetEngineLogForTesting();
// The log file the next entry goes to (computing the folder if needed).
std::string EngineLogFilePath();

}  // namespace base

#endif  // BASE_ENGINE_LOG_H_
