/*
 * Maps the running Windows version and whether the process runs under WOW64 to one
 * operating-system mask, which file entries and descriptions are filtered by. The other calls pass
 * the platform's WOW64 and system-folder queries through unchanged.
 */
#include "engine/system_info.h"

#include "platform/wow64.h"

namespace engine {

uint32_t OsMaskFor(const platform::OsVersion& version, bool wow64) {
  uint32_t version_bit = kOsWindowsXp;  // also every version not listed
  // Only 4.0, 4.10 and 4.90 of platform 1 are recognised; any other minor keeps the XP default.
  if (version.platform_id == platform::kPlatformWin32Windows && version.major == 4) {
    if (version.minor == 0) version_bit = kOsWindows95;
    if (version.minor == 10) version_bit = kOsWindows98;
    if (version.minor == 90) version_bit = kOsWindowsMe;
  } else if (version.platform_id == platform::kPlatformWin32Nt) {
    if (version.major == 4 && version.minor == 0) version_bit = kOsWindowsNt4;
    if (version.major == 5 && version.minor == 0) version_bit = kOsWindows2000;
    if (version.major == 5 && version.minor == 1) {
      version_bit = version.service_pack_major < 2 ? kOsWindowsXp : kOsWindowsXpSp2;
    }
    if (version.major == 5 && version.minor == 2) version_bit = kOsVersion52;
    if (version.major == 6) version_bit = kOsVersion6;
  }
  // A 64-bit system drops both the version and the family bit: 5.2 gives 0x2000000 and 6.1 gives
  // 0x400, while 32-bit XP SP2 gives 0x400002.
  if (wow64) return version_bit == kOsVersion52 ? kOs64BitVersion52 : kOs64Bit;
  if (version.platform_id == platform::kPlatformWin32Windows) return version_bit | kOsWindows9x;
  if (version.platform_id == platform::kPlatformWin32Nt) return version_bit | kOsWindowsNt;
  return version_bit;
}

uint32_t GetOsMask() {
  // Asks IsWow64 only when the system has IsWow64Process.
  return OsMaskFor(platform::GetOsVersion(), platform::HasIsWow64Process() && platform::IsWow64());
}

bool IsWow64() { return platform::IsWow64(); }

bool GetSystemDirectoryFor64(std::wstring* folder) {
  return platform::GetSystemFolderFor64(folder);
}

}  // namespace engine
