#include "app/tree_deletion.h"

#include <vector>

#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "base/wininit.h"
#include "platform/files.h"
#include "platform/system.h"

namespace app {

uint32_t ScheduleRemovalAtRestart(const std::wstring& path, bool is_folder) {
  if (platform::IsNtFamily()) {
    return platform::MoveFileTo(path, L"", platform::kMoveDelayUntilReboot);
  }
  std::string short_path = platform::WideToAnsi(platform::GetShortPath(path));
  std::string line = base::FormatA("%s=%s\r\n", is_folder ? "dirnul" : "nul", short_path.c_str());
  return base::AddWininitRenameLine(line);
}

namespace {

// Only what could not go now waits for the restart: an entry for a file
// already gone would make every run look like one that needs a restart.
void ScheduleWhatStays(const std::wstring& path, bool is_folder) {
  const uint32_t error = ScheduleRemovalAtRestart(path, is_folder);
  if (error != 0) {
    base::WriteSetupLog(nullptr, L"Cannot delete %ls at restart, error %u", path.c_str(), error);
  }
}

}  // namespace

void DeleteFolderTree(const std::wstring& folder, const std::wstring& keep_name) {
  const uint32_t attributes = platform::GetAttributes(folder);
  if (attributes == platform::kInvalidAttributes) return;
  if (attributes & platform::kAttrReparsePoint) {
    // A junction or link planted in the work folder: it goes, what it leads
    // to stays.
    (void)platform::RemoveFolder(folder);
    return;
  }
  std::vector<platform::FindEntry> entries;
  (void)platform::ListFolder(folder, &entries);

  bool kept = false;
  for (const platform::FindEntry& entry : entries) {
    std::wstring path = folder + L"\\" + entry.name;
    if (entry.attributes & platform::kAttrDirectory) {
      if (!keep_name.empty() && base::EqualsNoCase(entry.name, keep_name)) {
        kept = true;
      } else {
        DeleteFolderTree(path);
      }
      continue;
    }
    // Read-only files would refuse the deletion.
    (void)platform::SetAttributes(path, platform::kAttrNormal);  // a failure shows in the deletion
    if (platform::RemoveFile(path) != 0) ScheduleWhatStays(path, false);
  }
  if (kept) return;
  if (platform::RemoveFolder(folder) != 0) ScheduleWhatStays(folder, true);
}

}  // namespace app
