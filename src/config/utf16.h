// UTF-16LE text as the description and installed-state files hold it, and
// its conversion to and from wide strings. wchar_t is a UTF-16 code unit on
// Windows and a whole code point natively, so every conversion goes through
// explicit code units and surrogate pairs.
//
// Lone surrogates are kept as they are in both directions (a wide string
// holds the unit's value), so a document read and written again keeps them
// byte for byte on both builds.
#ifndef CONFIG_UTF16_H_
#define CONFIG_UTF16_H_

#include <cstddef>
#include <string>

namespace config {

// Wide text of UTF-16 code units: a valid surrogate pair becomes one
// character natively and stays two units on Windows.
std::wstring Utf16ToWide(const char16_t* units, size_t count);
inline std::wstring Utf16ToWide(const std::u16string& units) {
  return Utf16ToWide(units.data(), units.size());
}

// UTF-16 code units of wide text. Natively a character above U+FFFF becomes
// a surrogate pair; a value beyond U+10FFFF becomes U+FFFD.
std::u16string WideToUtf16(const std::wstring& text);

// Appends the UTF-16LE bytes of wide text to `bytes`.
void AppendUtf16Le(const std::wstring& text, std::string* bytes);

// The number of UTF-16 code units the text takes in a file: the length the
// limits of the INI format are measured in.
size_t Utf16Length(const std::wstring& text);

// The text cut to at most `max_units` UTF-16 code units, never between the
// two halves of a pair.
std::wstring CutToUtf16Units(const std::wstring& text, size_t max_units);

}  // namespace config

#endif  // CONFIG_UTF16_H_
