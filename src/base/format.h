// The project's one printf-style formatting helper. Pass wide strings as %ls
// and narrow ones as %s in narrow formats; both mean the same on both builds.
#ifndef BASE_FORMAT_H_
#define BASE_FORMAT_H_

#include <cstdarg>
#include <string>

namespace base {

std::wstring FormatW(const wchar_t* format, ...);
std::wstring FormatWV(const wchar_t* format, va_list args);
std::string FormatA(const char* format, ...);
std::string FormatAV(const char* format, va_list args);

}  // namespace base

#endif  // BASE_FORMAT_H_
