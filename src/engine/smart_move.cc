#include "engine/smart_move.h"

#include "base/text.h"
#include "base/wininit.h"
#include "platform/files.h"
#include "platform/system.h"

namespace engine {

namespace {

constexpr uint32_t kDelayedReplace = platform::kMoveReplaceExisting |
                                     platform::kMoveDelayUntilReboot;  // 5

std::string ShortAnsiPath(const std::string& path) {
  return platform::WideToAnsi(platform::GetShortPath(platform::AnsiToWide(path)));
}

// Adds `line` to the [rename] section of wininit.ini; false when it is
// already there or the file cannot be written.
bool AddRenameLine(const std::string& line) {
  bool already_there = false;
  return base::AddWininitRenameLine(line, &already_there) == platform::kErrorSuccess &&
         !already_there;
}

}  // namespace

bool SmartMoveFile(const std::wstring& source, const std::wstring& destination) {
  std::wstring from = source;
  if (!destination.empty() &&
      !base::EqualsNoCase(source.substr(0, 3), destination.substr(0, 3))) {
    // A delayed move cannot cross drives: move a copy that lies on the destination's drive.
    const std::wstring copy = destination + L".tmp";
    if (platform::CopyFileTo(source, copy, false) != platform::kErrorSuccess) {
      return false;  // scheduling a move of a file that is not there would lose the file
    }
    from = copy;
  }
  if (platform::IsNtFamily()) {
    // The wide call: a name the ANSI code page cannot hold (an install
    // folder in Greek or Chinese on an English system) would be lost.
    return platform::MoveFileTo(platform::GetShortPath(from), destination, kDelayedReplace) ==
           platform::kErrorSuccess;
  }
  // wininit.ini of the Windows 95 family is ANSI.
  const std::string ansi_from = ShortAnsiPath(platform::WideToAnsi(from));
  const std::string target =
      destination.empty() ? std::string("NUL") : ShortAnsiPath(platform::WideToAnsi(destination));
  return AddRenameLine(target + "=" + ansi_from + "\r\n");
}

bool RestartDeleteFile(const std::wstring& path) { return SmartMoveFile(path, std::wstring()); }

}  // namespace engine
