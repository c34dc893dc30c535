// The backup and restore of user data that lets an offline installer carry a
// user's settings to another machine. The setup file's [BackupFile] names,
// per group, the files and folders to carry (comma lists relative to the
// group's live folder):
//   CurrentUserHive  GetUserHiveFolder of Quillbase.dll
//   AllUsersHive     GetAllUserHiveFolder of Quillbase.dll
//   CurrentUserData  the user's application data + "\MorVanta\"
//   AllUsersData     all users' application data + "\MorVanta\"
// The store is "<install path>\ZrUpdatePack\<group>\"; the offline-installer
// builder packs ZrUpdatePack and the setup unpacks it into its work folder.
#ifndef INTEGRATION_USER_DATA_H_
#define INTEGRATION_USER_DATA_H_

#include <string>

#include "config/ini_reader.h"

namespace integration {

// Copies every listed item of the four groups from its live folder into the
// store, creating the store and each group's folder open to everyone (a group
// with an empty list gets its empty folder). An item that is not a relative
// path inside its folder (a drive, a leading "\", a ".." part) is passed
// over, and so is every item of a group whose live folder is unknown.
void BackupUserData(const config::CIniReader& setup_file, const std::wstring& install_path);

// Copies the work folder's ZrUpdatePack into the install path, overwriting.
// True when everything was copied.
bool CopyUpdatePack(const std::wstring& work_folder, const std::wstring& install_path);

// After an install from an offline installer: CopyUpdatePack, then each
// listed item from the store back into its live folder, replacing what is
// there: the live folders of a fresh install hold only defaults (the setup
// itself has written the all-users hive by then), and the carried settings
// are what the offline installer is for.
void RestoreUserData(const config::CIniReader& setup_file, const std::wstring& work_folder,
                     const std::wstring& install_path);

}  // namespace integration

#endif  // INTEGRATION_USER_DATA_H_
