// Small text helpers shared by every layer.
#ifndef BASE_TEXT_H_
#define BASE_TEXT_H_

#include <string>
#include <vector>

namespace base {

std::wstring ToLower(std::wstring text);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
// Removes the given characters from both ends.
std::wstring Trim(const std::wstring& text, const wchar_t* chars = L" \t\r\n");
// Splits at every `separator`; keeps empty pieces.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator);
// Cuts text to at most `max_chars` characters.
std::wstring CutTo(const std::wstring& text, size_t max_chars);
// A name that stays inside the folder it is joined to: not empty, free of
// "\", "/", ":" and control characters, and not made of dots and spaces only
// (Windows drops those at a name's end, so "..." or ". ." would name the
// folder itself or its parent). Names from packages, descriptions and the
// registry pass through it before they become file names.
bool IsPlainFileName(const std::wstring& name);
// A product text with its "%s" / "%ls" placeholders filled from `values` in
// order; "%%" gives "%". The text is data, never a format: any other "%"
// stays, and a placeholder beyond the values stays as written.
std::wstring FillPlaceholders(const std::wstring& text, const std::vector<std::wstring>& values);

// UTF-8 <-> wide (UTF-16 on Windows, UTF-32 natively). Invalid input becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace base

#endif  // BASE_TEXT_H_
