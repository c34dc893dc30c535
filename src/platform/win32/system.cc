#include "platform/system.h"

#include <windows.h>

#include <memory>

namespace platform {

namespace {

// Frees what FormatMessage allocated.
struct LocalDeleter {
  void operator()(void* memory) const { LocalFree(memory); }
};

// Calls a Windows function of the GetWindowsDirectory kind, which returns the length without
// the terminating zero, or the size needed with it when the buffer is too small, or 0 on failure.
template <typename Char, typename Call>
std::basic_string<Char> ReadSizedText(Call call) {
  std::basic_string<Char> text(MAX_PATH, Char());
  for (;;) {
    UINT length = call(&text[0], static_cast<UINT>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

template <typename Char>
std::basic_string<Char> WithoutTrailingBackslash(std::basic_string<Char> path) {
  if (!path.empty() && path.back() == Char('\\')) path.pop_back();
  return path;
}

// GetModuleFileName truncates silently and returns the buffer size; grow until it fits.
template <typename Char, typename Call>
std::basic_string<Char> ReadModulePath(Call call) {
  std::basic_string<Char> path(MAX_PATH, Char());
  for (;;) {
    DWORD length = call(&path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::wstring GetWindowsFolder() {
  return WithoutTrailingBackslash(ReadSizedText<wchar_t>(
      [](wchar_t* buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }));
}

std::string GetWindowsFolderAnsi() {
  return WithoutTrailingBackslash(ReadSizedText<char>(
      [](char* buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); }));
}

std::wstring GetSystemFolder() {
  return WithoutTrailingBackslash(ReadSizedText<wchar_t>(
      [](wchar_t* buffer, UINT size) { return GetSystemDirectoryW(buffer, size); }));
}

std::wstring GetTempFolder() {
  return ReadSizedText<wchar_t>(
      [](wchar_t* buffer, UINT size) { return GetTempPathW(size, buffer); });
}

std::wstring GetModulePath() {
  return ReadModulePath<wchar_t>(
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
}

std::string GetModulePathAnsi() {
  return ReadModulePath<char>(
      [](char* buffer, DWORD size) { return GetModuleFileNameA(nullptr, buffer, size); });
}

// The program's name ends at the closing quote when it is quoted, else at the
// first blank.
std::wstring GetCommandTail() {
  const wchar_t* line = GetCommandLineW();
  if (line == nullptr) return std::wstring();
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

OsVersion GetOsVersion() {
  OsVersion version;
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  BOOL ok = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
  if (!ok) {
    // The Windows 95 family and NT 4 before SP6 know only the short structure, which carries
    // no product type.
    info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    ok = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
    info.wProductType = VER_NT_WORKSTATION;
  }
  if (!ok) return version;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  version.platform_id = info.dwPlatformId;
  version.service_pack_major = info.wServicePackMajor;
  version.product_type = info.wProductType;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    // The Windows 95 family puts major.minor in the high word of the build number and has no
    // product type.
    version.build = LOWORD(info.dwBuildNumber);
    version.product_type = VER_NT_WORKSTATION;
  }
  return version;
}

bool IsNtFamily() { return GetVersion() < 0x80000000; }

uint16_t GetSystemDefaultLanguage() { return GetSystemDefaultLangID(); }

uint16_t GetUserDefaultLanguage() { return GetUserDefaultLangID(); }

LocalTime GetLocalTime() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  LocalTime time;
  time.year = now.wYear;
  time.month = now.wMonth;
  time.day = now.wDay;
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  time.milliseconds = now.wMilliseconds;
  return time;
}

void SleepMs(uint32_t ms) { Sleep(ms); }

std::string WideToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  int length = static_cast<int>(text.size());
  int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string ansi(needed, '\0');
  int written =
      WideCharToMultiByte(CP_ACP, 0, text.data(), length, &ansi[0], needed, nullptr, nullptr);
  ansi.resize(written > 0 ? written : 0);
  return ansi;
}

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(needed, L'\0');
  int written = MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], needed);
  wide.resize(written > 0 ? written : 0);
  return wide;
}

std::string SystemErrorText(uint32_t code) {
  char* buffer = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0x400, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::unique_ptr<char, LocalDeleter> owned(buffer);
  if (length == 0 || buffer == nullptr) return {};
  return std::string(buffer, length);
}

std::wstring GetEnvironment(const std::wstring& name) {
  std::wstring value;
  DWORD size = 0;
  for (;;) {
    // Returns the length without the zero when it fits, the size needed with it otherwise.
    DWORD length = GetEnvironmentVariableW(name.c_str(), size ? &value[0] : nullptr, size);
    if (length == 0) return {};
    if (length < size) {
      value.resize(length);
      return value;
    }
    size = length;
    value.assign(size, L'\0');
  }
}

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace platform
