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
  std::string from = platform::WideToAnsi(source);
  std::string to = platform::WideToAnsi(destination);
  if (!to.empty() && !base::EqualsNoCase(source.substr(0, 3), destination.substr(0, 3))) {
    // A delayed move cannot cross drives: move a copy that lies on the destination's drive.
    std::string copy = to + ".tmp";
    if (platform::CopyFileTo(source, platform::AnsiToWide(copy), false) !=
        platform::kErrorSuccess) {
      return false;  // scheduling a move of a file that is not there would lose the file
    }
    from = copy;
  }
  from = ShortAnsiPath(from);
  if (platform::IsNtFamily()) {
    return platform::MoveFileToAnsi(from, to, kDelayedReplace) == platform::kErrorSuccess;
  }
  std::string target = to.empty() ? std::string("NUL") : ShortAnsiPath(to);
  return AddRenameLine(target + "=" + from + "\r\n");
}

bool RestartDeleteFile(const std::wstring& path) { return SmartMoveFile(path, std::wstring()); }

}  // namespace engine
