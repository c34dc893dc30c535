/*
 * Merges one rename line into the [rename] section of wininit.ini, reading and rewriting the whole
 * file. MergeWininitLine does the text work without touching the disk; AddWininitRenameLine reads
 * the file, creates it when missing, and writes back only what MergeWininitLine returns.
 */
#include "base/wininit.h"

#include "platform/files.h"
#include "platform/system.h"

namespace base {
namespace {

constexpr char kRenameSection[] = "[rename]\r\n";

}  // namespace

bool MergeWininitLine(const std::string& content, const std::string& line, std::string* merged) {
  // Searches the whole file, case-sensitively, so the same line in any section counts as present.
  if (content.find(line) != std::string::npos) return false;
  size_t section = content.find(kRenameSection);
  if (section == std::string::npos) {
    *merged = kRenameSection + line + content;
  } else {
    // sizeof counts the terminating zero, so after is just past "[rename]\r\n" (10 characters):
    // "[rename]\r\na=b\r\n" with "c=d\r\n" gives "[rename]\r\nc=d\r\na=b\r\n".
    size_t after = section + sizeof(kRenameSection) - 1;
    *merged = content.substr(0, after) + line + content.substr(after);
  }
  return true;
}

uint32_t AddWininitRenameLine(const std::string& line, bool* already_there) {
  if (already_there != nullptr) *already_there = false;
  std::wstring path = platform::GetWindowsFolder() + L"\\wininit.ini";
  std::string content;
  uint32_t error = platform::ReadWholeFile(path, &content);
  // Only a missing file is created; any other read error returns without writing.
  if (error == platform::kErrorFileNotFound) {
    return platform::WriteWholeFile(path, kRenameSection + line);
  }
  if (error != 0) return error;
  std::string merged;
  if (!MergeWininitLine(content, line, &merged)) {
    if (already_there != nullptr) *already_there = true;
    return 0;
  }
  return platform::WriteWholeFile(path, merged);
}

}  // namespace base
