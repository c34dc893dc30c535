// Deleting a folder tree now; what something still holds is scheduled for
// deletion at the next restart.
#ifndef APP_TREE_DELETION_H_
#define APP_TREE_DELETION_H_

#include <string>

namespace app {

// Schedules the removal of a file or an empty folder at the next restart:
// MoveFileExW(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT) on the NT family, a
// "nul=" or "dirnul=" line in wininit.ini's [rename] section on the Windows 95
// family. Returns a Windows error code (0 = success).
uint32_t ScheduleRemovalAtRestart(const std::wstring& path, bool is_folder);

// Deletes `folder` (no trailing "\") with everything in it. A sub-folder
// named `keep_name` (compared without case) is left alone, and so then is
// `folder` itself. A file or folder that cannot be deleted at once gets its
// restart entry; nothing else does. A folder that does not exist is left alone. A junction or link is
// removed itself, never followed.
void DeleteFolderTree(const std::wstring& folder, const std::wstring& keep_name = L"");

}  // namespace app

#endif  // APP_TREE_DELETION_H_
