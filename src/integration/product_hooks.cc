/*
 * Calls into libraries of installed composes and prepares system-side items for the setup run. It
 * registers the running module with the trust library and opens the monitor device, asks the
 * protection library for a control answer, offers the download site, records the update list and
 * skin style in the registry, decorates the install and backup folders with Desktop.ini files and
 * icons from the update pack, keeps the skin library loaded for the life of the process, and
 * writes carried side libraries into the system folder. Each call into a foreign export goes
 * through platform::RunForeign, so a fault is logged and turned into a default result.
 */
#include "integration/product_hooks.h"

#include <cstdint>
#include <utility>

#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "config/lists.h"
#include "engine/compose_file.h"
#include "engine/local_install.h"
#include "engine/safe_process.h"
#include "platform/device.h"
#include "platform/foreign_call.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/wow64.h"

#if defined(_WIN32)
// The ordinal exports are declared __stdcall on Windows; calling one through a pointer with a
// different convention would leave the stack unbalanced on return.
#define PRODUCT_CALL __stdcall
#else
#define PRODUCT_CALL
#endif

namespace integration {

namespace {

using TrustRegisterFunction = int(PRODUCT_CALL*)(const wchar_t* path, int flags);
using ProtectControlFunction = int(PRODUCT_CALL*)(int flags);
// GetWindowStyle is a plain C export (__cdecl).
using GetWindowStyleFunction = void* (*)();

// Registry keys are not case sensitive, so this names the same HKEY_LOCAL_MACHINE key as
// kProductKey.
constexpr wchar_t kMakerKey[] = L"Software\\Morvanta";
constexpr wchar_t kSkinKey[] = L"Software\\Morvanta\\Skinlet";
// Passed to ShellExecuteRun as the show command for the opened site.
constexpr int kShowNormal = 1;
constexpr uint32_t kDecorationAttributes =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

// Loads a library of an installed compose; false when the compose is not
// installed or the library does not load.
bool LoadComposeLibrary(const std::wstring& compose, const std::wstring& file,
                        platform::Library* library) {
  // An empty path means the compose is not installed, and Load is never tried.
  std::wstring path = engine::FindComposeFile(compose, file);
  return !path.empty() && library->Load(path) == platform::kErrorSuccess;
}

// A folder path without its trailing "\" (a drive root keeps it).
std::wstring FolderForAttributes(std::wstring folder) {
  // Example: "D:\Data\" becomes "D:\Data", while "C:\" keeps its backslash because it is only
  // three characters long.
  if (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

// One copy from the update pack into a folder: the source file name, the name of the copy, and
// whether the backup folder is the target rather than the install folder.
struct Decoration {
  const wchar_t* source;
  const wchar_t* copy;
  bool into_backup;
};
constexpr Decoration kDecorations[] = {
    {L"DesktopZR.ini", L"Desktop.ini", false},
    {L"ZrXP.ico", L"ZrXP.ico", false},
    {L"DesktopVB.ini", L"Desktop.ini", true},
    {L"ZidorEzu.ico", L"ZidorEzu.ico", true},
};

bool Decorate(const std::wstring& from, const std::wstring& folder, const std::wstring& name) {
  std::wstring to = JoinPath(folder, name);
  // An existing copy is overwritten, so a repeated run refreshes the decoration.
  if (platform::CopyFileTo(from, to, /*fail_if_exists=*/false) != platform::kErrorSuccess) {
    return false;
  }
  (void)platform::SetAttributes(to, kDecorationAttributes);
  (void)platform::SetAttributes(FolderForAttributes(folder), platform::kAttrSystem);
  return true;
}

// Creates the file and writes the bytes; a failed write removes what was
// made, so that no cut library is left for the system to load.
bool WriteLibraryFile(const std::wstring& path, std::string_view bytes) {
  platform::File file;
  // kCreateAlways truncates an existing file, and a share mode of 0 keeps others from opening it
  // while it is written.
  if (file.Open(path, platform::kGenericRead | platform::kGenericWrite, 0,
                platform::kCreateAlways) != platform::kErrorSuccess) {
    return false;
  }
  if (file.Write(bytes.data(), bytes.size()) == platform::kErrorSuccess) return true;
  // The handle is closed first because a file held open without sharing cannot be deleted.
  file.Close();
  (void)platform::RemoveFile(path);
  return false;
}

}  // namespace

// Always returns 1, whether or not the trust library, its export or the device is present.
int JoinTrustBase() {
  platform::Library trust_base;
  if (LoadComposeLibrary(L"ZRTrust", L"ZRTrust.dll", &trust_base)) {
    auto register_program =
        reinterpret_cast<TrustRegisterFunction>(trust_base.GetProcByOrdinal(kTrustRegisterOrdinal));
    const std::wstring own_path = platform::GetModulePath();
    if (register_program != nullptr &&
        !platform::RunForeign([&] { (void)register_program(own_path.c_str(), -1); })) {
      base::WriteSetupLog(nullptr, L"catch error, call ZRTrust.dll");
    }
  }
  // Static, so the device handle stays open after the function returns; the result of Open is
  // ignored.
  static platform::Device monitor_device;
  (void)monitor_device.Open(base::FormatW(L"\\\\.\\%ls", kMonitorDevice));
  (void)engine::AddSafeProcess(engine::kSafeProcessHooks);
  return 1;
}

int ProtectControl(int flags) {
  platform::Library protection;
  // A missing compose or export gives 1, the same answer as a call that faulted.
  if (!LoadComposeLibrary(L"AntiVirus", L"Wardlet.dll", &protection)) return 1;
  auto control =
      reinterpret_cast<ProtectControlFunction>(protection.GetProcByOrdinal(kProtectControlOrdinal));
  if (control == nullptr) return 1;
  // Keeps 1 when the call faults before assigning a value.
  int answer = 1;
  if (!platform::RunForeign([&] { answer = control(flags); })) {
    base::WriteSetupLog(nullptr, L"catch error, call Wardlet.dll");
    return 1;  // as without the library
  }
  return answer;
}

void OfferDownSite(const ProductSetup& product) {
  std::wstring site = product.MainText(L"DownSite");
  if (site.empty()) return;
  // Product text 0 is used both as the name in the question and as the box caption; the
  // placeholders are filled with the name first and the site second.
  std::wstring name = product.Text(0);
  std::wstring question = base::FillPlaceholders(product.Text(kTextDownSite), {name, site});
  if (platform::ShowMessageBox(question, name, platform::kMbYesNo | platform::kMbIconQuestion) !=
      platform::kIdYes) {
    return;
  }
  (void)platform::ShellExecuteRun(L"open", site, L"", kShowNormal);
}

std::wstring WriteUpdateList(const config::CIniReader& setup_file,
                             const std::vector<std::wstring>& installed) {
  const config::IniSection* section = setup_file.FindSection(L"UpdateProduct");
  std::wstring list;
  // The list follows the order of `installed`, not file order. Example: installed {"A","B"} with
  // [UpdateProduct] b=Y and A=X gives "X,Y,", each value followed by a comma.
  for (const std::wstring& product : installed) {
    for (size_t i = 0; i < config::CIniReader::GetKeyCount(section); ++i) {
      const config::IniEntry* entry = config::CIniReader::GetKeyAt(section, i);
      if (base::EqualsNoCase(entry->key, product)) list += entry->value + L",";
    }
  }
  // With no match nothing is written, and an UpdateList already in the registry stays as it was.
  if (list.empty()) return list;
  platform::RegKey key;
  if (key.Create(platform::kHkeyLocalMachine, kMakerKey, platform::kKeyAllAccess) ==
      platform::kErrorSuccess) {
    (void)key.SetString(L"UpdateList", list);
  }
  return list;
}

int DecorateFolders(const std::wstring& work_folder, const RunPaths& paths) {
  std::wstring pack = JoinPath(work_folder, L"ZrUpdatePack");
  int copied = 0;
  for (const Decoration& row : kDecorations) {
    const std::wstring& folder = row.into_backup ? paths.backup_path : paths.install_path;
    // A folder not yet chosen skips its rows instead of copying into a relative path.
    if (folder.empty()) continue;
    if (Decorate(JoinPath(pack, row.source), folder, row.copy)) ++copied;
  }
  return copied;
}

bool SaveDefaultStyle(const ProductSetup& product) {
  std::wstring style = product.MainText(L"DefaultStyle");
  // Without a DefaultStyle the registry is not touched.
  if (style.empty()) return false;
  platform::RegKey key;
  return key.Create(platform::kHkeyLocalMachine, kSkinKey, platform::kKeyAllAccess) ==
             platform::kErrorSuccess &&
         key.SetString(L"StyleName", style) == platform::kErrorSuccess;
}

void* LoadSkin(const std::wstring& work_folder) {
  std::wstring path = engine::FindComposeFile(kSkinCompose, kSkinLibrary);
  // Falls back to the work folder's copy when the compose gives no path or its file is gone.
  if (path.empty() || !platform::PathExists(path)) path = JoinPath(work_folder, kSkinLibrary);
  platform::Library library;
  if (library.Load(path, platform::kLoadWithAlteredSearchPath) != platform::kErrorSuccess) {
    // The last try uses the bare name, so the loader's own search order finds the library.
    path = kSkinLibrary;
    if (library.Load(path, platform::kLoadWithAlteredSearchPath) != platform::kErrorSuccess) {
      (void)base::WriteSetupLog(nullptr, L"no skin library, plain pages");
      return nullptr;
    }
  }
  auto get_window_style = library.GetFunction<GetWindowStyleFunction>("GetWindowStyle");
  if (get_window_style == nullptr) {
    (void)base::WriteSetupLog(nullptr, L"skin library %ls has no GetWindowStyle", path.c_str());
    return nullptr;
  }
  void* style = nullptr;
  // A fault in the export is logged and gives no style, so the pages stay plain.
  if (!platform::RunForeign([&] { style = get_window_style(); })) {
    (void)base::WriteSetupLog(nullptr, L"catch error, call Skinlet.dll");
    return nullptr;
  }
  if (style == nullptr) {
    (void)base::WriteSetupLog(nullptr, L"skin library %ls gave no window style", path.c_str());
    return nullptr;
  }
  // Never freed: windows the object subclassed call into the library until
  // they are gone, which may be after static objects are destroyed. A later
  // call loads before it lets the earlier library go, so the same library is
  // never unloaded in between.
  static platform::Library& skin_library = *new platform::Library();
  skin_library = std::move(library);
  (void)base::WriteSetupLog(nullptr, L"skin library %ls", path.c_str());
  return style;
}

bool IsWow64() {
  // Gives false when the check is unavailable or the process is not under WOW64; only a true
  // result is logged.
  if (!platform::HasIsWow64Process() || !platform::IsWow64()) return false;
  (void)base::WriteSetupLog(nullptr, L"IsWow64");
  return true;
}

std::wstring EditionFamily(const std::wstring& product) {
  size_t underscore = product.find(L'_');
  // Example: "Zr_Pro" gives "Zr_", and "Zr" without an underscore gives "Zr_" as well.
  return underscore == std::wstring::npos ? product + L"_" : product.substr(0, underscore + 1);
}

bool IsOtherEditionIn(const std::vector<std::wstring>& installed, const std::wstring& product) {
  std::wstring family = base::ToLower(EditionFamily(product));
  // The first installed name of the family decides: when that is the product
  // itself, it is the one installed here.
  for (const std::wstring& name : installed) {
    // The family is matched anywhere in the lowered name. Example: installed {"zr_home","zr_pro"}
    // with product "ZR_Pro" finds "zr_home" first and returns true.
    if (base::ToLower(name).find(family) != std::wstring::npos) {
      return !base::EqualsNoCase(name, product);
    }
  }
  return false;
}

bool IsOtherEditionInstalled(const std::wstring& product) {
  engine::CLocalInstall local_install;
  (void)local_install.Load();
  // The installed names come from the engine's local install list; the result of Load is ignored.
  return IsOtherEditionIn(config::SplitEngineList(local_install.GetProductList()), product);
}

const wchar_t* SideLibraryName(SideLibrary library) {
  // Any value other than kUnicows names msawt.dll.
  return library == SideLibrary::kUnicows ? L"unicows.dll" : L"msawt.dll";
}

SideLibraryResult WriteSideLibrary(SideLibrary library) {
  return WriteSideLibrary(library, SideLibraryData(library));
}

SideLibraryResult WriteSideLibrary(SideLibrary library, std::string_view bytes) {
  // An empty byte view means the program carries no copy of the library, so nothing is written.
  if (bytes.empty()) return SideLibraryResult::kNotCarried;
  std::wstring path = JoinPath(platform::GetSystemFolder(), SideLibraryName(library));
  // An existing file is never replaced, so a library already in the system folder is kept.
  if (platform::PathExists(path)) return SideLibraryResult::kPresent;
  return WriteLibraryFile(path, bytes) ? SideLibraryResult::kWritten : SideLibraryResult::kFailed;
}

bool WriteSideLibraries() {
  bool all = true;
  for (SideLibrary library : {SideLibrary::kUnicows, SideLibrary::kMsawt}) {
    // Both libraries are tried even after a failure; only a failed write makes the result false,
    // while a library that is not carried or already present leaves it true.
    if (WriteSideLibrary(library) == SideLibraryResult::kFailed) all = false;
  }
  return all;
}

}  // namespace integration
