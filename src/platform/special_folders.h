// The shell's special folders: the desktop and the programs menu of the
// current user and of all users (SHGetSpecialFolderLocation followed by
// SHGetPathFromIDListW).
#ifndef PLATFORM_SPECIAL_FOLDERS_H_
#define PLATFORM_SPECIAL_FOLDERS_H_

#include <cstdint>
#include <string>

namespace platform {

// The CSIDL values of the folders the engine uses.
enum class SpecialFolder : int {
  kDesktop = 0x0010,         // CSIDL_DESKTOPDIRECTORY
  kPrograms = 0x0002,        // CSIDL_PROGRAMS
  kCommonDesktop = 0x0019,   // CSIDL_COMMON_DESKTOPDIRECTORY
  kCommonPrograms = 0x0017,  // CSIDL_COMMON_PROGRAMS
  kAppData = 0x001A,         // CSIDL_APPDATA
  kCommonAppData = 0x0023,   // CSIDL_COMMON_APPDATA
  kProgramFiles = 0x0026,    // CSIDL_PROGRAM_FILES
};

// The folder's path without a trailing "\" in *path. Returns 0, or a Windows
// error code (the shell's failure result as a code) when the system has no
// such folder; *path is then empty.
[[nodiscard]] uint32_t GetSpecialFolder(SpecialFolder folder, std::wstring* path);

}  // namespace platform

#endif  // PLATFORM_SPECIAL_FOLDERS_H_
