// What files.h leaves out: folders created open to everyone (a security
// record with a null access list).
#ifndef PLATFORM_FILE_DETAILS_H_
#define PLATFORM_FILE_DETAILS_H_

#include <cstdint>
#include <string>

namespace platform {

// CreateDirectoryW with security attributes whose descriptor has no access
// list at all (a null DACL), so that every account has full access. Returns
// 0, or the Windows error code (183 when it exists, 3 when its parent is
// missing).
[[nodiscard]] uint32_t MakeFolderOpenToAll(const std::wstring& path);

}  // namespace platform

#endif  // PLATFORM_FILE_DETAILS_H_
