/*
 * Case-insensitive comparison, trimming, splitting and cutting of wide strings, a check that a
 * name stays inside its folder, placeholder filling for product texts, and UTF-8 conversion both
 * ways. The UTF-8 code works one code point at a time, splitting or joining surrogate pairs only
 * where wchar_t is 16 bits, and turns every invalid sequence into U+FFFD. None of the functions
 * keeps state between calls.
 */
#include "base/text.h"

#include <cstdint>
#include <cwctype>

namespace base {

std::wstring ToLower(std::wstring text) {
  // towlower per wchar_t unit, under the current C locale.
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  // The comparison is unit by unit, so texts of different lengths never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool IsPlainFileName(const std::wstring& name) {
  // A name that is empty or made only of dots and spaces, such as ".." or " . ", is refused.
  if (name.find_first_not_of(L". ") == std::wstring::npos) return false;  // also the empty name
  for (wchar_t c : name) {
    // Control characters below 0x20 include the zero character, so a name with an embedded NUL is
    // refused.
    if (c == L'\\' || c == L'/' || c == L':' || c < 0x20) return false;
  }
  return true;
}

std::wstring Trim(const std::wstring& text, const wchar_t* chars) {
  size_t begin = text.find_first_not_of(chars);
  // A text made only of the given characters becomes empty.
  if (begin == std::wstring::npos) return std::wstring();
  size_t end = text.find_last_not_of(chars);
  // Example: L"  a b \n" with the default set gives "a b".
  return text.substr(begin, end - begin + 1);
}

// Example: "a,,b" at ',' gives "a", "" and "b"; an empty text gives one empty piece; a trailing
// separator gives a trailing empty piece.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::wstring::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::wstring CutTo(const std::wstring& text, size_t max_chars) {
  return text.size() <= max_chars ? text : text.substr(0, max_chars);
}

namespace {

void AppendCodePoint(std::wstring* out, uint32_t cp) {
  // UTF-16 only. Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and
  // 0xDC00 + 0x200 = 0xDE00.
  if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
    cp -= 0x10000;
    out->push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out->push_back(static_cast<wchar_t>(cp));
  }
}

void AppendUtf8(std::string* out, uint32_t cp) {
  // Example: U+00E9 is below 0x800, so it takes two bytes: 0xC0 | 0x03 = 0xC3 and 0x80 | 0x29 =
  // 0xA9.
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    // Sequence length from the lead byte's high bits; a continuation byte (10xxxxxx) or a byte
    // from 0xF8 up gives 0, which is invalid.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                  : (lead >> 3) == 0x1E ? 4 : 0;
    uint32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F)
                : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    // A sequence that would run past the end is invalid.
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogate halves; C0 80 decodes to 0, below
    // the two-byte minimum 0x80, so it is invalid.
    if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      out.push_back(static_cast<wchar_t>(0xFFFD));
      // One U+FFFD per bad lead, then a one-byte step: a truncated E2 82 at the end gives two
      // U+FFFD, since 0x82 alone is a continuation byte.
      ++i;
      continue;
    }
    AppendCodePoint(&out, cp);
    i += length;
  }
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = static_cast<uint32_t>(text[i]);
    // Joins a high surrogate with the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
      uint32_t low = static_cast<uint32_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // An unpaired surrogate, or a UTF-32 value past U+10FFFF, is written as U+FFFD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    AppendUtf8(&out, cp);
  }
  return out;
}

std::wstring FillPlaceholders(const std::wstring& text, const std::vector<std::wstring>& values) {
  std::wstring out;
  size_t next_value = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != L'%') {
      out += text[at];
      continue;
    }
    // Up to two characters after the '%', fewer near the end; a trailing '%' gives an empty rest
    // and is kept as it is.
    std::wstring rest = text.substr(at + 1, 2);
    size_t length = rest.compare(0, 1, L"s") == 0 ? 1 : rest == L"ls" ? 2 : 0;
    if (rest.compare(0, 1, L"%") == 0) {
      out += L'%';
      // Both characters are consumed: this step and the loop's own step move past the second '%'.
      ++at;
    } else if (length != 0 && next_value < values.size()) {
      out += values[next_value++];
      // Example: "Copy %s to %ls (50%%)" with values A and B gives "Copy A to B (50%)".
      at += length;
    } else {
      // Only the '%' is written here; the characters after it are copied on the next passes, so
      // "%d", or a third "%s" with two values, stays as written.
      out += L'%';
    }
  }
  return out;
}


}  // namespace base
