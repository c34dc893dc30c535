// The running system as the simulated machine describes it. The clock only
// moves when the logic sleeps, so timed behaviour is deterministic.
#include "platform/system.h"

#include <cstdlib>

#include "platform/errors.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

using sim::Machine;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An out-of-range month yields 31 instead of reading outside kDays.
  if (month < 1 || month > 12) return 31;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Each unit is carried into the next one, then whole days are stepped through the calendar one at
// a time. For example, 23:59:59.500 plus 600 ms gives ms 100, then 60 s becomes 0 s with a carry,
// and so on up to hour 24, which becomes 0 and adds one day. If the clock was on 31 December, it
// moves to 1 January of the next year.
void AdvanceClock(LocalTime* time, uint64_t ms) {
  uint64_t total = static_cast<uint64_t>(time->milliseconds) + ms;
  time->milliseconds = static_cast<int>(total % 1000);
  total = total / 1000 + static_cast<uint64_t>(time->second);
  time->second = static_cast<int>(total % 60);
  total = total / 60 + static_cast<uint64_t>(time->minute);
  time->minute = static_cast<int>(total % 60);
  total = total / 60 + static_cast<uint64_t>(time->hour);
  time->hour = static_cast<int>(total % 24);
  for (uint64_t days = total / 24; days > 0; --days) {
    if (++time->day > DaysInMonth(time->year, time->month)) {
      time->day = 1;
      if (++time->month > 12) {
        time->month = 1;
        ++time->year;
      }
    }
  }
}

}  // namespace

std::wstring GetWindowsFolder() { return Machine::Current().windows_folder; }

// Characters outside Latin-1 in the folder become '?' here.
std::string GetWindowsFolderAnsi() { return WideToAnsi(Machine::Current().windows_folder); }

std::wstring GetSystemFolder() { return Machine::Current().system_folder; }

std::wstring GetTempFolder() { return Machine::Current().temp_folder; }

std::wstring GetModulePath() { return Machine::Current().module_path; }

std::string GetModulePathAnsi() { return WideToAnsi(Machine::Current().module_path); }

std::wstring GetCommandTail() { return Machine::Current().command_tail; }

OsVersion GetOsVersion() { return Machine::Current().version; }

bool IsNtFamily() { return Machine::Current().version.platform_id == kPlatformWin32Nt; }

uint16_t GetSystemDefaultLanguage() { return Machine::Current().system_language; }

uint16_t GetUserDefaultLanguage() { return Machine::Current().user_language; }

LocalTime GetLocalTime() { return Machine::Current().clock; }

// Nothing blocks; the sleep is added to slept_ms and the simulated clock moves forward by the same
// amount.
void SleepMs(uint32_t ms) {
  Machine& machine = Machine::Current();
  machine.slept_ms += ms;
  AdvanceClock(&machine.clock, ms);
}

// Units below 0x100 are copied as single Latin-1 bytes (0xE9 stays 0xE9), and every other
// character, including escaped host bytes, becomes '?'.
std::string WideToAnsi(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(text[i]);
    if (c < 0x100) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A UTF-16 pair is one character, so one '?' as WideCharToMultiByte gives.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
        static_cast<uint32_t>(text[i + 1]) >= 0xDC00 &&
        static_cast<uint32_t>(text[i + 1]) <= 0xDFFF) {
      ++i;
    }
    out.push_back('?');
  }
  return out;
}

std::wstring AnsiToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  // Each byte is zero-extended, so this reverses WideToAnsi for Latin-1 text.
  for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

// Texts end in "\r\n" as the system's messages do; an unlisted code gives an empty string.
std::string SystemErrorText(uint32_t code) {
  switch (code) {
    case kErrorSuccess:
      return "The operation completed successfully.\r\n";
    case kErrorInvalidFunction:
      return "Incorrect function.\r\n";
    case kErrorFileNotFound:
      return "The system cannot find the file specified.\r\n";
    case kErrorPathNotFound:
      return "The system cannot find the path specified.\r\n";
    case kErrorAccessDenied:
      return "Access is denied.\r\n";
    case kErrorInvalidHandle:
      return "The handle is invalid.\r\n";
    case kErrorNotEnoughMemory:
      return "Not enough storage is available to process this command.\r\n";
    case kErrorNoMoreFiles:
      return "There are no more files.\r\n";
    case kErrorSharingViolation:
      return "The process cannot access the file because it is being used by another "
             "process.\r\n";
    case kErrorHandleEof:
      return "Reached the end of the file.\r\n";
    case kErrorFileExists:
      return "The file exists.\r\n";
    case kErrorInvalidParameter:
      return "The parameter is incorrect.\r\n";
    case kErrorDiskFull:
      return "There is not enough space on the disk.\r\n";
    case kErrorDirNotEmpty:
      return "The directory is not empty.\r\n";
    case kErrorAlreadyExists:
      return "Cannot create a file when that file already exists.\r\n";
    case kErrorMoreData:
      return "More data is available.\r\n";
    case kErrorNotAllAssigned:
      return "Not all privileges or groups referenced are assigned to the caller.\r\n";
    default:
      return {};
  }
}

std::wstring GetEnvironment(const std::wstring& name) {
  const Machine& machine = Machine::Current();
  // Windows names variables without case.
  for (const auto& [key, value] : machine.environment) {
    // The first key in the table's order that matches without case wins.
    if (sim::EqualsNoCase(key, name)) return value;
  }
  // The host's own environment, so a script can set a variable for the whole run.
  const char* host = std::getenv(sim::WideToUtf8(name).c_str());
  return host != nullptr ? sim::Utf8ToWide(host) : std::wstring();
}

uint32_t CurrentProcessId() { return sim::Machine::Current().process_id; }

}  // namespace platform
