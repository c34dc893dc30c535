// Windows error codes and constants the logic speaks in, on both builds.
#ifndef PLATFORM_ERRORS_H_
#define PLATFORM_ERRORS_H_

#include <cstdint>

namespace platform {

// Each value is the Windows error code of the same meaning, so codes returned by system calls
// compare directly.
inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorInvalidFunction = 1;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorNoMoreFiles = 18;
inline constexpr uint32_t kErrorCrc = 23;  // a data error (a bad sector)
inline constexpr uint32_t kErrorSharingViolation = 32;
// A read or seek past the end of a file.
inline constexpr uint32_t kErrorHandleEof = 38;
// Creating a file that already exists. Folders give 183 instead.
inline constexpr uint32_t kErrorFileExists = 80;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorDirNotEmpty = 145;
inline constexpr uint32_t kErrorAlreadyExists = 183;
// The buffer given was too small for the whole result.
inline constexpr uint32_t kErrorMoreData = 234;
// A privilege adjustment succeeded only in part.
inline constexpr uint32_t kErrorNotAllAssigned = 1300;

// File attributes.
inline constexpr uint32_t kAttrReadOnly = 0x1;
inline constexpr uint32_t kAttrHidden = 0x2;
inline constexpr uint32_t kAttrSystem = 0x4;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrNormal = 0x80;
inline constexpr uint32_t kAttrReparsePoint = 0x400;  // a junction or symbolic link
// GetFileAttributesW returns this on failure. All bits are set, so test for it before testing any
// attribute bit.
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

}  // namespace platform

#endif  // PLATFORM_ERRORS_H_
