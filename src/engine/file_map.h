// The two records that let the engine find and trust the files it installed.
//
// The file map, in the product's settings hive (HKEY_LOCAL_MACHINE): for a
// file installed under another name than its described Name, the value
// <Name> = <installed name> under FileMap\<Compose>, or
// FileMap\<Compose>\<Dest> when Dest is neither empty nor a path macro.
//
// The file-valid records, in the registry under
// HKEY_LOCAL_MACHINE\Software\Morvanta\FileValid: the DWORD "<Compose>-<Name>",
// 1 valid, 0 invalid; a missing value counts as valid.
#ifndef ENGINE_FILE_MAP_H_
#define ENGINE_FILE_MAP_H_

#include <string>

#include "config/file_entry.h"
#include "platform/registry.h"

namespace engine {

// The file map key of a file: FileMap\<compose>[\<dest>].
std::wstring FileMapKey(const std::wstring& compose, const std::wstring& dest);

// The installed name of `name`, or `name` itself when there is no mapping or
// the hive cannot be read (also for an empty compose).
std::wstring GetMappedName(const std::wstring& compose, const std::wstring& name,
                           const std::wstring& dest);

// Records the installed name. False when compose, name or installed name is
// empty, or the key or value cannot be written (logged as "SetFileMap Create
// error. ..." or "SetFileMap SetStringValue error. ..." with the hive's code).
[[nodiscard]] bool SetFileMap(const std::wstring& compose, const std::wstring& dest,
                              const std::wstring& name, const std::wstring& installed_name);

// Deletes the mapping of `name`; true when a value was deleted.
[[nodiscard]] bool DeleteFileMap(const std::wstring& dest, const std::wstring& compose, const std::wstring& name);

// False only when FileValid holds the DWORD "<compose>-<name>" with value 0.
bool IsInstallFileValid(const std::wstring& name, const std::wstring& compose);

// IsInstallFileValid for the files of a whole comparison through one key
// opened when the reader is made (the records do not change meanwhile).
class FileValidReader {
 public:
  FileValidReader();
  bool IsValid(const std::wstring& name, const std::wstring& compose);

 private:
  platform::RegKey key_;
  bool open_ = false;
};

// Writes the DWORD "<compose>-<entry.name>" (1 or 0). Failures are logged
// with the registry's code and otherwise ignored.
void SetInstallFileValid(const config::FileEntry& entry, const std::wstring& compose, bool valid);
// Deletes the DWORD "<compose>-<name>" of a file that is no longer installed,
// so that an uninstall leaves no record behind. Missing values are fine.
void ForgetInstallFileValid(const config::FileEntry& entry, const std::wstring& compose);

// The same two writes for a whole file list through one open FileValid key:
// a pass over thousands of files would otherwise open and close the key for
// each. Set creates the key on first use (trying again, and logging as
// SetInstallFileValid, while that fails); Forget only opens an existing one.
class FileValidRecords {
 public:
  void Set(const config::FileEntry& entry, const std::wstring& compose, bool valid);
  void Forget(const config::FileEntry& entry, const std::wstring& compose);

 private:
  platform::RegKey key_;
  bool open_ = false;
};

// The full path of a file of an installed compose: the ResolveDestinationDir
// of the first line keyed `name` in the file sections of the installed
// description ([HaveSection]); else "<root><folder>\<mapped name>" for an
// [OldFile_Map] <name>=<folder> line; else empty (also when the description
// cannot be read).
std::wstring GetInstalledFilePath(const std::wstring& compose, const std::wstring& name);

}  // namespace engine

#endif  // ENGINE_FILE_MAP_H_
