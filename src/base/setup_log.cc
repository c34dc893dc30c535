/*
 * Appends time-stamped entries to the setup log. SetupLogPath computes the path once from the
 * Windows folder, creating ZRLog on the way, and keeps it on the heap until
 * ResetSetupLogPathForTesting frees it. WriteSetupLog opens the file anew for each entry, seeks to
 * its end and writes the stamp, the message and a blank line.
 */
#include "base/setup_log.h"

#include <cstdarg>
#include <cstring>

#include "base/format.h"
#include "platform/files.h"
#include "platform/system.h"

namespace base {
namespace {

constexpr size_t kMaxMessageChars = 2047;
// A byte cap after conversion to ANSI, where one character may take more than one byte, so 2047
// characters can still go past it.
constexpr size_t kMaxMessageBytes = 2047;
constexpr size_t kMaxStampChars = 255;

// Computed on first use; freed only by ResetSetupLogPathForTesting.
std::wstring* g_setup_log_path = nullptr;

uint32_t WriteText(platform::File* file, const std::string& text) {
  return file->Write(text.data(), text.size());
}

}  // namespace

const std::wstring& SetupLogPath() {
  if (g_setup_log_path == nullptr) {
    std::wstring folder = platform::GetWindowsFolder() + L"\\ZRLog";
    // An existing folder is the usual case; any other failure shows up when
    // the first entry cannot be opened.
    (void)platform::MakeFolder(folder);
    g_setup_log_path = new std::wstring(folder + L"\\Setup.log");
  }
  return *g_setup_log_path;
}

void ResetSetupLogPathForTesting() {
  delete g_setup_log_path;
  g_setup_log_path = nullptr;
}

int WriteSetupLog(const wchar_t* path, const wchar_t* format, ...) {
  std::wstring target = path != nullptr ? std::wstring(path) : SetupLogPath();
  platform::File file;
  // OPEN_ALWAYS creates the file when it is missing; sharing reads and writes lets other writers
  // append meanwhile.
  if (file.Open(target, platform::kGenericRead | platform::kGenericWrite,
                platform::kShareRead | platform::kShareWrite, platform::kOpenAlways) != 0) {
    return 0;
  }
  // Appends after whatever is there now; a failed seek writes nothing and returns 0, like a failed
  // open.
  if (file.SeekToEnd() != 0) return 0;

  platform::LocalTime now = platform::GetLocalTime();
  std::string stamp = FormatA("[%d-%d-%d %d:%d:%d]\r\n", now.year, now.month, now.day, now.hour,
                              now.minute, now.second);
  if (stamp.size() > kMaxStampChars) stamp.resize(kMaxStampChars);

  va_list args;
  va_start(args, format);
  std::wstring message = FormatWV(format, args);
  va_end(args);
  // Cut first in wide characters, then again in bytes after the conversion.
  if (message.size() > kMaxMessageChars) message.resize(kMaxMessageChars);
  std::string ansi = platform::WideToAnsi(message);
  // The entry ends at the message's first zero, as a C string would.
  ansi.resize(std::strlen(ansi.c_str()));
  if (ansi.size() > kMaxMessageBytes) ansi.resize(kMaxMessageBytes);

  (void)WriteText(&file, stamp);
  (void)WriteText(&file, ansi);
  (void)WriteText(&file, "\r\n\r\n");
  // 1 even when a write fails: the write results are not checked.
  return 1;
}

}  // namespace base
