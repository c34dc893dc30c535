// The stand-ins of the product's programs and libraries note what they were
// asked to do in one journal, %TEMP%\MorvantaStandIns.log, one line each:
// "<file name> <event>". Tests read it to see which calls came, in which order.
#ifndef PRODUCT_COMMON_JOURNAL_H_
#define PRODUCT_COMMON_JOURNAL_H_

#include <windows.h>

#include <string>

namespace standin {

inline void Journal(const wchar_t* who, const wchar_t* event) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring path = std::wstring(temp) + L"MorvantaStandIns.log";
  std::wstring line = std::wstring(who) + L" " + event + L"\r\n";
  char bytes[1024] = {};
  int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes,
                                 sizeof(bytes), nullptr, nullptr);
  // Several stand-ins may write at once; each line is one appending write.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

// The running module's own path.
inline std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

}  // namespace standin

#endif  // PRODUCT_COMMON_JOURNAL_H_
