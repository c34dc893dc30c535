/*
 * Converts between UTF-16 code units and wide strings, with each branch keyed on kWideIsUtf16:
 * where wchar_t is two bytes, units pass through one to one, and otherwise surrogate pairs are
 * joined and split here. Length counting and cutting measure units the same way, so the INI limits
 * hold on both builds.
 */
#include "config/utf16.h"

#include <cstdint>

namespace config {

namespace {

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 length of one wide character (native build only).
size_t UnitsOf(wchar_t c) {
  uint32_t value = static_cast<uint32_t>(c);
  // Always 1 on the two-byte build, where each wchar_t is already one unit.
  return (!kWideIsUtf16 && value >= 0x10000 && value <= 0x10FFFF) ? 2 : 1;
}

}  // namespace

std::wstring Utf16ToWide(const char16_t* units, size_t count) {
  std::wstring text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t unit = units[i];
    if (!kWideIsUtf16 && IsHighSurrogate(unit) && i + 1 < count &&
        IsLowSurrogate(units[i + 1])) {
      uint32_t low = units[i + 1];
      // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
      ++i;
      continue;
    }
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

std::u16string WideToUtf16(const std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  for (wchar_t c : text) {
    uint32_t value = static_cast<uint32_t>(c);
    if (kWideIsUtf16 || value < 0x10000) {
      units.push_back(static_cast<char16_t>(value));
    } else if (value <= 0x10FFFF) {
      // The reverse of the join: 0x1F600 becomes 0xF600, which splits into the high unit D800 +
      // 0x3D and the low unit DC00 + 0x200.
      value -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    } else {
      units.push_back(u'\uFFFD');
    }
  }
  return units;
}

void AppendUtf16Le(const std::wstring& text, std::string* bytes) {
  for (char16_t unit : WideToUtf16(text)) {
    // Low byte first: the unit 0x00E9 appends E9 and then 00.
    bytes->push_back(static_cast<char>(unit & 0xFF));
    bytes->push_back(static_cast<char>(unit >> 8));
  }
}

size_t Utf16Length(const std::wstring& text) {
  if (kWideIsUtf16) return text.size();
  size_t units = 0;
  for (wchar_t c : text) units += UnitsOf(c);
  return units;
}

std::wstring CutToUtf16Units(const std::wstring& text, size_t max_units) {
  size_t units = 0;
  size_t keep = 0;
  for (; keep < text.size(); ++keep) {
    size_t next = units + UnitsOf(text[keep]);
    if (next > max_units) break;
    units = next;
  }
  // With a limit of 3 and the text "ab" followed by a pair, the loop keeps 3 units ending on the
  // high half, so keep drops back to 2.
  if (kWideIsUtf16 && keep < text.size() && keep > 0 &&
      IsHighSurrogate(static_cast<uint32_t>(text[keep - 1])) &&
      IsLowSurrogate(static_cast<uint32_t>(text[keep]))) {
    --keep;  // do not split a pair
  }
  return text.substr(0, keep);
}

}  // namespace config
