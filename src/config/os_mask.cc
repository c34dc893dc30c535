/*
 * Parses the hexadecimal masks that the descriptions write.
 */
#include "config/os_mask.h"

namespace config {

uint32_t HexToInt(std::wstring_view text) {
  size_t length = text.size() < 8 ? text.size() : 8;
  uint32_t value = 0;
  uint32_t shift = 0;
  // The shift grows by 4 for each digit taken from the right: "1F" gives F and then 1 << 4, so
  // 0x1F; "123456789" reads only "12345678".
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

}  // namespace config
