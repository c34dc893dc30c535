/*
 * Builds the paths of compose and product descriptions under an install root read from the
 * registry. GetInstallRoot reads the root again on every call. ComposeKey reduces a name to its
 * key, and ComposeIniPathUnder places that key into one of six folder layouts.
 * ComposeDescriptionPath and InstalledProductIniPath put the two together, and FileTitleOf strips
 * folder and extension from a path. No state is kept between calls.
 */
#include "config/description_paths.h"

#include "base/format.h"
#include "base/text.h"
#include "platform/errors.h"
#include "platform/registry.h"

namespace config {

namespace {

constexpr size_t kMaxInstallRootLength = 520;

}  // namespace

std::wstring GetInstallRoot() {
  platform::RegKey key;
  if (key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyRead) !=
      platform::kErrorSuccess) {
    // A missing key or value gives an empty root, so callers get paths without a root, such as
    // "Install\Product\<name>.ini".
    return std::wstring();
  }
  std::wstring root;
  if (key.QueryString(L"InstallPath", &root) != platform::kErrorSuccess) return std::wstring();
  root = base::CutTo(root, kMaxInstallRootLength - 1);
  // An empty value stays empty instead of becoming "\", which would point at the drive root.
  if (!root.empty() && root.back() != L'\\' && root.back() != L'/') root += L'\\';
  return root;
}

std::wstring ComposeKey(const std::wstring& name) {
  size_t dot = name.find(L'.');
  // A leading dot returns the whole name, so ".ini" keeps a non-empty key.
  if (dot == std::wstring::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::wstring ComposeIniPathUnder(const std::wstring& root, const std::wstring& compose,
                                 PathKind kind) {
  const std::wstring key = ComposeKey(compose);
  const std::wstring tail = base::FormatW(L"%ls.ini", key.c_str());
  // Root, two folder levels and file: with root "C:\R\" and "Kernel.ini", kSource gives
  // "C:\R\Compose\" + "Kernel" + "\Source\" + "Kernel.ini".
  const wchar_t* kFormat = L"%ls%ls\\%ls\\%ls";
  switch (kind) {
    case PathKind::kSource:
      return base::FormatW(kFormat, (root + L"Compose\\").c_str(), key.c_str(), L"Source",
                           tail.c_str());
    case PathKind::kBackup: {
      // The backup file sits one folder deeper, so the build folder goes into the last part.
      std::wstring backup_tail = base::FormatW(L"%ls\\%ls.ini", L"Build_0001", key.c_str());
      return base::FormatW(kFormat, (root + L"Compose\\").c_str(), key.c_str(), L"Backup",
                           backup_tail.c_str());
    }
    case PathKind::kOutput:
      return base::FormatW(kFormat, (root + L"Compose\\").c_str(), key.c_str(), L"Output",
                           tail.c_str());
    case PathKind::kInstall:
      return base::FormatW(kFormat, root.c_str(), L"Install", L"Compose", tail.c_str());
    case PathKind::kTemp:
      return base::FormatW(kFormat, root.c_str(), L"Temp", L"Compose", tail.c_str());
    case PathKind::kOutputChange:
      return base::FormatW(kFormat, (root + L"OutputChange\\").c_str(), key.c_str(), L"Output",
                           tail.c_str());
  }
  // Reached only for a value outside the enum.
  return std::wstring();
}

std::wstring ComposeDescriptionPath(const std::wstring& compose, PathKind kind) {
  return ComposeIniPathUnder(GetInstallRoot(), compose, kind);
}

std::wstring InstalledProductIniPath(const std::wstring& product) {
  // Checked before the registry is read.
  if (product.empty()) return std::wstring();
  return GetInstallRoot() + L"Install\\Product\\" + product + L".ini";
}

std::wstring FileTitleOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  // Searches the name part only, so a dot in a folder name is not taken as an extension: "a.b\c"
  // gives "c".
  size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace config
