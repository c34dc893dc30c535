/*
 * Works out and records where the product lives: install and backup paths, pack records and the
 * install level under the product key, and the data and hive folders reported by Windows or by the
 * hive library's folder exports. Registry reads go through ReadString, which turns any failure
 * into an empty string, so each lookup falls back step by step to the next source. The file also
 * copies helper libraries into place and exports the option host's settings to a file under the
 * all-users data folder. RemoveProductTraces deletes the product's keys and folders.
 */
#include "integration/install_locations.h"

#include <vector>

#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "engine/option_module.h"
#include "engine/paths.h"
#include "hive/hive_access.h"
#include "hive/hive_object.h"
#include "integration/folder_tree.h"
#include "integration/product_setup.h"
#include "platform/drives.h"
#include "platform/foreign_call.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/special_folders.h"
#include "platform/system.h"

namespace integration {

namespace {

constexpr wchar_t kWindowsVersionKey[] = L"Software\\Microsoft\\windows\\CurrentVersion";
constexpr wchar_t kUserShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kShellFoldersKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kDataFolderTail[] = L"\\MorVanta\\";
constexpr size_t kPathChars = 260;

using ConsumerSettingFunction = uint32_t(OPTION_HOST_CALL*)(uint8_t* buffer, uint32_t size);

// A failed open, a failed read and an empty stored string all give "", which callers treat as not
// found.
std::wstring ReadString(platform::RootKey root, const std::wstring& key, const std::wstring& name) {
  platform::RegKey opened;
  std::wstring value;
  if (opened.Open(root, key, platform::kKeyRead) != platform::kErrorSuccess ||
      opened.QueryString(name, &value) != platform::kErrorSuccess) {
    return std::wstring();
  }
  return value;
}

std::wstring ReadProductValue(const std::wstring& name) {
  return ReadString(platform::kHkeyLocalMachine, kProductKey, name);
}

bool WriteProductString(const std::wstring& name, const std::wstring& value) {
  platform::RegKey key;
  return key.Create(platform::kHkeyLocalMachine, kProductKey, kProductKeyAccess) ==
             platform::kErrorSuccess &&
         key.SetString(name, value) == platform::kErrorSuccess;
}

std::wstring SpecialFolder(platform::SpecialFolder folder) {
  std::wstring path;
  return platform::GetSpecialFolder(folder, &path) == platform::kErrorSuccess ? path
                                                                              : std::wstring();
}

// One of Quillbase.dll's folder exports; empty when the library or export is missing.
std::wstring LibraryFolder(const char* export_name) {
  // The library is loaded anew for each lookup.
  platform::Library library;
  if (library.Load(hive::kHiveLibraryName) != platform::kErrorSuccess) return std::wstring();
  auto function = library.GetFunction<hive::HiveFolderFunction>(export_name);
  if (function == nullptr) return std::wstring();
  // The buffer starts zeroed and its last character is forced to zero afterwards, so a filled
  // buffer without a terminator still yields at most 259 characters.
  wchar_t buffer[hive::kHiveFolderBufferChars] = {};
  if (function(buffer) == 0) return std::wstring();
  buffer[hive::kHiveFolderBufferChars - 1] = L'\0';
  return buffer;
}

std::wstring WithDataTail(const std::wstring& folder) {
  // An empty folder stays empty, so callers can tell a missing folder from a found one.
  if (folder.empty()) return folder;
  // Trailing separators are stripped first, so "D:\Data\\" and "D:\Data" get the same
  // single-separator tail.
  std::wstring trimmed = folder;
  while (!trimmed.empty() && trimmed.back() == L'\\') trimmed.pop_back();
  return trimmed + kDataFolderTail;
}

// The source is the helper's file in the package's update folder below the work folder. Only a
// successful copy of the hive library itself, matched by name without case, triggers the retry.
void CopyHelper(const std::wstring& work_folder, const wchar_t* name, const std::wstring& folder) {
  // A helper the package does not carry is simply not copied.
  if (platform::CopyFileTo(JoinPath(work_folder, std::wstring(L"ZrUpdatePack\\") + name),
                           JoinPath(folder, name), true) == platform::kErrorSuccess &&
      base::EqualsNoCase(name, hive::kHiveLibraryName)) {
    hive::RetrySettingsLibrary();  // a search that failed before the copy may find it now
  }
}

void RemoveLogged(const std::wstring& folder) {
  if (!platform::PathExists(folder)) return;
  // Logged only when the folder is really gone.
  if (DeleteTree(folder)) base::WriteSetupLog(nullptr, L"RemoveFolder %ls", folder.c_str());
}

bool NamesTheMaker(const std::wstring& path) {
  // A case-insensitive substring test, anywhere in the path, for the name that kDataFolderTail
  // also carries.
  return base::ToLower(path).find(L"morvanta") != std::wstring::npos;
}

}  // namespace

RunPaths& TheRunPaths() {
  // Created on first use and never destroyed, so the reference stays valid during static
  // destruction.
  static RunPaths* paths = new RunPaths();
  return *paths;
}

std::wstring GetInstallFolderName(const config::CIniReader& setup_file) {
  std::wstring name = setup_file.GetValue(L"Main", L"InstallFolder");
  // An empty or missing InstallFolder entry falls back to kDefaultInstallFolder.
  return name.empty() ? kDefaultInstallFolder : name;
}

std::wstring GetDefaultInstallPath(const config::CIniReader& setup_file) {
  // A path recorded by an earlier run wins. Otherwise the Program Files folder is used, then
  // ProgramFilesDir from the registry, then a fixed literal, each with the install folder name
  // joined on.
  std::wstring recorded = ReadProductValue(L"InstallPath");
  if (!recorded.empty()) return recorded;
  std::wstring folder = SpecialFolder(platform::SpecialFolder::kProgramFiles);
  if (folder.empty())
    folder = ReadString(platform::kHkeyLocalMachine, kWindowsVersionKey, L"ProgramFilesDir");
  if (folder.empty()) folder = L"C:\\Program Files";
  return JoinPath(folder, GetInstallFolderName(setup_file));
}

std::wstring GetDefaultBackupPath() {
  std::wstring recorded = ReadProductValue(L"BackUpPath");
  if (!recorded.empty()) return recorded;
  std::vector<std::wstring> fixed;
  for (const std::wstring& root : platform::ListDriveRoots()) {
    if (platform::GetDriveKind(root) == platform::kDriveFixed) fixed.push_back(root);
  }
  // The first three characters of the system folder give its drive root, for example "C:\".
  const std::wstring system_drive = platform::GetSystemFolder().substr(0, 3);
  std::wstring chosen = fixed.empty() ? system_drive : fixed[0];
  if (fixed.size() > 1 && base::EqualsNoCase(chosen, system_drive)) chosen = fixed[1];
  return chosen + kBackupFolderName;
}

bool SaveInstallPath(const std::wstring& path) { return WriteProductString(L"InstallPath", path); }
bool SaveBackupPath(const std::wstring& path) { return WriteProductString(L"BackUpPath", path); }

bool GetPackRecord(const std::wstring& product, std::wstring* path) {
  platform::RegKey key;
  std::wstring value;
  if (key.Open(platform::kHkeyLocalMachine, kProductKey, platform::kKeyRead) !=
          platform::kErrorSuccess ||
      key.QueryString(base::FormatW(L"Pack_%ls", product.c_str()), &value) !=
          platform::kErrorSuccess) {
    return false;
  }
  *path = base::CutTo(value, kPathChars - 1);
  return true;
}

bool SavePackRecord(const std::wstring& product, const std::wstring& path) {
  // An empty path records the running program's own path instead.
  return WriteProductString(base::FormatW(L"Pack_%ls", product.c_str()),
                            path.empty() ? platform::GetModulePath() : path);
}

bool SaveInstallLevel(const config::CIniReader& setup_file) {
  platform::RegKey key;
  // A missing InstallLevel in the setup file is stored as 0.
  return key.Create(platform::kHkeyLocalMachine, kProductKey, kProductKeyAccess) ==
             platform::kErrorSuccess &&
         key.SetDword(L"InstallLevel",
                      static_cast<uint32_t>(setup_file.GetIntValue(L"Main", L"InstallLevel", 0))) ==
             platform::kErrorSuccess;
}

UserFolders GetHiveFolders() {
  // Each folder is empty when the library or its export is missing or when the export reports
  // failure.
  return UserFolders{LibraryFolder("GetUserHiveFolder"), LibraryFolder("GetAllUserHiveFolder")};
}

UserFolders GetLibraryDataFolders() {
  return UserFolders{LibraryFolder("GetUserAppData"), LibraryFolder("GetAllUserAppData")};
}

UserFolders GetDataFolders() {
  // Each folder comes from the shell first and the registry second; if both fail it stays empty,
  // and WithDataTail keeps it empty.
  std::wstring user = SpecialFolder(platform::SpecialFolder::kAppData);
  if (user.empty()) user = ReadString(platform::kHkeyCurrentUser, kUserShellFoldersKey, L"AppData");
  std::wstring all_users = SpecialFolder(platform::SpecialFolder::kCommonAppData);
  if (all_users.empty()) {
    all_users = ReadString(platform::kHkeyLocalMachine, kShellFoldersKey, L"Common AppData");
  }
  return UserFolders{WithDataTail(user), WithDataTail(all_users)};
}

void EnsureShellFolders() {
  const std::wstring windows = platform::GetWindowsFolder();
  platform::RegKey user_folders;
  if (user_folders.Create(platform::kHkeyCurrentUser, kUserShellFoldersKey,
                          platform::kKeyAllAccess) == platform::kErrorSuccess) {
    std::wstring existing;
    // Only a missing AppData entry is filled in; an existing one, even an empty one, is left
    // alone.
    if (user_folders.QueryString(L"AppData", &existing) != platform::kErrorSuccess) {
      std::wstring app_data = ReadString(platform::kHkeyLocalMachine, kShellFoldersKey, L"AppData");
      // Without a machine-wide value, a folder under the Windows folder is created and recorded.
      if (app_data.empty()) {
        app_data = windows + L"\\Profile\\AppData";
        MakeFolderTree(app_data, false);
      }
      (void)user_folders.SetString(L"AppData", app_data);
    }
  }
  platform::RegKey machine_folders;
  if (machine_folders.Create(platform::kHkeyLocalMachine, kShellFoldersKey,
                             platform::kKeyAllAccess) == platform::kErrorSuccess) {
    std::wstring existing;
    // The machine's Common AppData is treated the same way and falls back to a created folder
    // under the Windows folder.
    if (machine_folders.QueryString(L"Common AppData", &existing) != platform::kErrorSuccess) {
      const std::wstring common = windows + L"\\AppData";
      MakeFolderTree(common, false);
      (void)machine_folders.SetString(L"Common AppData", common);
    }
  }
}

bool WriteUiLanguage(uint32_t language) {
  hive::HiveAccess access;
  // Written through HiveAccess rather than the platform registry; a failure of either step is
  // logged with the language number.
  if (access.CreateKey(platform::kHkeyLocalMachine, L"UI") != platform::kErrorSuccess ||
      access.SetDword(L"Language", language) != platform::kErrorSuccess) {
    base::WriteSetupLog(nullptr, L"WriteUILang %d", static_cast<int>(language));
    return false;
  }
  return true;
}

bool ExportConsumerSettings() {
  platform::Library host;
  if (host.Load(engine::GetOptionHostPath()) != platform::kErrorSuccess) return false;
  auto export_settings = host.GetFunction<ConsumerSettingFunction>("ExportConsumerSetting");
  if (export_settings == nullptr) return false;
  // The export is called twice: first with no buffer to learn the size, then with a buffer of that
  // size.
  uint32_t size = 0;
  if (!platform::RunForeign([&] { size = export_settings(nullptr, 0); })) {
    base::WriteSetupLog(nullptr, L"catch error, call ExportConsumerSetting");
    return false;
  }
  // A zero size, or one above kMaxConsumerSettingsBytes, ends the export before anything is
  // allocated.
  if (size == 0 || size > kMaxConsumerSettingsBytes) return false;
  std::string settings(size, '\0');
  uint8_t* const buffer = reinterpret_cast<uint8_t*>(settings.data());
  uint32_t filled = 0;
  if (!platform::RunForeign([&] { filled = export_settings(buffer, size); })) {
    base::WriteSetupLog(nullptr, L"catch error, call ExportConsumerSetting");
    return false;
  }
  // The filled count must fit the buffer, and the string is then cut to what was filled.
  if (filled == 0 || filled > size) return false;
  settings.resize(filled);
  const std::wstring folder = GetDataFolders().all_users;
  // Without an all-users data folder there is nowhere to write the file.
  if (folder.empty()) return false;
  const std::wstring options_folder = folder + L"UserOptions";
  MakeFolderTree(options_folder, false);
  const std::wstring path = options_folder + L"\\UserOptions.Dat";
  base::WriteSetupLog(nullptr, L"导出设置: %ls", path.c_str());
  platform::File file;
  // kCreateAlways replaces an earlier export instead of appending to it.
  if (file.Open(path, platform::kGenericWrite, platform::kShareRead, platform::kCreateAlways) !=
      platform::kErrorSuccess) {
    return false;
  }
  return file.Write(settings.data(), settings.size()) == platform::kErrorSuccess;
}

void CopySystemHelpers(const std::wstring& work_folder, HelperCopyRun run) {
  // A repair run copies nothing at all.
  if (run == HelperCopyRun::kRepair) return;
  const std::wstring system_folder = platform::GetSystemFolder();
  if (run == HelperCopyRun::kOrdinary) CopyHelper(work_folder, L"shfolder.dll", system_folder);
  // An existing hive library in the system folder is left in place, and no copy is made anywhere
  // else either.
  if (platform::GetAttributes(JoinPath(system_folder, hive::kHiveLibraryName)) !=
      platform::kInvalidAttributes) {
    return;
  }
  std::wstring destination = system_folder;
  // A compose-packet run puts the library beside the running program, in that program's folder
  // without a trailing separator.
  if (run == HelperCopyRun::kComposePacket) {
    const std::wstring program = platform::GetModulePath();
    destination = program.substr(0, program.rfind(L'\\'));
  }
  CopyHelper(work_folder, hive::kHiveLibraryName, destination);
}

void RemoveProductTraces(const std::wstring& install_path) {
  (void)platform::DeleteKeyTree(platform::kHkeyLocalMachine, kProductKey);
  (void)platform::DeleteKeyTree(platform::kHkeyCurrentUser, kProductKey);
  // Trailing separators are stripped, but a drive root keeps its own, so "D:\" never becomes "D:".
  std::wstring install = install_path;
  while (install.size() > 3 && install.back() == L'\\') install.pop_back();
  if (StartsWithDriveRoot(install)) {
    // A path containing the name NamesTheMaker looks for is removed whole; any other path loses
    // only the listed engine subfolders. A bare drive root is never removed.
    if (install.size() > 3 && NamesTheMaker(install)) {
      RemoveLogged(install);
    } else {
      for (const wchar_t* engine_folder :
           {L"Install", L"Compose", L"OutputChange", L"Temp", L"ZrUpdatePack", L"Data"}) {
        RemoveLogged(JoinPath(install, engine_folder));
      }
      // A folder left empty goes with the product; RemoveDirectoryW refuses
      // one that still holds anything else, which then stays.
      if (install.size() > 3 && platform::RemoveFolder(install) == platform::kErrorSuccess) {
        base::WriteSetupLog(nullptr, L"RemoveFolder %ls", install.c_str());
      }
    }
  }
  // These folders are used only when they begin with a drive root, which also skips empty ones,
  // and only the fixed subfolder joined below is removed.
  const UserFolders data = GetLibraryDataFolders();
  for (const std::wstring& folder : {data.user, data.all_users}) {
    if (StartsWithDriveRoot(folder)) RemoveLogged(JoinPath(folder, L"MorVanta"));
  }
}

}  // namespace integration
