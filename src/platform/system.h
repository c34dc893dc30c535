// The running system: its folders, version, languages, clock, code page and
// error texts.
#ifndef PLATFORM_SYSTEM_H_
#define PLATFORM_SYSTEM_H_

#include <cstdint>
#include <string>

namespace platform {

// GetWindowsDirectoryW / GetSystemDirectoryW, without a trailing "\".
std::wstring GetWindowsFolder();
std::string GetWindowsFolderAnsi();
std::wstring GetSystemFolder();
// GetTempPathW, with its trailing "\".
std::wstring GetTempFolder();
// GetModuleFileNameW / GetModuleFileNameA of the running executable.
std::wstring GetModulePath();
std::string GetModulePathAnsi();
// The process's command line (GetCommandLineW) after the program's name,
// without the blanks before it.
std::wstring GetCommandTail();

inline constexpr uint32_t kPlatformWin32Windows = 1;  // the Windows 95 family
inline constexpr uint32_t kPlatformWin32Nt = 2;

struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platform_id = kPlatformWin32Nt;
  uint16_t service_pack_major = 0;
  uint16_t product_type = 1;  // VER_NT_WORKSTATION
};
OsVersion GetOsVersion();  // GetVersionExW
// GetVersion() below 0x80000000.
bool IsNtFamily();

uint16_t GetSystemDefaultLanguage();  // GetSystemDefaultLangID
uint16_t GetUserDefaultLanguage();    // GetUserDefaultLangID

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
LocalTime GetLocalTime();

// Sleep. The simulated machine only adds the time to its clock.
void SleepMs(uint32_t ms);

// WideCharToMultiByte / MultiByteToWideChar with the ANSI code page.
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);

// FormatMessageA's system text for a Windows error code; empty when there is none.
std::string SystemErrorText(uint32_t code);

// GetCurrentProcessId.
uint32_t CurrentProcessId();

// A process-environment value; empty when unset.
std::wstring GetEnvironment(const std::wstring& name);

}  // namespace platform

#endif  // PLATFORM_SYSTEM_H_
