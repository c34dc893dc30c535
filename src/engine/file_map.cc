/*
 * Keeps two kinds of registry records for installed files and resolves where an installed file
 * lies. The file map is read and written through hive::HiveAccess under HKEY_LOCAL_MACHINE, one
 * key per compose (and per Dest). The file-valid records are DWORDs under one FileValid key, read
 * and written through platform::RegKey. FileValidReader opens that key once when it is made.
 * FileValidRecords opens or creates it on first use and keeps it for later calls on the same
 * object. GetInstalledFilePath reads the installed compose description and falls back to the file
 * map for [OldFile_Map] files.
 */
#include "engine/file_map.h"

#include <vector>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/description_paths.h"
#include "config/ini_reader.h"
#include "config/lists.h"
#include "engine/paths.h"
#include "hive/hive_access.h"
#include "platform/errors.h"
#include "platform/registry.h"

namespace engine {

namespace {

constexpr wchar_t kProductKey[] = L"Software\\Morvanta";
constexpr wchar_t kFileValidKey[] = L"FileValid";
// The installed name is read into a buffer of this many characters.
constexpr size_t kMappedNameChars = 260;

// Every reader and writer of the valid records goes through this one path: the product key and
// FileValid joined with a backslash.
std::wstring FileValidKey() { return base::FormatW(L"%ls\\%ls", kProductKey, kFileValidKey); }

// For example, compose "Core" and name "a.dll" give the value name "Core-a.dll".
std::wstring FileValidName(const std::wstring& compose, const std::wstring& name) {
  return base::FormatW(L"%ls-%ls", compose.c_str(), name.c_str());
}

// An installed name is a bare file name; anything that would lead into another
// folder is not one.
bool IsBareName(const std::wstring& name) {
  // A mapped value that fails this test is not used; GetMappedName returns the described name in
  // its place.
  return name.size() < kMappedNameChars && base::IsPlainFileName(name);
}

}  // namespace

std::wstring FileMapKey(const std::wstring& compose, const std::wstring& dest) {
  // An empty Dest and a path macro share the compose-level key: compose "Core" with dest "Sys"
  // gives FileMap\Core\Sys, and with an empty dest gives FileMap\Core.
  if (dest.empty() || IsPathMacro(dest)) return base::FormatW(L"FileMap\\%ls", compose.c_str());
  return base::FormatW(L"FileMap\\%ls\\%ls", compose.c_str(), dest.c_str());
}

std::wstring GetMappedName(const std::wstring& compose, const std::wstring& name,
                           const std::wstring& dest) {
  // With no compose or name there is no key to look in. This path, like every failure below,
  // returns the described name unchanged.
  if (compose.empty() || name.empty()) return name;
  hive::HiveAccess access;
  if (access.OpenKey(platform::kHkeyLocalMachine, FileMapKey(compose, dest), platform::kKeyRead) !=
      platform::kErrorSuccess) {
    return name;
  }
  std::wstring mapped;
  if (access.QueryString(name, &mapped) != platform::kErrorSuccess) return name;
  // A stored value that is not a bare name is ignored, and the described name is used instead.
  return IsBareName(mapped) ? mapped : name;
}

bool SetFileMap(const std::wstring& compose, const std::wstring& dest, const std::wstring& name,
                const std::wstring& installed_name) {
  if (compose.empty() || name.empty() || installed_name.empty()) return false;
  hive::HiveAccess access;
  // A library already known to be missing was said so once; a line per file adds nothing.
  const bool known_missing = hive::SettingsLibraryKnownMissing();
  // known_missing is read before the key is created. When the settings library is known to be
  // missing, CreateKey fails with kErrorModNotFound, and that failure returns false without a log
  // line.
  uint32_t error = access.CreateKey(platform::kHkeyLocalMachine, FileMapKey(compose, dest));
  if (error != platform::kErrorSuccess) {
    if (known_missing && error == hive::kErrorModNotFound) return false;
    base::EngineLogAW(base::FormatW(L"SetFileMap Create error. lpFileName=%ls lpRealName=%ls",
                                    name.c_str(), installed_name.c_str()),
                      error);
    return false;
  }
  // The value name is the described name and its data is the installed name; GetMappedName reads
  // it back through the same FileMapKey.
  error = access.SetString(name, installed_name);
  if (error != platform::kErrorSuccess) {
    base::EngineLogAW(
        base::FormatW(L"SetFileMap SetStringValue error. lpFileName=%ls lpRealName=%ls",
                      name.c_str(), installed_name.c_str()),
        error);
    return false;
  }
  return true;
}

// The parameter order here is dest, compose, name, unlike SetFileMap's compose, dest. False also
// when the key cannot be opened for writing.
bool DeleteFileMap(const std::wstring& dest, const std::wstring& compose,
                   const std::wstring& name) {
  if (compose.empty() || name.empty()) return false;
  hive::HiveAccess access;
  if (access.OpenKey(platform::kHkeyLocalMachine, FileMapKey(compose, dest),
                     platform::kKeyRead | platform::kKeyWrite) != platform::kErrorSuccess) {
    return false;
  }
  return access.DeleteValue(name) == platform::kErrorSuccess;
}

bool IsInstallFileValid(const std::wstring& name, const std::wstring& compose) {
  // Each call makes a reader, so the key is opened once per lookup; a loop over many files should
  // keep one FileValidReader.
  return FileValidReader().IsValid(name, compose);
}

FileValidReader::FileValidReader() {
  // open_ stays false when FileValid does not exist, and IsValid then answers true for every file.
  open_ = key_.Open(platform::kHkeyLocalMachine, FileValidKey(), platform::kKeyRead) ==
          platform::kErrorSuccess;
}

bool FileValidReader::IsValid(const std::wstring& name, const std::wstring& compose) {
  if (!open_) return true;  // no records at all: every file is valid
  uint32_t value = 0;
  // A value that is missing or cannot be read as a DWORD counts as valid; only a stored 0 marks a
  // file invalid.
  if (key_.QueryDword(FileValidName(compose, name), &value) != platform::kErrorSuccess) {
    return true;
  }
  return value != 0;
}

void ForgetInstallFileValid(const config::FileEntry& entry, const std::wstring& compose) {
  // A temporary FileValidRecords opens and closes the key for this single call.
  FileValidRecords records;
  records.Forget(entry, compose);
}

void SetInstallFileValid(const config::FileEntry& entry, const std::wstring& compose, bool valid) {
  FileValidRecords records;
  records.Set(entry, compose, valid);
}

void FileValidRecords::Forget(const config::FileEntry& entry, const std::wstring& compose) {
  if (!open_) {
    // This only opens the key and never creates it: with no FileValid key there is no record to
    // delete.
    if (key_.Open(platform::kHkeyLocalMachine, FileValidKey(),
                  platform::kKeyRead | platform::kKeyWrite) != platform::kErrorSuccess) {
      return;  // no records at all: nothing to forget
    }
    // Once set, later Forget and Set calls on the same object reuse the open key.
    open_ = true;
  }
  (void)key_.DeleteValue(FileValidName(compose, entry.name));  // a missing value is fine
}

void FileValidRecords::Set(const config::FileEntry& entry, const std::wstring& compose,
                           bool valid) {
  if (!open_) {
    // Create makes the key when it is missing. On failure open_ stays false, so the next Set on
    // this object tries again.
    uint32_t error = key_.Create(platform::kHkeyLocalMachine, FileValidKey(),
                                 platform::kKeyRead | platform::kKeyWrite);
    if (error != platform::kErrorSuccess) {
      base::EngineLogW(L"warning,SetInstallFileValid Create error,modecode is reg retcode. file=",
                       entry.name.c_str(), 0, static_cast<int>(error));
      return;
    }
    open_ = true;
  }
  const std::wstring value_name = FileValidName(compose, entry.name);
  // 1 for valid and 0 for invalid; IsValid treats only 0 as invalid.
  const uint32_t error = key_.SetDword(value_name, valid ? 1 : 0);
  if (error != platform::kErrorSuccess) {
    base::EngineLogAW(base::FormatW(L"warning,SetInstallFileValid SetDWORDValue error,modecode is "
                                    L"reg retcode. strKeyName=%ls file=%ls",
                                    value_name.c_str(), entry.name.c_str()),
                      0, static_cast<int>(error));
  }
}

std::wstring GetInstalledFilePath(const std::wstring& compose, const std::wstring& name) {
  // An empty compose or name gives an empty path.
  if (compose.empty() || name.empty()) return std::wstring();
  config::CIniReader description;
  if (!description.LoadFile(GetInstalledComposeIniPath(compose))) return std::wstring();
  const std::wstring compose_path = description.GetValue(L"Version", L"Path");

  const config::IniSection* have_section = description.FindSection(L"HaveSection");
  // Each [HaveSection] value is a comma list of section names, searched in order. If
  // "Files=Main,Extra" lists two sections and both hold `name`, the line from Main is used.
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(have_section); ++i) {
    const config::IniEntry* sections = config::CIniReader::GetKeyAt(have_section, i);
    for (const std::wstring& section_name : config::SplitEngineList(sections->value)) {
      const config::IniEntry* line =
          config::CIniReader::FindKey(description.FindSection(section_name), name);
      if (line == nullptr) continue;
      config::FileEntry entry;
      std::wstring line_error;
      // A line that does not parse is skipped, and the search goes on in the next section.
      if (!config::ParseFileLine(line->key, line->value, &entry, &line_error)) continue;
      // The entry gets its section, the compose key and the description's [Version] Path before
      // ResolveDestinationDir builds the path.
      entry.section = section_name;
      entry.compose = config::ComposeKey(compose);
      entry.compose_path = compose_path;
      return ResolveDestinationDir(entry);
    }
  }

  // For example, "a.dll=Bin" with no mapping gives <install path>Bin\a.dll. The name is mapped
  // through the compose-level key, because the dest is empty.
  const std::wstring old_folder = description.GetValue(L"OldFile_Map", name);
  if (!old_folder.empty()) {
    return base::FormatW(L"%ls%ls\\%ls", GetInstallPath().c_str(), old_folder.c_str(),
                         GetMappedName(config::ComposeKey(compose), name, std::wstring()).c_str());
  }
  return std::wstring();
}

}  // namespace engine
