// Where the descriptions live under the install root: the compose
// description of each path kind and the installed product description.
// These are the description-path builders the loaders need; the file paths,
// macros and the rest of the work-folder layout belong to the engine.
#ifndef CONFIG_DESCRIPTION_PATHS_H_
#define CONFIG_DESCRIPTION_PATHS_H_

#include <string>

namespace config {

enum class PathKind : int {
  kSource = 0,        // <root>Compose\<key>\Source\<key>.ini
  kBackup = 1,        // <root>Compose\<key>\Backup\Build_0001\<key>.ini
  kOutput = 2,        // <root>Compose\<key>\Output\<key>.ini
  kInstall = 3,       // <root>Install\Compose\<key>.ini
  kTemp = 4,          // <root>Temp\Compose\<key>.ini
  kOutputChange = 5,  // <root>OutputChange\<key>\Output\<key>.ini
};

// The install root: the string value InstallPath of
// HKEY_LOCAL_MACHINE\Software\Morvanta (at most 520 characters) with a "\"
// appended unless it ends in "\" or "/"; empty when the value is missing.
// Read on every call: the engine keeps its own cached copy.
std::wstring GetInstallRoot();

// The key of a compose or product name: the text before its first '.',
// unless the dot is the first character ("Kernel.ini" -> "Kernel",
// ".ini" -> ".ini").
std::wstring ComposeKey(const std::wstring& name);

// The description path of a compose for a path kind, under `root`.
std::wstring ComposeIniPathUnder(const std::wstring& root, const std::wstring& compose,
                                 PathKind kind);
// The same under GetInstallRoot().
std::wstring ComposeDescriptionPath(const std::wstring& compose, PathKind kind);

// <root>Install\Product\<name>.ini; empty for an empty name.
std::wstring InstalledProductIniPath(const std::wstring& product);

// The file name of a path without folder and without its last extension:
// "C:\a\zr2008_mul.ini" -> "zr2008_mul".
std::wstring FileTitleOf(const std::wstring& path);

}  // namespace config

#endif  // CONFIG_DESCRIPTION_PATHS_H_
