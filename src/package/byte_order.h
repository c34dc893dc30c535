// Fixed-width little-endian fields and fixed-size UTF-16LE text fields, the
// only way the package formats read and write their integers and names.
// Readers take a span they have already checked to be long enough.
#ifndef PACKAGE_BYTE_ORDER_H_
#define PACKAGE_BYTE_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace package {

inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t GetU64(const uint8_t* p) {
  return static_cast<uint64_t>(GetU32(p)) | static_cast<uint64_t>(GetU32(p + 4)) << 32;
}
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutU64(uint8_t* p, uint64_t v) {
  PutU32(p, static_cast<uint32_t>(v));
  PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

// The text of a zero-terminated UTF-16LE field of `field_bytes` bytes: up to
// the first zero unit, or the whole field when it has none.
std::wstring GetUtf16Field(const uint8_t* p, size_t field_bytes);
// Writes text as UTF-16LE into a field and zeroes the rest of it. Returns
// false, leaving the field zero, when the text and its terminator do not fit.
bool PutUtf16Field(uint8_t* p, size_t field_bytes, const std::wstring& text);

}  // namespace package

#endif  // PACKAGE_BYTE_ORDER_H_
