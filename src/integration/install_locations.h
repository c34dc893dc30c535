// Where the product goes and where its data lives: the default install and
// backup folders and their registry records under
// HKEY_LOCAL_MACHINE\SOFTWARE\MorVanta, the per-product package record, the
// install level, the hive and data folders of the user and of all users, and
// the small system preparations of start-up. Everything here is best effort:
// a missing key, library or file leaves the default or does nothing.
#ifndef INTEGRATION_INSTALL_LOCATIONS_H_
#define INTEGRATION_INSTALL_LOCATIONS_H_

#include <cstdint>
#include <string>

#include "config/ini_reader.h"

namespace integration {

inline constexpr wchar_t kProductKey[] = L"SOFTWARE\\MorVanta";
inline constexpr uint32_t kProductKeyAccess = 0x2001F;
inline constexpr wchar_t kDefaultInstallFolder[] = L"Morvanta";
inline constexpr wchar_t kBackupFolderName[] = L"ZR-Back.vir";

// The install and backup paths chosen for the run (by the path page, or the
// defaults); one pair per process.
struct RunPaths {
  std::wstring install_path;
  std::wstring backup_path;
};
RunPaths& TheRunPaths();

// [Main] InstallFolder of the setup file, or "Morvanta".
std::wstring GetInstallFolderName(const config::CIniReader& setup_file);

// InstallPath when it is recorded and not empty; else the Program Files
// folder (the shell's, else ProgramFilesDir of
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion, else
// "C:\Program Files"), "\" and GetInstallFolderName.
std::wstring GetDefaultInstallPath(const config::CIniReader& setup_file);

// BackUpPath when it is recorded and not empty; else the root of the first
// fixed drive (the second when the first is the system's drive and there is
// another) followed by "ZR-Back.vir". Without any fixed drive, the system's
// drive.
std::wstring GetDefaultBackupPath();

// Write InstallPath / BackUpPath (REG_SZ). True when written.
bool SaveInstallPath(const std::wstring& path);
bool SaveBackupPath(const std::wstring& path);

// "Pack_<product>": the setup executable that installed the product. Get
// gives it (at most 259 characters) and whether it is recorded; Save writes
// `path`, or the running executable's path when `path` is empty.
bool GetPackRecord(const std::wstring& product, std::wstring* path);
bool SavePackRecord(const std::wstring& product, const std::wstring& path = std::wstring());

// InstallLevel (REG_DWORD) := [Main] InstallLevel of the setup file (0 when
// absent). True when written.
bool SaveInstallLevel(const config::CIniReader& setup_file);

// A folder of the current user and one of all users; empty when unknown.
struct UserFolders {
  std::wstring user;
  std::wstring all_users;
};
// GetUserHiveFolder and GetAllUserHiveFolder of Quillbase.dll.
UserFolders GetHiveFolders();
// GetUserAppData and GetAllUserAppData of Quillbase.dll.
UserFolders GetLibraryDataFolders();
// The application-data folders of the shell (CSIDL 26 and 35), else the
// AppData value of HKEY_CURRENT_USER's User Shell Folders and the
// Common AppData value of HKEY_LOCAL_MACHINE's Shell Folders; each non-empty
// folder followed by "\MorVanta\".
UserFolders GetDataFolders();

// Start-up: writes AppData under HKEY_CURRENT_USER's User Shell Folders when
// it is missing (Shell Folders' AppData of the machine, else a created
// "<Windows>\Profile\AppData"), and Common AppData under the machine's Shell
// Folders when missing (a created "<Windows>\AppData").
void EnsureShellFolders();

// Sets the DWORD Language of the settings hive's key UI (local machine). On a
// failure the setup log gets "WriteUILang <language>". True when written.
bool WriteUiLanguage(uint32_t language);

// The consumer settings of the option host (its export
// ExportConsumerSetting) written to
// "<all users' application data>\MorVanta\UserOptions\UserOptions.Dat";
// logs "导出设置: <path>".
// False when the host, its export or the settings are missing, the settings claim more than
// kMaxConsumerSettingsBytes, or the file cannot be written.
inline constexpr uint32_t kMaxConsumerSettingsBytes = 16u * 1024 * 1024;
bool ExportConsumerSettings();

// How the run copies the system helpers.
enum class HelperCopyRun {
  kOrdinary,       // both helpers into the system folder
  kRepair,         // neither
  kComposePacket,  // Quillbase.dll beside the running program, no shfolder.dll
};
// Copies shfolder.dll and Quillbase.dll from "<work folder>\ZrUpdatePack\"
// without overwriting: shfolder.dll into the system folder (not in a repair or
// a compose packet); Quillbase.dll when the system folder lacks it, into the
// system folder or, for a compose packet, beside the running program (not in
// a repair).
void CopySystemHelpers(const std::wstring& work_folder, HelperCopyRun run);

// After the last product is removed: deletes SOFTWARE\MorVanta under
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, then the install folder
// `install_path` with its contents (only the engine's folders Install,
// Compose, OutputChange, Temp and ZrUpdatePack when the path does not name
// the maker, "morvanta" in any case, or is a drive root), and the user's and
// all users' "<Quillbase.dll data folder>\MorVanta" (not when the library
// gives no folder). Logs each folder removed ("RemoveFolder <path>").
void RemoveProductTraces(const std::wstring& install_path);

}  // namespace integration

#endif  // INTEGRATION_INSTALL_LOCATIONS_H_
