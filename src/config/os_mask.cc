#include "config/os_mask.h"

#include "platform/system.h"

namespace config {

uint32_t HexToInt(std::wstring_view text) {
  size_t length = text.size() < 8 ? text.size() : 8;
  uint32_t value = 0;
  uint32_t shift = 0;
  for (size_t i = length; i > 0; --i, shift += 4) {
    wchar_t c = text[i - 1];
    uint32_t digit;
    if (c >= L'0' && c <= L'9') {
      digit = static_cast<uint32_t>(c - L'0');
    } else if (c >= L'A' && c <= L'F') {
      digit = static_cast<uint32_t>(c - L'A' + 10);
    } else if (c >= L'a' && c <= L'f') {
      digit = static_cast<uint32_t>(c - L'a' + 10);
    } else {
      break;
    }
    value |= digit << shift;
  }
  return value;
}

uint32_t ProvisionalOsMask() {
  platform::OsVersion version = platform::GetOsVersion();
  uint32_t version_bit = 0x200000;  // XP before SP2, and every version not listed
  if (version.platform_id == platform::kPlatformWin32Windows && version.major == 4) {
    if (version.minor == 0) version_bit = 0x10000;
    if (version.minor == 10) version_bit = 0x20000;
    if (version.minor == 90) version_bit = 0x40000;
  } else if (version.platform_id == platform::kPlatformWin32Nt) {
    if (version.major == 4 && version.minor == 0) version_bit = 0x80000;
    if (version.major == 5 && version.minor == 0) version_bit = 0x100000;
    if (version.major == 5 && version.minor == 1) {
      version_bit = version.service_pack_major < 2 ? 0x200000 : 0x400000;
    }
    if (version.major == 5 && version.minor == 2) version_bit = 0x800000;
    if (version.major == 6) version_bit = 0x1000000;
  }
  if (version.platform_id == platform::kPlatformWin32Windows) return version_bit | 0x1;
  if (version.platform_id == platform::kPlatformWin32Nt) return version_bit | 0x2;
  return version_bit;
}

}  // namespace config
