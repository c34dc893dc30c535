// Fuzzes the file-line parser of compose descriptions. The input is UTF-16LE
// text "key=value" (without '=' all of it is the value).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/file_entry.h"
#include "config/utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units;
  // Each pair of bytes is one little-endian UTF-16 unit; an odd last byte is dropped, so a 5-byte
  // input yields two units.
  for (size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  std::wstring text = config::Utf16ToWide(units);
  // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c"; without '=' the key is
  // empty.
  size_t equals = text.find(L'=');
  std::wstring key = equals == std::wstring::npos ? std::wstring() : text.substr(0, equals);
  std::wstring value = equals == std::wstring::npos ? text : text.substr(equals + 1);

  config::FileEntry entry;
  std::wstring error;
  // A parse that succeeds must leave the error empty, and one that fails must set it.
  if (config::ParseFileLine(key, value, &entry, &error)) {
    if (!error.empty()) std::abort();
    // Every accepted field must stay within kMaxFieldLength UTF-16 units and the name within
    // kMaxFileNameLength.
    for (const std::wstring* field : {&entry.sub_dir, &entry.dest, &entry.register_with,
                                      &entry.used_by, &entry.build}) {
      if (config::Utf16Length(*field) > config::kMaxFieldLength) std::abort();
    }
    if (config::Utf16Length(entry.name) > config::kMaxFileNameLength) std::abort();
    // An entry compared with itself must never count as changed.
    if (config::FileEntryChanged(entry, entry)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
