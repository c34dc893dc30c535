// The machine's drives: their roots (GetLogicalDriveStringsW) and kinds
// (GetDriveTypeW).
#ifndef PLATFORM_DRIVES_H_
#define PLATFORM_DRIVES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// GetDriveTypeW values.
inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdRom = 5;
inline constexpr uint32_t kDriveRamDisk = 6;

// The roots of all drives in letter order ("C:\", "D:\"); empty when the
// system gives none.
std::vector<std::wstring> ListDriveRoots();

// GetDriveTypeW of a root ("C:\"): one of the values above.
uint32_t GetDriveKind(const std::wstring& root);

}  // namespace platform

#endif  // PLATFORM_DRIVES_H_
