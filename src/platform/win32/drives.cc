/*
 * Lists the logical drive roots and reports the drive type of one root.
 */
#include "platform/drives.h"

#include <windows.h>

namespace platform {

std::vector<std::wstring> ListDriveRoots() {
  std::vector<std::wstring> roots;
  wchar_t buffer[512] = {};
  DWORD length = GetLogicalDriveStringsW(ARRAYSIZE(buffer) - 1, buffer);
  if (length == 0 || length >= ARRAYSIZE(buffer)) return roots;
  for (const wchar_t* root = buffer; *root != L'\0'; root += wcslen(root) + 1) {
    roots.emplace_back(root);
  }
  return roots;
}

uint32_t GetDriveKind(const std::wstring& root) { return GetDriveTypeW(root.c_str()); }

}  // namespace platform
