// Run and RunOnce values of installed files.
#ifndef ENGINE_RUN_ENTRIES_H_
#define ENGINE_RUN_ENTRIES_H_

#include <string>

#include "engine/file_record.h"
#include "engine/install_worker.h"

namespace engine {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// For each file record and each run-entry bit of its FileFlags (0x4 HKLM Run,
// 0x8 HKCU Run, 0x10 HKLM RunOnce, 0x20 HKCU RunOnce): opens the existing key
// (a key that cannot be opened is skipped) and deletes the value `Name` for a
// record in kRemove, else sets the string value `Name` = TargetPath.
void WriteRunEntries(InstallWorker* worker);

// Sets HKLM\...\RunOnce value `record->name` = `command`, creating the key
// when needed. False for a null record, an empty command, or a key or value
// that cannot be written.
[[nodiscard]] bool AddRunOnceItem(const FileRecord* record, const std::wstring& command);

}  // namespace engine

#endif  // ENGINE_RUN_ENTRIES_H_
