#include "app/tree_deletion.h"

#include <vector>

#include "base/format.h"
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
    (void)platform::SetAttributes(path, platform::kAttrNormal);
    (void)ScheduleRemovalAtRestart(path, false);
    (void)platform::RemoveFile(path);
  }
  if (kept) return;
  (void)ScheduleRemovalAtRestart(folder, true);
  (void)platform::RemoveFolder(folder);
}

}  // namespace app
