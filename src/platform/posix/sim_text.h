// Text helpers of the simulated machine. The platform library sits below base,
// so it keeps its own small conversions here.
#ifndef PLATFORM_POSIX_SIM_TEXT_H_
#define PLATFORM_POSIX_SIM_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::sim {

// Wide <-> UTF-8 for host file names. Bytes that are not UTF-8 become
// U+DC80..U+DCFF and turn back into the same bytes, so any host name survives a
// round trip. A UTF-16 surrogate pair in wide text is joined into one character.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// Case folding as the machine compares names: ASCII and Latin-1 letters, then towlower.
wchar_t FoldChar(wchar_t c);
std::wstring FoldCase(std::wstring text);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
// A host path folded through its wide form.
std::string FoldUtf8(const std::string& text);

// Registry strings as Windows stores them: UTF-16LE, optionally with the terminating zero.
std::vector<uint8_t> ToUtf16Le(const std::wstring& text, bool terminate);
std::wstring FromUtf16Le(const uint8_t* data, size_t size);

}  // namespace platform::sim

#endif  // PLATFORM_POSIX_SIM_TEXT_H_
