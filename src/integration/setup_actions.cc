/*
 * Implements the setup actions declared alongside, each reading its own section of the product's
 * setup file through the Value, IntValue and Numbered helpers. Numbered sections such as
 * [StartApp], [ZROption] and [CopyFile] are walked from 1 to their count value, and a missing
 * count reads as 0, so the loop does not run. Before any file or registry key is touched, marker
 * folders, extra-file destinations and key names are checked with StartsWithDriveRoot,
 * IsContainedRelativePath, IsPlainFileName or a slash test. Each action returns a count or a flag,
 * and a failed entry is logged or skipped rather than stopping the run.
 */
#include "integration/setup_actions.h"

#include <memory>

#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "config/lists.h"
#include "config/utf16.h"
#include "engine/local_install.h"
#include "engine/option_module.h"
#include "engine/paths.h"
#include "engine/update_core.h"
#include "integration/folder_tree.h"
#include "platform/com.h"
#include "platform/foreign_call.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace integration {

namespace {

// Used as the wait limit in RunProgram, so a program that is waited for is waited on with no time
// limit.
constexpr uint32_t kWaitInfinite = 0xFFFFFFFF;
// Set on each marker after it is written. WriteMarker and DeleteMarker first reset a marker to
// normal attributes, so that a read-only marker left by an earlier run can be overwritten or
// removed.
constexpr uint32_t kMarkerAttributes =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;
constexpr wchar_t kVirusDbMarker[] = L"ZRvirusDataBase.dat";
constexpr wchar_t kBackupMarker[] = L"ZRbackPath.dat";
// Compared without case against the text from the first '%' to the last '%' of a CopyFile
// destination, so this is the only macro accepted.
constexpr wchar_t kInstallMacro[] = L"%Morvanta%";

// Builds an indexed key name: Numbered(L"FileName", 2) gives FileName2.
std::wstring Numbered(const wchar_t* key, int index) { return base::FormatW(L"%ls%d", key, index); }

std::wstring Value(const ProductSetup& product, const wchar_t* section, const std::wstring& key) {
  return product.setup_file().GetValue(section, key);
}

// A missing key falls back to the default 0 passed here.
int IntValue(const ProductSetup& product, const wchar_t* section, const std::wstring& key) {
  return product.setup_file().GetIntValue(section, key, 0);
}

// The marker switch: when it reads 0, WritePathMarkers and DeletePathMarkers return 0 without
// touching any file.
bool MarkersOn(const ProductSetup& product) { return product.MainInt(L"ISWriteVirusDBPath") != 0; }

// Writes one marker at the drive root of `folder`; false when none is written.
bool WriteMarker(const std::wstring& folder, const wchar_t* file) {
  // The first three characters must form a root such as C:\, so that substr(0, 3) below is the
  // root and substr(3) is the rest.
  if (!StartsWithDriveRoot(folder)) return false;
  const std::wstring marker = folder.substr(0, 3) + file;
  std::wstring content = folder.substr(3);
  for (wchar_t& c : content) {
    if (c == L'\\') c = L'/';
  }
  (void)platform::SetAttributes(marker, platform::kAttrNormal);
  platform::File out;
  // kCreateAlways replaces an earlier marker, and sharing mode 0 keeps other openers out while the
  // marker is written.
  if (out.Open(marker, platform::kGenericWrite, 0, platform::kCreateAlways) !=
      platform::kErrorSuccess) {
    return false;
  }
  std::string bytes;
  config::AppendUtf16Le(content, &bytes);
  // A short or failed write makes the result false, but the file stays in place and still gets its
  // attributes below.
  const bool written = out.Write(bytes.data(), bytes.size()) == platform::kErrorSuccess;
  // Closed before the attributes are set, so the read-only, hidden and system bits are applied to
  // the finished file.
  out.Close();
  base::WriteSetupLog(nullptr, L"VirusDBPath %ls %ls", marker.c_str(), content.c_str());
  (void)platform::SetAttributes(marker, kMarkerAttributes);
  return written;
}

// Uses the same root rule as WriteMarker. The attributes are reset first because a read-only file
// cannot be removed.
bool DeleteMarker(const std::wstring& folder, const wchar_t* file) {
  if (!StartsWithDriveRoot(folder)) return false;
  const std::wstring marker = folder.substr(0, 3) + file;
  (void)platform::SetAttributes(marker, platform::kAttrNormal);
  return platform::RemoveFile(marker) == platform::kErrorSuccess;
}

// Matches against the product's chosen composes without case; a compose that is listed but not
// selected counts as not selected.
bool IsSelected(const ProductSetup& product, const std::wstring& compose) {
  for (const ComposeChoice& choice : product.selection()) {
    if (choice.selected && base::EqualsNoCase(choice.name, compose)) return true;
  }
  return false;
}

// The install folder of a destination text, or empty when it is not one
// that CopyExtraFiles may use.
std::wstring ExtraFileFolder(const std::wstring& install_path, const std::wstring& destination) {
  const size_t first = destination.find(L'%');
  const size_t last = destination.rfind(L'%');
  // With no '%' both positions are npos, and with a single '%' they are equal; either way the
  // destination is refused.
  if (first == std::wstring::npos || first == last) return std::wstring();
  if (!base::EqualsNoCase(destination.substr(first, last - first + 1), kInstallMacro)) {
    return std::wstring();
  }
  std::wstring rest = destination.substr(last + 1);
  while (!rest.empty() && (rest[0] == L'\\' || rest[0] == L'/')) rest.erase(0, 1);
  if (!rest.empty() && !IsContainedRelativePath(rest)) return std::wstring();
  return rest.empty() ? install_path : JoinPath(install_path, rest);
}

}  // namespace

bool RunProgram(const std::wstring& path, const std::wstring& arguments, bool wait) {
  // Quoting the path keeps a path that contains blanks together as one program name.
  std::wstring command_line = L"\"" + path + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  platform::Process process;
  // No application name: Windows then takes the program from the command
  // line and adds ".exe" to a name without an extension.
  if (process.Start(std::wstring(), command_line, true) != platform::kErrorSuccess) return false;
  // The wait result is ignored: once the process has started, the call counts as a success.
  if (wait) (void)process.Wait(kWaitInfinite);
  return true;
}

int StartApps(const ProductSetup& product) {
  int started = 0;
  const int count = IntValue(product, L"StartApp", L"count");
  for (int i = 1; i <= count; ++i) {
    const std::wstring compose = Value(product, L"StartApp", Numbered(L"Compose", i));
    const std::wstring file = Value(product, L"StartApp", Numbered(L"FileName", i));
    base::WriteSetupLog(nullptr, L"StartApp %ls %ls", compose.c_str(), file.c_str());
    const std::wstring folder = engine::GetComposeInstallDir(compose);
    // An entry missing any of the three values is skipped, but it has already been logged above.
    if (compose.empty() || folder.empty() || file.empty()) continue;
    const bool wait = IntValue(product, L"StartApp", Numbered(L"bWait", i)) != 0;
    // Folder and file are joined with no separator added here.
    if (RunProgram(folder + file, Value(product, L"StartApp", Numbered(L"CmdLine", i)), wait)) {
      ++started;
    }
  }
  return started;
}

bool SetUserLevel(const ProductSetup& product) {
  const std::wstring folder =
      engine::GetComposeInstallDir(Value(product, L"UserLevel", L"Compose"));
  const std::wstring file = Value(product, L"UserLevel", L"FileName");
  if (folder.empty() || file.empty()) return false;
  platform::Library library;
  if (library.Load(folder + file) != platform::kErrorSuccess) return false;
  base::WriteSetupLog(nullptr, L"SetUserLevel...");
  auto set_level = library.GetFunction<engine::SetUserLevelFunction>("SetUserLevel");
  if (set_level == nullptr) return false;
  const int level = config::ParseIniInt(Value(product, L"UserLevel", L"SetLevel"));
  // When RunForeign reports that the call failed, this is logged and false is returned instead of
  // the error travelling further.
  if (!platform::RunForeign([&] { set_level(level); })) {
    base::WriteSetupLog(nullptr, L"catch error, call SetUserLevel");
    return false;
  }
  return true;
}

bool CopySetupFile(const ProductSetup& product, const std::wstring& install_path, bool remove) {
  const std::wstring destination =
      JoinPath(install_path, L"install\\product\\Setup_" + product.name() + L".ini");
  base::WriteSetupLog(nullptr, L"ConfigFile: %ls, %ls", product.setup_file_path().c_str(),
                      destination.c_str());
  // Removal skips the folder creation, and the result is RemoveFile's own result.
  if (remove) return platform::RemoveFile(destination) == platform::kErrorSuccess;
  // Before the engine's first install the folder is not there yet.
  MakeFolderTree(destination.substr(0, destination.rfind(L'\\')), false);
  // The result of MakeFolderTree above is not checked, so a folder that could not be made shows up
  // as a failed copy.
  return platform::CopyFileTo(product.setup_file_path(), destination, false) ==
         platform::kErrorSuccess;
}

int ApplyLanguagePacks(const ProductSetup& product, bool add, engine::IUpdateView* view) {
  const LanguagePackLists lists = product.BuildLists();
  // Only the list for the chosen direction is checked, so adding with an empty add list returns 0
  // even when the remove list has entries.
  if (add ? lists.add.empty() : lists.remove.empty()) return 0;
  // Declared before the core so that the core is destroyed first, while COM is still initialised.
  platform::ScopedComInit com;
  std::unique_ptr<engine::IUpdateCore> core = engine::CreateUpdateCore(view);
  // Creates the engine's folders: before a first install there is no
  // Install\ folder to save the installed state in.
  (void)core->Init();
  if (add) {
    const int result = core->AddLangGroups(lists.add.c_str());
    base::WriteSetupLog(nullptr, L"添加语言包 %ls 返回 %d", lists.add.c_str(), result);
    return result;
  }
  const int result = core->RemoveLangGroups(lists.remove.c_str());
  base::WriteSetupLog(nullptr, L"删除语言包 %ls 返回 %d", lists.remove.c_str(), result);
  return result;
}

std::wstring UpdateComposeListKey(uint16_t language) {
  // For 2052 the text is 000804 and the last four characters are 0804; for 1 they are 0001. Three
  // padding zeros are enough because a 16-bit value has between one and four hex digits.
  const std::wstring digits = base::FormatW(L"000%X", language);
  return L"UpdateComposeList" + digits.substr(digits.size() - 4);
}

int UpdateComposeList(const ProductSetup& product) {
  std::wstring key = UpdateComposeListKey(product.language());
  std::wstring list = product.MainText(key);
  if (list.empty()) {
    key = L"UpdateComposeList";
    list = product.MainText(key);
  }
  // No list at all counts as success (1), not as a failure.
  if (list.empty()) return 1;
  engine::CLocalInstall local_install;
  (void)local_install.Load();
  const int result = local_install.AddUpdateComposes(list) ? 1 : 0;
  base::WriteSetupLog(nullptr, L"Update: %ls=%ls, %d", key.c_str(), list.c_str(), result);
  return result;
}

int WritePathMarkers(const ProductSetup& product, const std::wstring& backup_path) {
  if (!MarkersOn(product)) return 0;
  // The virus-database marker follows the Kernel compose's install folder, while DeletePathMarkers
  // uses the install path passed to it.
  int written = WriteMarker(engine::GetComposeInstallDir(L"Kernel"), kVirusDbMarker) ? 1 : 0;
  if (WriteMarker(backup_path, kBackupMarker)) ++written;
  return written;
}

int DeletePathMarkers(const ProductSetup& product, const std::wstring& install_path,
                      const std::wstring& backup_path) {
  if (!MarkersOn(product)) return 0;
  int deleted = DeleteMarker(install_path, kVirusDbMarker) ? 1 : 0;
  if (DeleteMarker(backup_path, kBackupMarker)) ++deleted;
  return deleted;
}

std::vector<OptionRecord> LoadOptions(const ProductSetup& product,
                                      const std::wstring& work_folder) {
  std::vector<OptionRecord> options;
  const int count = IntValue(product, L"ZROption", L"count");
  for (int i = 1; i <= count; ++i) {
    OptionRecord option;
    option.compose = Value(product, L"ZROption", Numbered(L"Compose", i));
    option.file_name = Value(product, L"ZROption", Numbered(L"FileName", i));
    option.description_id = IntValue(product, L"ZROption", Numbered(L"OpDesc", i));
    option.checked = IntValue(product, L"ZROption", Numbered(L"OpChecked", i));
    // A compose option is kept only when its compose is selected, and only such an option carries
    // a FunName; a file option keeps function empty.
    if (!option.compose.empty()) {
      if (!IsSelected(product, option.compose)) continue;
      option.function = Value(product, L"ZROption", Numbered(L"FunName", i));
    } else {
      const std::vector<std::wstring> items = config::SplitEngineList(option.file_name);
      // Only the first list item is checked: it must stay inside the pack folder before its
      // existence is tested.
      if (items.empty() || !IsContainedRelativePath(items[0])) continue;
      if (!platform::PathExists(JoinPath(work_folder, L"ZrUpdatePack\\" + items[0]))) continue;
    }
    options.push_back(std::move(option));
  }
  return options;
}

int CopyExtraFiles(const ProductSetup& product, const std::wstring& install_path,
                   const std::wstring& work_folder) {
  int copied = 0;
  const int count = IntValue(product, L"CopyFile", L"count");
  for (int i = 1; i <= count; ++i) {
    const std::wstring file = Value(product, L"CopyFile", Numbered(L"FileName", i));
    const std::wstring folder =
        ExtraFileFolder(install_path, Value(product, L"CopyFile", Numbered(L"DestPath", i)));
    // Entries with no usable folder, or with a file name that IsPlainFileName rejects, are skipped
    // without a log line.
    if (folder.empty() || !base::IsPlainFileName(file)) continue;
    const std::wstring source = JoinPath(work_folder, L"ZRUpdatePack\\" + file);
    const std::wstring destination = JoinPath(folder, file);
    MakeFolderTree(folder, true);
    // Only successful copies are counted; the log line below is written either way.
    if (platform::CopyFileTo(source, destination, true) == platform::kErrorSuccess) ++copied;
    base::WriteSetupLog(nullptr, L"CopyFile: %ls,%ls", source.c_str(), destination.c_str());
  }
  return copied;
}

int DeleteIfeo(const ProductSetup& product) {
  const std::vector<std::wstring> names = config::SplitWizardList(product.MainText(L"DeleteIFEO"));
  if (names.empty()) return 0;
  platform::RegKey options;
  // Opening the parent with full access works as a gate: when it fails, no deletion is tried.
  if (options.Open(platform::kHkeyLocalMachine, kIfeoKey, platform::kKeyAllAccess) !=
      platform::kErrorSuccess) {
    return 0;
  }
  int deleted = 0;
  for (const std::wstring& name : names) {
    // A name with a separator could reach a key other than a direct child of the parent, so it is
    // skipped.
    if (name.find_first_of(L"\\/") != std::wstring::npos) continue;
    // For app.exe the key is the options key + \app.exe, and it is deleted with everything beneath
    // it.
    const std::wstring key = std::wstring(kIfeoKey) + L"\\" + name;
    if (platform::DeleteKeyTree(platform::kHkeyLocalMachine, key) == platform::kErrorSuccess) {
      ++deleted;
    }
  }
  return deleted;
}

UpdateProducts GetUpdateProducts(const ProductSetup& product) {
  UpdateProducts products;
  const config::IniSection* section = product.setup_file().FindSection(L"UpdateProduct");
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(section); ++i) {
    const config::IniEntry* entry = config::CIniReader::GetKeyAt(section, i);
    // Keys and values are pushed together, so index i of one list matches index i of the other.
    products.keys.push_back(entry->key);
    products.values.push_back(entry->value);
  }
  return products;
}

}  // namespace integration
