// Runs file replacement, registration, the close protocol and a compose
// uninstall entry point against a real Windows (Wine) and prints what it
// found, one "name=value" line each, for replace_test.sh to check.
//   root PATH                  writes InstallPath under HKLM\Software\Morvanta
//   register PATH | unregister PATH   InProcRegister
//   close MODULE PROGRAM       CloseProgram
//   replace NAME DEST WORK     ReplaceFiles of one changed file of compose Kernel
//   uninstall LIBRARY FOLDER   CallComposeUninstall of a compose installed in FOLDER
//   safe-process KIND          AddSafeProcess, twice (the second is remembered)
#include <windows.h>

#include <cstdio>
#include <string>

#include "config/descriptions.h"
#include "config/utf16.h"
#include "engine/compose_uninstall.h"
#include "engine/install_worker.h"
#include "engine/paths.h"
#include "engine/programs.h"
#include "engine/registration.h"
#include "engine/replace_files.h"
#include "engine/safe_process.h"
#include "platform/registry.h"

namespace {

int Root(const std::wstring& path) {
  platform::RegKey key;
  uint32_t error = key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta",
                              platform::kKeyAllAccess);
  if (error == 0) error = key.SetString(L"InstallPath", path);
  std::printf("root_error=%u\n", static_cast<unsigned>(error));
  return error == 0 ? 0 : 1;
}

int Register(const std::wstring& path, bool reg) {
  bool done = engine::InProcRegister(path, reg, 1);
  std::printf("registered=%d\n", done ? 1 : 0);
  return done ? 0 : 1;
}

int Close(const std::wstring& module, const std::wstring& program) {
  bool closed = false;
  DWORD begin = GetTickCount();
  bool started = engine::CloseProgram(module, program, &closed);
  std::printf("started=%d\nclosed=%d\nwaited_s=%lu\n", started ? 1 : 0, closed ? 1 : 0,
              static_cast<unsigned long>((GetTickCount() - begin) / 1000));
  return started ? 0 : 1;
}

int Replace(const std::wstring& name, const std::wstring& dest, const std::wstring& work) {
  engine::InstallWorker worker;
  engine::FileRecord record;
  record.name = name;
  record.compose = L"Kernel";
  record.section = L"Files";
  record.dest = dest;
  record.state = engine::FileState::kChanged;
  record.work_path = work;
  record.target_path = engine::ResolveDestinationDir(record);
  worker.files.push_back(record);
  int result = engine::ReplaceFiles(&worker, 300);
  const engine::FileRecord& done = worker.files[0];
  std::printf("result=%d\ntarget=%ls\nneed_restart=%d\nat_restart=%d\n", result,
              done.target_path.c_str(), engine::NeedRestart() ? 1 : 0,
              done.replaced_at_restart ? 1 : 0);
  return result;
}

int Uninstall(const std::wstring& library, const std::wstring& folder) {
  config::ComposeRecord compose;
  compose.name = L"Drivers";
  compose.install_path = folder;
  std::string bytes = "\xFF\xFE";
  config::AppendUtf16Le(L"[Uninstall]\r\n" + library + L"=\r\n", &bytes);
  compose.document.Parse(bytes);
  engine::CallComposeUninstall(compose);
  std::printf("need_restart=%d\n", engine::NeedRestart() ? 1 : 0);
  return 0;
}

int SafeProcess(const std::wstring& kind) {
  int first = engine::AddSafeProcess(_wtoi(kind.c_str())) ? 1 : 0;
  int second = engine::AddSafeProcess(_wtoi(kind.c_str())) ? 1 : 0;
  std::printf("accepted=%d remembered=%d\n", first, second);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"root" && argc > 2) return Root(argv[2]);
  if (command == L"register" && argc > 2) return Register(argv[2], true);
  if (command == L"unregister" && argc > 2) return Register(argv[2], false);
  if (command == L"close" && argc > 3) return Close(argv[2], argv[3]);
  if (command == L"replace" && argc > 4) return Replace(argv[2], argv[3], argv[4]);
  if (command == L"uninstall" && argc > 3) return Uninstall(argv[2], argv[3]);
  if (command == L"safe-process" && argc > 2) return SafeProcess(argv[2]);
  std::fprintf(stderr,
               "usage: replace_probe root|register|unregister|close|replace|uninstall|safe-process ...\n");
  return 2;
}
