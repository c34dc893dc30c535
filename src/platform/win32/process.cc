/*
 * Starts a child process with CreateProcessW and keeps its process and thread handles as integers,
 * so callers can wait on the child and later release both handles. Start and the destructor each
 * close whatever an earlier Start left open.
 */
#include "platform/process.h"

#include <windows.h>

#include <vector>

#include "platform/errors.h"
#include "platform/sync.h"

namespace platform {

Process::~Process() { Close(); }

uint32_t Process::Start(const std::wstring& application, const std::wstring& command_line,
                        bool show) {
  // Closing first means a second Start never leaks the previous child's handles.
  Close();
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (!show) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  // CreateProcessW may write into its command line.
  std::vector<wchar_t> line(command_line.begin(), command_line.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION info = {};
  // An empty application passes null, so Windows takes the program name from the start of the
  // command line.
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                      nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return GetLastError();
  }
  process_ = reinterpret_cast<intptr_t>(info.hProcess);
  thread_ = reinterpret_cast<intptr_t>(info.hThread);
  return kErrorSuccess;
}

uint32_t Process::Wait(uint32_t timeout_ms) {
  if (process_ == 0) return kWaitFailed;
  // The result is the raw wait code, such as signalled or timed out; kWaitFailed is returned only
  // when no process has been started.
  return WaitForSingleObjectEx(reinterpret_cast<HANDLE>(process_), timeout_ms, FALSE);
}

void Process::Close() {
  if (thread_ != 0) CloseHandle(reinterpret_cast<HANDLE>(thread_));
  if (process_ != 0) CloseHandle(reinterpret_cast<HANDLE>(process_));
  process_ = 0;
  thread_ = 0;
}

}  // namespace platform
