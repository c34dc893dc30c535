/*
 * Turns a shell special folder into a file-system path and reports any failure as a Windows error
 * code.
 */
#include "platform/special_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/errors.h"

namespace platform {

uint32_t GetSpecialFolder(SpecialFolder folder, std::wstring* path) {
  path->clear();
  LPITEMIDLIST list = nullptr;
  HRESULT result =
      SHGetSpecialFolderLocation(nullptr, static_cast<int>(folder), &list);
  if (FAILED(result) || list == nullptr) {
    // A Win32-facility HRESULT gives back its own error code. Anything else, including success
    // with a null list, becomes file-not-found.
    return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result)
                                                      : kErrorFileNotFound;
  }
  wchar_t buffer[MAX_PATH] = {};
  BOOL found = SHGetPathFromIDListW(list, buffer);
  CoTaskMemFree(list);
  if (!found || buffer[0] == L'\0') return kErrorPathNotFound;
  *path = buffer;
  while (path->size() > 3 && path->back() == L'\\') path->pop_back();
  return kErrorSuccess;
}

}  // namespace platform
