// Putting the files of an install in place: the removal pass deletes the
// files of removed entries, the install pass replaces installed files by the
// extracted copies. A locked file is renamed out of the way (".rem", deleted
// at the next restart), or the new file gets a numbered name recorded in the
// file map, or the copy waits for the next restart. Sets the process-wide
// NeedRestart and LibChanged flags (install_worker.h).
#ifndef ENGINE_REPLACE_FILES_H_
#define ENGINE_REPLACE_FILES_H_

#include <string>

#include "engine/install_worker.h"

namespace engine {

// Results of ReplaceFiles besides 0 and the unpack codes of
// package/packed_file.h.
inline constexpr int kReplaceSourceMissing = 106;      // the new file's source is not there
inline constexpr int kReplaceDelayedMoveFailed = 110;  // neither copied nor scheduled

// The main program, installed under another name while it runs.
inline constexpr wchar_t kMainProgramName[] = L"ZRol.exe";
inline constexpr wchar_t kMainProgramSelfName[] = L"ZRolself.exe";

// Sorts worker->files by OrderID (SortByOrderId), then:
//  - removal pass, records in FileState kRemove: deletes the target, or
//    schedules its deletion at restart (setting NeedRestart); removes the
//    file-map entry;
//  - install pass, records in kNew or kChanged: frees the target (delete, else
//    rename to a new ".rem" name deleted at restart, else, with
//    RenameAllowed, the next numbered name through the file map), unpacks a
//    packed WorkPath into a temporary file, copies the source over the target
//    (or schedules the move at restart: ReplacedAtRestart and NeedRestart),
//    sets LibChanged for ".vlb" files and NeedRestart for RestartProperty,
//    and records the installed name in the file map;
//  - WriteRunEntries(worker).
// Targets in the 64-bit system folder are handled with redirection off.
// Progress: ShowStatus(128), SetSubProgressRange(0, N), then weight/N per
// installed record on the bar and StepSubProgress(1) per record.
// Returns 0; the unpack code of a packed source that cannot be unpacked
// (WorkPath deleted, file map restored); kReplaceSourceMissing;
// kReplaceDelayedMoveFailed. Records handled before a failure stay replaced.
[[nodiscard]] int ReplaceFiles(InstallWorker* worker, int weight);

// The numbered name that follows `file_name` ("a.dll" -> "a_1.dll",
// "a_1.dll" -> "a_2.dll", ..., "a_9.dll" -> "a.dll"): a base ending in "_n"
// (n a positive decimal number) counts on from n, and n of 9 or more goes
// back to the base without "_n".
std::wstring NextNumberedName(const std::wstring& file_name);

}  // namespace engine

#endif  // ENGINE_REPLACE_FILES_H_
