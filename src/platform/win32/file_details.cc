/*
 * Creates a folder whose security descriptor has a null DACL, which grants every user full access.
 */
#include "platform/file_details.h"

#include <windows.h>

#include "platform/errors.h"

namespace platform {

uint32_t MakeFolderOpenToAll(const std::wstring& path) {
  SECURITY_DESCRIPTOR descriptor;
  // A failure while building the descriptor returns its Windows error code before any folder is
  // made.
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

}  // namespace platform
