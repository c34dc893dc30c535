/*
 * Backs up and restores four groups of user data between their live folders and a store under the
 * install path's ZrUpdatePack folder. Groups pairs each group's name, which serves as both its
 * [BackupFile] key and its store subfolder, with a live folder taken from the install locations.
 * Items narrows the group's list to contained relative paths. Backup copies live to store; restore
 * first refreshes ZrUpdatePack from the work folder and then copies store to live.
 */
#include "integration/user_data.h"

#include <array>
#include <vector>

#include "config/lists.h"
#include "integration/folder_tree.h"
#include "integration/install_locations.h"
#include "integration/product_setup.h"

namespace integration {

namespace {

struct Group {
  const wchar_t* name;
  std::wstring live_folder;
};

// Rebuilt on each call, so the live folders are looked up afresh for every backup or restore.
std::array<Group, 4> Groups() {
  const UserFolders hive = GetHiveFolders();
  const UserFolders data = GetDataFolders();
  return {Group{L"CurrentUserHive", hive.user}, Group{L"AllUsersHive", hive.all_users},
          Group{L"CurrentUserData", data.user}, Group{L"AllUsersData", data.all_users}};
}

// The trailing backslash lets callers append a group name directly, as in store + name.
std::wstring StoreFolder(const std::wstring& install_path) {
  return JoinPath(install_path, L"ZrUpdatePack\\");
}

std::vector<std::wstring> Items(const config::CIniReader& setup_file, const wchar_t* group) {
  std::vector<std::wstring> items;
  for (const std::wstring& item :
       config::SplitWizardList(setup_file.GetValue(L"BackupFile", group))) {
    if (IsContainedRelativePath(item)) items.push_back(item);
  }
  return items;
}

}  // namespace

void BackupUserData(const config::CIniReader& setup_file, const std::wstring& install_path) {
  const std::wstring store = StoreFolder(install_path);
  // Without the store nothing is copied; a failure to make a group folder is not checked.
  if (!MakeFolderTree(store, true)) return;
  for (const Group& group : Groups()) {
    const std::wstring group_folder = store + group.name;
    MakeFolderTree(group_folder, true);
    // The group folder is made before this check, so a group whose live folder is unknown still
    // gets its empty folder.
    if (!StartsWithDriveRoot(group.live_folder)) continue;
    for (const std::wstring& item : Items(setup_file, group.name)) {
      (void)CopyTree(JoinPath(group.live_folder, item), JoinPath(group_folder, item),
                     CopyRule::kOverwrite, true);
    }
  }
}

bool CopyUpdatePack(const std::wstring& work_folder, const std::wstring& install_path) {
  return CopyTree(JoinPath(work_folder, L"ZrUpdatePack"), JoinPath(install_path, L"ZrUpdatePack"),
                  CopyRule::kOverwrite, false);
}

void RestoreUserData(const config::CIniReader& setup_file, const std::wstring& work_folder,
                     const std::wstring& install_path) {
  (void)CopyUpdatePack(work_folder, install_path);
  const std::wstring store = StoreFolder(install_path);
  for (const Group& group : Groups()) {
    if (!StartsWithDriveRoot(group.live_folder)) continue;
    for (const std::wstring& item : Items(setup_file, group.name)) {
      (void)CopyTree(JoinPath(store + group.name, item), JoinPath(group.live_folder, item),
                     CopyRule::kOverwrite, false);
    }
  }
}

}  // namespace integration
