// The hooks into the product that the setup cooperates with: the trust base
// and the protection library that let the setup work while the product runs,
// the icons of the product's folders, the default skin style, the update
// list, the download site, the check for another edition of the product, and
// the side libraries older systems need. The library-changed notice is
// engine::NotifyLibChanged (engine/product_notices.h).
//
// Every hook is best effort: a missing library, export, window, file or key
// makes it do nothing or give its stated default. The product's libraries are
// found with engine::FindComposeFile, loaded, used and freed at once.
#ifndef INTEGRATION_PRODUCT_HOOKS_H_
#define INTEGRATION_PRODUCT_HOOKS_H_

#include <string>
#include <vector>

#include "config/ini_reader.h"
#include "integration/install_locations.h"
#include "integration/product_setup.h"
#include "integration/side_library_data.h"

namespace integration {

// The monitor device the trust base's driver offers.
inline constexpr wchar_t kMonitorDevice[] = L"ZSysMon";
// The trust base's export that registers a program: (path, -1).
inline constexpr uint16_t kTrustRegisterOrdinal = 20;
// The protection library's control export: (flags) -> answer.
inline constexpr uint16_t kProtectControlOrdinal = 5;
// Flags the start-up passes to ProtectControl.
inline constexpr int kProtectRepair = 0x1;
inline constexpr int kProtectResetup = 0x20;
// Language text of the download-site question: a format with the product's
// name (text 0) and the site, each as "%s" or "%ls".
inline constexpr uint32_t kTextDownSite = 16106;

// Start-up, before any run mode is handled: registers the setup program
// (its own path and -1) with the trust base, ZRTrust.dll of the compose
// ZRTrust, through the export with ordinal kTrustRegisterOrdinal; opens the
// monitor device "\\.\ZSysMon" for reading and writing and keeps it open for
// the life of the process; registers the process with the file guard
// (engine::AddSafeProcess of kind engine::kSafeProcessHooks). Returns 1
// whatever is missing; the caller logs "Enable Protect, %d" with it.
int JoinTrustBase();

// The answer of the protection library, Wardlet.dll of the compose
// AntiVirus, to `flags` (its export with ordinal kProtectControlOrdinal); 1
// when the compose, the library or the export is missing.
int ProtectControl(int flags);

// When [Main] DownSite is not empty: asks text kTextDownSite (with text 0
// and the site put in; the text is data, never a format) in a Yes/No box,
// and on Yes opens the site with the shell's verb "open".
void OfferDownSite(const ProductSetup& product);

// Collects, for each name of `installed` in order, the value of every key of
// [UpdateProduct] in `setup_file` that equals it without case, each followed
// by ","; writes a non-empty result as UpdateList (REG_SZ) under
// HKEY_LOCAL_MACHINE\Software\Morvanta. Returns the list (empty: nothing
// written).
std::wstring WriteUpdateList(const config::CIniReader& setup_file,
                             const std::vector<std::wstring>& installed);

// Copies the folder decorations from "<work folder>ZrUpdatePack\",
// overwriting: DesktopZR.ini as Desktop.ini and ZrXP.ico into the install
// folder, DesktopVB.ini as Desktop.ini and ZidorEzu.ico into the backup
// folder. Each copy becomes read-only, hidden and system, its folder system,
// so that the shell reads the folder's Desktop.ini. A missing source, or an
// empty path in `paths`, skips that row. Returns the number of files copied.
int DecorateFolders(const std::wstring& work_folder, const RunPaths& paths);

// When [Main] DefaultStyle is not empty, writes it as StyleName (REG_SZ)
// under HKEY_LOCAL_MACHINE\Software\Morvanta\Skinlet. True when written.
bool SaveDefaultStyle(const ProductSetup& product);

// The skin library's file, and the compose it is installed with.
inline constexpr wchar_t kSkinLibrary[] = L"Skinlet.dll";
inline constexpr wchar_t kSkinCompose[] = L"Skinlet";

// The window-style object of the skin library (an IWindowStyle*, see
// wizard/win32/window_style.h), or null for plain pages. The library is
// Skinlet.dll of the compose Skinlet when that file exists, else the one the
// start-up unpacked into `work_folder` (ending in "\"); loaded with the
// altered search path, then by its bare name when that fails. Its export
// GetWindowStyle gives the object; the library then stays loaded for the
// rest of the process. Null when the library does not load, lacks the
// export, or gives no object; the setup log tells which library was used or
// that the pages stay plain.
void* LoadSkin(const std::wstring& work_folder);

// True on a 64-bit Windows (IsWow64Process of the current process), then
// logging "IsWow64" to the setup log; false, logging nothing, where kernel32
// lacks IsWow64Process.
bool IsWow64();

// The family of a product name: the name up to and including its first "_",
// or the name and "_" when it has none.
std::wstring EditionFamily(const std::wstring& product);
// True when the first name of `installed` that contains the family of
// `product` (without case, anywhere in the name) is not `product` itself.
bool IsOtherEditionIn(const std::vector<std::wstring>& installed, const std::wstring& product);
// IsOtherEditionIn over [InstallProduct] ProductList of install.ini. This is
// the product check's question whether the installed product blocks an
// in-place run.
bool IsOtherEditionInstalled(const std::wstring& product);

// The file name of a side library ("unicows.dll", "msawt.dll").
const wchar_t* SideLibraryName(SideLibrary library);

enum class SideLibraryResult {
  kNotCarried,  // the build carries no bytes for it; nothing written
  kPresent,     // the system folder has it; nothing written
  kWritten,  // written from the carried bytes
  kFailed,   // could not be created or written; no partial file is left
};
// Writes the carried bytes of the library into the system folder when it is
// not there (created always, read and write access, no sharing).
SideLibraryResult WriteSideLibrary(SideLibrary library);
// The same with the given bytes in place of the carried ones.
SideLibraryResult WriteSideLibrary(SideLibrary library, std::string_view bytes);
// WriteSideLibrary of each side library. False when one failed.
bool WriteSideLibraries();

}  // namespace integration

#endif  // INTEGRATION_PRODUCT_HOOKS_H_
