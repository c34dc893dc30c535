/*
 * Thin wrappers over WinExec and ShellExecuteW. ShellExecuteRun returns the HINSTANCE as an
 * integer and passes null parameters when none are given.
 */
#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

uint32_t WinExecAnsi(const std::string& command, int show) {
  return WinExec(command.c_str(), static_cast<UINT>(show));
}

intptr_t ShellExecuteRun(const std::wstring& verb, const std::wstring& file,
                         const std::wstring& parameters, int show) {
  const wchar_t* arguments = parameters.empty() ? nullptr : parameters.c_str();
  HINSTANCE result =
      ShellExecuteW(nullptr, verb.c_str(), file.c_str(), arguments, nullptr, show);
  return reinterpret_cast<intptr_t>(result);
}

}  // namespace platform
