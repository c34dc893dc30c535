// Moves and deletions that the next restart of Windows carries out: the
// delayed move of the NT family (MoveFileExA with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_DELAY_UNTIL_REBOOT) and the [rename] section of wininit.ini on the
// Windows 95 family. Both work on ANSI paths: the wide paths given are
// converted to the ANSI code page first.
//
// A path in the 64-bit system folder must be given while file-system
// redirection is switched off (platform::ScopedFsRedirectionOff), as for
// every other operation on it.
#ifndef ENGINE_SMART_MOVE_H_
#define ENGINE_SMART_MOVE_H_

#include <string>

namespace engine {

// Schedules `source` to replace `destination` at the next restart, or to be
// deleted when `destination` is empty.
//  - When the destination lies on another drive (its first three characters
//    differ from the source's, without case) the source is first copied to
//    "<destination>.tmp" (overwriting) and that copy is moved instead. The
//    source is then taken by its short path name.
//  - NT family: MoveFileExA(source, destination or NULL, 5). False when it
//    fails.
//  - Windows 95 family: the line "<short destination>=<short source>\r\n"
//    (destination "NUL" for a deletion) goes into the [rename] section of
//    <Windows folder>\wininit.ini, which is created when missing. False when
//    the same line is already there (nothing is written) or the file cannot
//    be written.
// True when the move or deletion is scheduled.
[[nodiscard]] bool SmartMoveFile(const std::wstring& source, const std::wstring& destination);

// SmartMoveFile(path, no destination): deletes `path` at the next restart.
[[nodiscard]] bool RestartDeleteFile(const std::wstring& path);

}  // namespace engine

#endif  // ENGINE_SMART_MOVE_H_
