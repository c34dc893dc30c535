#include "app/unpack_stage.h"

#include "app/tree_deletion.h"
#include "platform/files.h"
#include "platform/system.h"

namespace app {

bool UnpackIntoWorkFolder(const std::wstring& bundle_path, const std::wstring& work_folder,
                          const package::BundleProgress& progress) {
  platform::SleepMs(100);
  std::wstring folder = work_folder;
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // The pause lets the removal of a work folder left by an earlier run
  // settle; with nothing to remove (the earlier run deleted its folder at
  // exit) there is nothing to wait for.
  if (platform::GetAttributes(folder) != platform::kInvalidAttributes) {
    (void)platform::RemoveFile(folder);
    DeleteFolderTree(folder);
    platform::SleepMs(500);
  }
  (void)platform::MakeFolder(folder);
  (void)platform::MakeFolder(work_folder + L"style");
  (void)platform::MakeFolder(work_folder + L"lang");
  return package::ExtractBundleFrom(bundle_path, work_folder, progress);
}

}  // namespace app
