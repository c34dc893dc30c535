// What the process environment and the user's settings tell the engine:
// environment references in paths, the user-interface language and the tick
// count.
#ifndef PLATFORM_ENVIRONMENT_H_
#define PLATFORM_ENVIRONMENT_H_

#include <cstdint>
#include <string>

namespace platform {

// ExpandEnvironmentStringsW: every %NAME% of a set variable is replaced by its
// value; a reference to an unset variable stays as written.
std::wstring ExpandEnvironment(const std::wstring& text);

// GetUserDefaultUILanguage of Kernel32, looked up at run time. False, leaving
// `language` alone, where the function is missing (the Windows 95 family).
bool GetUserDefaultUiLanguage(uint16_t* language);

// GetTickCount: milliseconds since Windows started, wrapping at 2^32.
uint32_t GetTickCountMs();

}  // namespace platform

#endif  // PLATFORM_ENVIRONMENT_H_
