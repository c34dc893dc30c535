/*
 * Converts text between wide strings, UTF-8 and UTF-16LE bytes, and folds case for name
 * comparisons. Utf8ToWide turns each byte that does not start a valid UTF-8 sequence into U+DC00
 * plus that byte, and WideToUtf8 turns U+DC80..U+DCFF back into the byte, so invalid host bytes
 * make it through a round trip. Surrogate pairs are joined or split to fit the width of wchar_t.
 * FoldChar is the single folding rule that FoldCase, EqualsNoCase and FoldUtf8 all use.
 */
#include "platform/posix/sim_text.h"

#include <cwctype>

namespace platform::sim {

namespace {

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Callers pass only values up to 0x10FFFF that are not surrogates; for example 0xE9 becomes 0xC3
// 0xA9 and 0x1F600 becomes four bytes.
void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(text[i]);
    // This test runs before the surrogate tests, so a lone 0xDCE9 comes back out as the byte 0xE9;
    // a lone 0xDC00..0xDC7F falls through to '?'.
    if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - 0xDC00));  // an escaped host byte
    } else if (IsHighSurrogate(c) && i + 1 < text.size() &&
               IsLowSurrogate(static_cast<uint32_t>(text[i + 1]))) {
      uint32_t low = static_cast<uint32_t>(text[++i]);
      // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), &out);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) {
      out.push_back('?');
    } else {
      AppendUtf8(c, &out);
    }
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    unsigned char lead = bytes[i];
    size_t length = 0;
    uint32_t c = 0;
    uint32_t min = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1F;
      min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0F;
      min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07;
      min = 0x10000;
    }
    // A lead byte matching no pattern (a stray continuation byte or 0xF8..0xFF) leaves length 0,
    // and a sequence cut off by the end of the text is also invalid.
    bool valid = length != 0 && i + length <= size;
    for (size_t k = 1; valid && k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, which is below min 0x80), values past
    // U+10FFFF and encoded surrogates.
    if (valid && (c < min || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c))) {
      valid = false;
    }
    if (!valid) {
      // Only the lead byte is escaped and the scan moves on by one, so the following bytes are
      // examined again as leads of their own.
      out.push_back(static_cast<wchar_t>(0xDC00 + lead));
      ++i;
      continue;
    }
    // With a 2-byte wchar_t, values above 0xFFFF are split into a surrogate pair; with a 4-byte
    // wchar_t they are stored whole.
    if (c >= 0x10000 && sizeof(wchar_t) == 2) {
      out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
    i += length;
  }
  return out;
}

// Letters below 0x100 are folded by fixed ranges (0xC9 becomes 0xE9), and other Latin-1 values
// such as 0xDF stay as they are; only values from 0x100 up depend on towlower and the current C
// locale.
wchar_t FoldChar(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 0x20);
  // Latin-1 capitals, except the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 0x20);
  if (c < 0x100) return c;
  return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

std::wstring FoldCase(std::wstring text) {
  for (wchar_t& c : text) c = FoldChar(c);
  return text;
}

// FoldChar maps one unit to one unit, so texts that differ in length can never match.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  }
  return true;
}

// Pure ASCII is folded byte by byte; any other text goes through the wide form, where escaped
// invalid bytes survive the round trip unchanged.
std::string FoldUtf8(const std::string& text) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  }
  if (!ascii) return WideToUtf8(FoldCase(Utf8ToWide(text)));
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// For example, 0x1F600 on a 4-byte wchar_t becomes 3D D8 00 DE; on a 2-byte wchar_t an existing
// pair is already two units and is copied unit by unit.
std::vector<uint8_t> ToUtf16Le(const std::wstring& text, bool terminate) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 2 + 2);
  auto put = [&out](uint32_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
  };
  for (wchar_t w : text) {
    uint32_t c = static_cast<uint32_t>(w);
    if (c > 0x10FFFF) {
      put('?');
    } else if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  // The terminator is one zero unit, which means two zero bytes; the extra 2 in the reserve above
  // covers it.
  if (terminate) put(0);
  return out;
}

// A trailing odd byte is ignored, and lone surrogates are kept as they are rather than replaced.
std::wstring FromUtf16Le(const uint8_t* data, size_t size) {
  std::wstring out;
  size_t units = size / 2;
  out.reserve(units);
  auto unit = [data](size_t i) {
    return static_cast<uint32_t>(data[2 * i]) | (static_cast<uint32_t>(data[2 * i + 1]) << 8);
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = unit(i);
    if (sizeof(wchar_t) == 4 && IsHighSurrogate(c) && i + 1 < units &&
        IsLowSurrogate(unit(i + 1))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

}  // namespace platform::sim
