/*
 * Expands environment references in text, reads the user interface language where the system has
 * the export, and gives the tick count.
 */
#include "platform/environment.h"

#include <windows.h>

namespace platform {

std::wstring ExpandEnvironment(const std::wstring& text) {
  std::wstring expanded(MAX_PATH, L'\0');
  for (;;) {
    // The size needed, with the terminating zero; 0 on failure.
    DWORD needed =
        ExpandEnvironmentStringsW(text.c_str(), &expanded[0], static_cast<DWORD>(expanded.size()));
    // On failure the text comes back unexpanded.
    if (needed == 0) return text;
    if (needed <= expanded.size()) {
      // needed counts the terminating zero, so a result of 6 keeps 5 characters.
      expanded.resize(needed - 1);
      return expanded;
    }
    // When the buffer is too small, it grows to the reported size and the call is repeated.
    expanded.assign(needed, L'\0');
  }
}

bool GetUserDefaultUiLanguage(uint16_t* language) {
  using Function = LANGID(WINAPI*)();
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  // Looked up at run time; where kernel32 lacks the export, false is returned and *language is
  // left untouched.
  auto function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetUserDefaultUILanguage")));
  if (function == nullptr) return false;
  *language = function();
  return true;
}

uint32_t GetTickCountMs() { return GetTickCount(); }

}  // namespace platform
