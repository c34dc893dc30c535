/*
 * Converts between fixed-size UTF-16LE byte fields and wide strings by way of config's UTF-16
 * conversions.
 */
#include "package/byte_order.h"

#include <cstring>

#include "config/utf16.h"

namespace package {

std::wstring GetUtf16Field(const uint8_t* p, size_t field_bytes) {
  std::u16string units;
  // The bound leaves out an odd final byte.
  for (size_t i = 0; i + 1 < field_bytes; i += 2) {
    char16_t unit = static_cast<char16_t>(p[i] | p[i + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return config::Utf16ToWide(units);
}

bool PutUtf16Field(uint8_t* p, size_t field_bytes, const std::wstring& text) {
  std::memset(p, 0, field_bytes);
  std::u16string units = config::WideToUtf16(text);
  // One unit is kept for the terminator, so a 520-byte field holds at most 259 units.
  if ((units.size() + 1) * 2 > field_bytes) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    p[2 * i] = static_cast<uint8_t>(units[i]);
    p[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
  return true;
}

}  // namespace package
