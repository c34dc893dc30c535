// The registry script of a product setup file: [InstallReg] lists values the
// install run writes once the engine has installed the product's files,
// [UnInstallReg] lists values and keys the uninstall run deletes. Each entry
// addresses the Windows registry or, with Type "Hive", the product's settings
// hive (hive/hive_access.h). A failed entry is skipped; no entry stops a
// script. Also here: the general root-name parser for full key texts.
//
// [InstallReg], entries i = 1..count:
//   HKEYi          "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER" or
//                  "HKEY_CLASSES_ROOT" (no case); other non-empty text means
//                  HKEY_LOCAL_MACHINE; empty skips the entry
//   Typei          "Hive" (no case): the product hive; else the registry
//   Regi           key path below the root; empty skips the entry
//   Keyi           value name (empty: the key's default value)
//   Kindi          "DWORD", "String" or "ResID" (no case); others write nothing
//   IsAddMainPathi 0 (also when absent): the install path goes in front of a
//                  string value; non-zero: the value is written unchanged
//   Stringi        the number (DWORD), the text (String) or the language text
//                  id (ResID)
//   AddHeadi       non-zero: the string value is put in double quotes and
//                  followed by one blank and Commandi
// [UnInstallReg]: count, HKEYi, Typei, Regi, Keyi as above; Kindi "Key" (no
// case) deletes the key Regi with everything below it, any other text the
// value Keyi of that key.
#ifndef INTEGRATION_REGISTRY_SCRIPT_H_
#define INTEGRATION_REGISTRY_SCRIPT_H_

#include <string>

#include "integration/product_setup.h"
#include "platform/registry.h"

namespace integration {

inline constexpr platform::RootKey kHkeyCurrentConfig = 0x80000005;

// The general root-name parser (no case): "HKEY_CURRENT_USER"/"HKCU",
// "HKEY_LOCAL_MACHINE"/"HKLM", "HKEY_CLASSES_ROOT"/"HKCR",
// "HKEY_CURRENT_CONFIG", "HKEY_USERS"/"HKU"; 0 for anything else.
platform::RootKey ParseRootName(const std::wstring& name);

// The root of a script entry: the three names the script knows, any other
// non-empty text HKEY_LOCAL_MACHINE; 0 for an empty text (entry skipped).
platform::RootKey ScriptRoot(const std::wstring& text);

// Runs [InstallReg] of the product's setup file. `install_path` is the
// install path chosen for the run, put in front of string values as written
// (no "\" is added). String values are written with their terminating zero:
// readers that take the stored size as the text's end would otherwise get a
// string with no end.
// ResID texts come from product.Text (its current language). Returns 1.
int ApplyInstallRegistry(const ProductSetup& product, const std::wstring& install_path);

// Runs [UnInstallReg] of the product's setup file; each hive value deletion
// writes "Delete Hive Value: <path>, <name>, <result>" to the setup log. An
// entry whose key path names no key below the root (empty, or only "\" and
// blanks) is skipped, so that no entry can delete a whole root. Returns 1.
int ApplyUninstallRegistry(const ProductSetup& product);

}  // namespace integration

#endif  // INTEGRATION_REGISTRY_SCRIPT_H_
