// What the engine asks of the running system: its operating-system mask,
// whether it is a 64-bit Windows, and the 64-bit system folder.
#ifndef ENGINE_SYSTEM_INFO_H_
#define ENGINE_SYSTEM_INFO_H_

#include <cstdint>
#include <string>

#include "platform/system.h"

namespace engine {

// Bits of the operating-system mask.
inline constexpr uint32_t kOsWindows9x = 0x1;             // the Windows 95 family, or-ed in
inline constexpr uint32_t kOsWindowsNt = 0x2;             // the NT family, or-ed in
inline constexpr uint32_t kOs64Bit = 0x400;               // any 64-bit system but 5.2, alone
inline constexpr uint32_t kOsWindows95 = 0x10000;         // 4.0
inline constexpr uint32_t kOsWindows98 = 0x20000;         // 4.10
inline constexpr uint32_t kOsWindowsMe = 0x40000;         // 4.90
inline constexpr uint32_t kOsWindowsNt4 = 0x80000;        // NT 4.0
inline constexpr uint32_t kOsWindows2000 = 0x100000;      // 5.0
inline constexpr uint32_t kOsWindowsXp = 0x200000;        // 5.1 before SP2, and everything unlisted
inline constexpr uint32_t kOsWindowsXpSp2 = 0x400000;     // 5.1 SP2 and later
inline constexpr uint32_t kOsVersion52 = 0x800000;        // 5.2
inline constexpr uint32_t kOsVersion6 = 0x1000000;        // 6.x
inline constexpr uint32_t kOs64BitVersion52 = 0x2000000;  // 64-bit 5.2, alone
// A file entry mask with a bit of this is meant for a 64-bit system.
inline constexpr uint32_t kOs64BitFiles = kOs64Bit | kOs64BitVersion52;

// The mask of a system: one version bit with the family bit, or on a 64-bit
// system only kOs64BitVersion52 (version 5.2) or kOs64Bit (any other).
// Platform 1 with major 4 selects by minor 0, 10, 90; platform 2 by major 4
// (minor 0), 5 (minor 0, 1, 2; minor 1 by service pack < 2) and 6; every
// other version gives kOsWindowsXp.
uint32_t OsMaskFor(const platform::OsVersion& version, bool wow64);

// OsMaskFor the running system (GetVersionExW), 64-bit when IsWow64Process
// exists and reports it.
uint32_t GetOsMask();

// IsWow64Process on the current process; false when the function is missing.
bool IsWow64();

// The system folder read with file-system redirection switched off, without
// a trailing "\"; false when Wow64DisableWow64FsRedirection or its revert is
// missing or switching off fails.
bool GetSystemDirectoryFor64(std::wstring* folder);

}  // namespace engine

#endif  // ENGINE_SYSTEM_INFO_H_
