// What files.h leaves out: folders created open to everyone (a security
// record with a null access list), and a file's last-write time.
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

// GetFileTime's last-write time of a file or folder, in 100-ns units since
// 1601 (the FILETIME value). Returns 0, or the Windows error code (2 when the
// path does not exist).
[[nodiscard]] uint32_t GetLastWriteTime(const std::wstring& path, uint64_t* time);

}  // namespace platform

#endif  // PLATFORM_FILE_DETAILS_H_
