#include "platform/file_details.h"

#include <windows.h>

#include "platform/errors.h"

namespace platform {

uint32_t MakeFolderOpenToAll(const std::wstring& path) {
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE)) {
    return GetLastError();
  }
  SECURITY_ATTRIBUTES attributes = {};
  attributes.nLength = sizeof(attributes);
  attributes.lpSecurityDescriptor = &descriptor;
  attributes.bInheritHandle = FALSE;
  return CreateDirectoryW(path.c_str(), &attributes) ? kErrorSuccess : GetLastError();
}

uint32_t GetLastWriteTime(const std::wstring& path, uint64_t* time) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return GetLastError();
  *time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
          data.ftLastWriteTime.dwLowDateTime;
  return kErrorSuccess;
}

}  // namespace platform
