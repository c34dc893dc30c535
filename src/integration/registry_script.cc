/*
 * Runs the registry scripts of a product's setup file. Each numbered entry is read into a
 * ScriptEntry and sent either to a platform::RegKey or to the one HiveAccess that the script run
 * shares. A hive entry opens its key on that HiveAccess and closes it again before the next entry
 * starts, so at most one hive key is open at a time. The results of writes and deletions are not
 * checked, and neither script stops on a failed entry.
 */
#include "integration/registry_script.h"

#include <cstdint>
#include <string>

#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "config/ini_reader.h"
#include "hive/hive_access.h"

namespace integration {
namespace {

constexpr wchar_t kInstallSection[] = L"InstallReg";
constexpr wchar_t kUninstallSection[] = L"UnInstallReg";

// The fields one entry of either section shares.
struct ScriptEntry {
  // Zero means the entry has no root and is skipped.
  platform::RootKey root = 0;
  bool hive = false;
  std::wstring path;
  std::wstring value_name;
  std::wstring kind;
};

std::wstring Field(const config::CIniReader& file, const wchar_t* section, const wchar_t* key,
                   int index) {
  // The index follows the key name with no separator: "HKEY" with index 3 reads "HKEY3".
  return file.GetValue(section, base::FormatW(L"%ls%d", key, index));
}

int IntField(const config::CIniReader& file, const wchar_t* section, const wchar_t* key,
             int index) {
  return file.GetIntValue(section, base::FormatW(L"%ls%d", key, index), 0);
}

// Reads entry `index`; false when its root or key path is empty.
bool ReadEntry(const config::CIniReader& file, const wchar_t* section, int index,
               ScriptEntry* entry) {
  entry->root = ScriptRoot(Field(file, section, L"HKEY", index));
  if (entry->root == 0) return false;
  // Only "Hive" selects the product hive; any other Type, empty included, addresses the Windows
  // registry.
  entry->hive = base::EqualsNoCase(Field(file, section, L"Type", index), L"Hive");
  entry->path = Field(file, section, L"Reg", index);
  if (entry->path.empty()) return false;
  entry->value_name = Field(file, section, L"Key", index);
  entry->kind = Field(file, section, L"Kind", index);
  return true;
}

// The string value of an install entry: the text or the language text,
// with the install path and the quotes and command as the entry asks.
std::wstring StringValue(const ProductSetup& product, const std::wstring& install_path,
                         const ScriptEntry& entry, int index) {
  const config::CIniReader& file = product.setup_file();
  std::wstring value =
      base::EqualsNoCase(entry.kind, L"ResID")
          ? product.Text(static_cast<uint32_t>(IntField(file, kInstallSection, L"String", index)))
          : Field(file, kInstallSection, L"String", index);
  // The install path is prepended with no separator. "C:\Prog\" and "bin\a.exe" give
  // "C:\Prog\bin\a.exe", so the path needs its own trailing "\".
  if (IntField(file, kInstallSection, L"IsAddMainPath", index) == 0) value = install_path + value;
  if (IntField(file, kInstallSection, L"AddHead", index) != 0) {
    // With value C:\a.exe and Command "/s", this gives "\"C:\a.exe\" /s". When Command is empty, a
    // trailing blank is left.
    value = L"\"" + value + L"\" " + Field(file, kInstallSection, L"Command", index);
  }
  return value;
}

void WriteDword(const ScriptEntry& entry, uint32_t value, hive::HiveAccess* hive) {
  if (entry.hive) {
    // If the hive key cannot be created, the entry is dropped before CloseKey is reached.
    if (hive->CreateKey(entry.root, entry.path) != 0) return;
    (void)hive->SetDword(entry.value_name, value);
    hive->CloseKey();
    return;
  }
  platform::RegKey key;
  // The registry key is created with read and write access, while WriteString asks for write
  // access only.
  if (key.Create(entry.root, entry.path, platform::kKeyRead | platform::kKeyWrite) != 0) return;
  (void)key.SetDword(entry.value_name, value);
}

void WriteString(const ScriptEntry& entry, const std::wstring& value, hive::HiveAccess* hive) {
  if (entry.hive) {
    if (hive->CreateKey(entry.root, entry.path) != 0) return;
    (void)hive->SetString(entry.value_name, value);
    hive->CloseKey();
    return;
  }
  platform::RegKey key;
  if (key.Create(entry.root, entry.path, platform::kKeyWrite) != 0) return;
  (void)key.SetString(entry.value_name, value);
}

// True when `path` names a key below the root: something besides "\" and
// blanks.
bool NamesSubkey(const std::wstring& path) {
  return path.find_first_not_of(L"\\ ") != std::wstring::npos;
}

void DeleteKey(const ScriptEntry& entry, hive::HiveAccess* hive) {
  if (entry.hive) {
    // The hive key is opened through CreateKey, so a missing key is created before it is deleted.
    // CloseKey runs whether or not the create succeeded.
    if (hive->CreateKey(entry.root, entry.path) == 0) (void)hive->DeleteKey();
    hive->CloseKey();
    return;
  }
  (void)platform::DeleteKeyTree(entry.root, entry.path);
}

void DeleteValue(const ScriptEntry& entry, hive::HiveAccess* hive) {
  if (entry.hive) {
    // Unlike the key deletion, a hive value deletion only opens an existing key and never creates
    // one.
    if (hive->OpenKey(entry.root, entry.path, platform::kKeyRead | platform::kKeyWrite) != 0) {
      return;
    }
    uint32_t result = hive->DeleteValue(entry.value_name);
    hive->CloseKey();
    base::WriteSetupLog(nullptr, L"Delete Hive Value: %ls, %ls, %d", entry.path.c_str(),
                        entry.value_name.c_str(), static_cast<int>(result));
    return;
  }
  platform::RegKey key;
  if (key.Open(entry.root, entry.path, platform::kKeyAllAccess) != 0) return;
  (void)key.DeleteValue(entry.value_name);
}

}  // namespace

platform::RootKey ParseRootName(const std::wstring& name) {
  struct Root {
    const wchar_t* name;
    platform::RootKey root;
  };
  // The table is searched in order and the first name that matches without case wins; an unknown
  // name returns 0.
  static constexpr Root kRoots[] = {
      {L"HKEY_CURRENT_USER", platform::kHkeyCurrentUser},
      {L"HKCU", platform::kHkeyCurrentUser},
      {L"HKEY_LOCAL_MACHINE", platform::kHkeyLocalMachine},
      {L"HKLM", platform::kHkeyLocalMachine},
      {L"HKEY_CLASSES_ROOT", platform::kHkeyClassesRoot},
      {L"HKCR", platform::kHkeyClassesRoot},
      {L"HKEY_CURRENT_CONFIG", kHkeyCurrentConfig},
      {L"HKEY_USERS", platform::kHkeyUsers},
      {L"HKU", platform::kHkeyUsers},
  };
  for (const Root& root : kRoots) {
    if (base::EqualsNoCase(name, root.name)) return root.root;
  }
  return 0;
}

platform::RootKey ScriptRoot(const std::wstring& text) {
  // Only these three names are recognised, so a short form such as "HKLM" or "HKU", or any other
  // non-empty text, resolves to HKEY_LOCAL_MACHINE.
  if (text.empty()) return 0;
  if (base::EqualsNoCase(text, L"HKEY_CURRENT_USER")) return platform::kHkeyCurrentUser;
  if (base::EqualsNoCase(text, L"HKEY_CLASSES_ROOT")) return platform::kHkeyClassesRoot;
  return platform::kHkeyLocalMachine;
}

int ApplyInstallRegistry(const ProductSetup& product, const std::wstring& install_path) {
  const config::CIniReader& file = product.setup_file();
  hive::HiveAccess hive;
  int count = file.GetIntValue(kInstallSection, L"count", 0);
  // Entries run from 1 through count. When count is absent or 0, nothing runs.
  for (int i = 1; i <= count; ++i) {
    ScriptEntry entry;
    if (!ReadEntry(file, kInstallSection, i, &entry)) continue;
    if (base::EqualsNoCase(entry.kind, L"DWORD")) {
      // The DWORD comes from the integer reading of Stringi.
      WriteDword(entry, static_cast<uint32_t>(IntField(file, kInstallSection, L"String", i)),
                 &hive);
    } else if (base::EqualsNoCase(entry.kind, L"String") ||
               base::EqualsNoCase(entry.kind, L"ResID")) {
      WriteString(entry, StringValue(product, install_path, entry, i), &hive);
    }
  }
  return 1;
}

int ApplyUninstallRegistry(const ProductSetup& product) {
  const config::CIniReader& file = product.setup_file();
  hive::HiveAccess hive;
  int count = file.GetIntValue(kUninstallSection, L"count", 0);
  for (int i = 1; i <= count; ++i) {
    ScriptEntry entry;
    // The subkey check runs before Kind is looked at, so neither a key deletion nor a value
    // deletion can act on a bare root.
    if (!ReadEntry(file, kUninstallSection, i, &entry) || !NamesSubkey(entry.path)) continue;
    if (base::EqualsNoCase(entry.kind, L"Key")) {
      DeleteKey(entry, &hive);
    } else {
      // Every Kind other than "Key", empty included, deletes the value Keyi; an empty Keyi names
      // the key's default value.
      DeleteValue(entry, &hive);
    }
  }
  return 1;
}

}  // namespace integration
