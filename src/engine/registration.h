// The product's programs and servers around file replacement: the program
// list (files named by UsedBy) and the register list (files named by
// RegisterWith), the stop and unregister passes before the files change, the
// register and start passes after, and the file-valid marks of the installed
// files. Stop and unregister walk their lists in descending OrderID, register
// and start in ascending OrderID.
#ifndef ENGINE_REGISTRATION_H_
#define ENGINE_REGISTRATION_H_

#include <string>

#include "engine/install_worker.h"

namespace engine {

// Fills worker->programs and worker->registers from the file list (sorted by
// OrderID first): every '|'-separated item of a record's UsedBy (programs) or
// RegisterWith (registers) names a file as "Name", "Section:Name" or
// "Compose:Section:Name", the missing parts being the naming record's own.
// A file already in the list only gains the flags; otherwise it is copied
// from the file list or, when not there, built from the installed
// description of its compose; a file found in neither is left out. Flags:
//   programs:  kWorkStop for a naming record in kRemove, else kWorkStop|kWorkStart;
//   registers: RegisterAlways and not kRemove -> kWorkRegister;
//              RegisterAlways and kRemove -> none; kRemove -> kWorkUnregister;
//              kNew -> kWorkRegister; kUnchanged or kChanged -> both.
// Both lists end sorted by OrderID (SortByOrderId).
void BuildWorkLists(InstallWorker* worker);

// Before ReplaceFiles: ShowStatus(128); resolves empty TargetPaths; builds the
// work lists; stops the programs (kWorkStop entries, last to first: kind 2 by
// "-Stop", kind 3 and above by CloseProgram); marks every file invalid in the
// file-valid record; unregisters (kWorkUnregister entries, last to first: kind
// 1 by InProcRegister, kind 2 by " -Stop" then " -UnRegServer").
// Weights: 5% + 5% for the lists, 45% each for the two passes.
// Returns 0, or kNoFileList for a null worker or an empty file list.
[[nodiscard]] int PrepareAndStop(InstallWorker* worker, int weight);

// After the files and descriptions are in place: registers every entry of the
// register list (first to last; a file replaced at restart gets a RunOnce
// command instead and counts as not registered, which marks the file that
// named it "install invalid"), records every file valid or invalid, refreshes
// the option plugins when `refresh_plugins` is set, sends the library-changed
// notice (LibChanged without NeedRestart) and, unless NeedRestart is set,
// starts the programs (first to last: kind 2 by "-Start", kind 3 and above
// plainly when it was closed on request). Weights: 70% register, 30% start.
// Returns 0 (the register pass has no failure of its own).
[[nodiscard]] int RegisterAndStart(InstallWorker* worker, int weight, bool refresh_plugins);

// Calls DllRegisterServer (`reg`) or DllUnregisterServer of the DLL at `path`
// (loaded with the altered search path); when the library cannot be loaded,
// lacks the export or the call returns non-zero, runs
// `regsvr32.exe /s [/u] "<path>"` through WinExec instead. True when the
// export returned 0 or WinExec returned more than 31; false for a missing
// file (nothing is run).
[[nodiscard]] bool InProcRegister(const std::wstring& path, bool reg, int order_id);

// Registers a 64-bit DLL with the 64-bit regsvr32 (ShellExecuteW "open",
// hidden, "/s "<path>""). False on a 32-bit system, when redirection cannot
// be switched off, when the 64-bit regsvr32.exe is missing or ShellExecuteW
// returns 31 or less.
[[nodiscard]] bool RegisterCom64(const std::wstring& path, int order_id);

}  // namespace engine

#endif  // ENGINE_REGISTRATION_H_
