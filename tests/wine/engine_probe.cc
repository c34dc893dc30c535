// Runs one engine foundation against a real Windows (Wine) and prints what it
// found, one "name=value" line each, for engine_foundations_test.sh to check.
//   hive-write      writes FileMap\Kernel a.dll and UI Language through Quillbase.dll
//   hive-read       reads them back
//   hive-delete     deletes the a.dll mapping
//   osmask          the system mask and WoW64
//   system64 NAME   installs NAME as a 64-bit system file and NAME.x86 as a 32-bit one
//   filevalid       marks Kernel's Scan.dll invalid and reads it back
#include <windows.h>

#include <cstdio>
#include <string>

#include "config/file_entry.h"
#include "engine/file_map.h"
#include "engine/paths.h"
#include "engine/system_info.h"
#include "engine/ui_language.h"
#include "hive/hive_access.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/wow64.h"

namespace {

void Print(const char* name, const std::wstring& value) {
  std::printf("%s=%ls\n", name, value.c_str());
}

int HiveWrite() {
  bool ok = engine::SetFileMap(L"Kernel", L"", L"a.dll", L"a_1.dll");
  hive::HiveAccess access;
  uint32_t error = access.CreateKey(platform::kHkeyLocalMachine, L"UI");
  if (error == 0) error = access.SetDword(L"Language", 0x804);
  std::printf("setfilemap=%d\nsetlanguage=%u\n", ok ? 1 : 0, static_cast<unsigned>(error));
  return ok && error == 0 ? 0 : 1;
}

int HiveRead() {
  Print("mapped", engine::GetMappedName(L"Kernel", L"a.dll", L""));
  hive::HiveAccess access;
  uint32_t language = 0;
  uint32_t error = access.OpenKey(platform::kHkeyLocalMachine, L"UI", platform::kKeyRead);
  if (error == 0) error = access.QueryLanguage(&language);
  std::printf("language=0x%x\nlanguage_error=%u\n", static_cast<unsigned>(language),
              static_cast<unsigned>(error));
  return 0;
}

int HiveDelete() {
  bool deleted = engine::DeleteFileMap(L"", L"Kernel", L"a.dll");
  std::printf("deleted=%d\n", deleted ? 1 : 0);
  return deleted ? 0 : 1;
}

int OsMask() {
  std::printf("osmask=0x%x\nwow64=%d\n", static_cast<unsigned>(engine::GetOsMask()),
              engine::IsWow64() ? 1 : 0);
  return 0;
}

// Installs one file the way the engine reaches a destination: resolved, then
// written with redirection switched off when the destination says so.
bool Install(const config::FileEntry& entry, const char* label) {
  engine::Destination destination = engine::ResolveDestination(entry);
  platform::ScopedFsRedirectionOff redirection_off(destination.system64);
  uint32_t error = platform::WriteWholeFile(destination.path, label);
  Print(label, destination.path);
  std::printf("%s_system64=%d\n%s_error=%u\n", label, destination.system64 ? 1 : 0, label,
              static_cast<unsigned>(error));
  return error == 0;
}

int System64(const std::wstring& name) {
  config::FileEntry entry;
  entry.name = name;
  entry.dest = L"$SYSTEM32\\";
  entry.compose = L"Kernel";
  entry.os_mask = 0x2000400;
  bool ok = Install(entry, "x64");
  entry.name = name + L".x86";
  entry.os_mask = 0;
  ok = Install(entry, "x86") && ok;
  std::wstring folder;
  if (engine::GetSystemDirectoryFor64(&folder)) Print("system64_folder", folder);
  return ok ? 0 : 1;
}

int FileValid() {
  config::FileEntry entry;
  entry.name = L"Scan.dll";
  engine::SetInstallFileValid(entry, L"Kernel", false);
  std::printf("valid=%d\n", engine::IsInstallFileValid(L"Scan.dll", L"Kernel") ? 1 : 0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring command = argc > 1 ? argv[1] : L"";
  int result = 2;
  if (command == L"hive-write") result = HiveWrite();
  if (command == L"hive-read") result = HiveRead();
  if (command == L"hive-delete") result = HiveDelete();
  if (command == L"osmask") result = OsMask();
  if (command == L"system64" && argc > 2) result = System64(argv[2]);
  if (command == L"filevalid") result = FileValid();
  std::fflush(stdout);
  return result;
}
