/*
 * Registers fake exports of the hive library in a simulated machine's library table. GetHivePtr
 * returns a file-backed hive object over folders below two fixed application-data paths, and the
 * four folder exports copy those paths into the caller's buffer.
 */
#include "hive/sim_hive_library.h"

#include <string>

#include "hive/hive_object.h"
#include "hive/hive_store.h"

namespace hive {

namespace {

HiveFolders SimFolders() { return HiveFoldersUnder(kSimUserAppData, kSimAllUsersAppData); }

IHive* HIVE_CALL FakeGetHivePtr() { return NewFileHive(SimFolders()); }

int CopyFolder(const std::wstring& folder, wchar_t* buffer) {
  // The terminator needs room too, so a folder of 260 or more characters fails with 0 rather than
  // being cut short.
  if (buffer == nullptr || folder.size() >= kHiveFolderBufferChars) return 0;
  folder.copy(buffer, folder.size());
  buffer[folder.size()] = L'\0';
  return 1;
}

int HIVE_CALL FakeGetUserHiveFolder(wchar_t* buffer) {
  return CopyFolder(SimFolders().user, buffer);
}
int HIVE_CALL FakeGetAllUserHiveFolder(wchar_t* buffer) {
  return CopyFolder(SimFolders().all_users, buffer);
}
int HIVE_CALL FakeGetUserAppData(wchar_t* buffer) { return CopyFolder(kSimUserAppData, buffer); }
int HIVE_CALL FakeGetAllUserAppData(wchar_t* buffer) {
  return CopyFolder(kSimAllUsersAppData, buffer);
}

template <typename Function>
platform::ProcAddress Proc(Function function) {
  return reinterpret_cast<platform::ProcAddress>(function);
}

}  // namespace

void AddSimHiveLibrary(platform::sim::Machine* machine) {
  // The table is keyed by the lowercased library name; operator[] creates the entry when it is
  // absent.
  platform::sim::FakeLibrary& library = machine->libraries[L"quillbase.dll"];
  library.exports[kGetHivePtrExport] = Proc(&FakeGetHivePtr);
  library.exports["GetUserHiveFolder"] = Proc(&FakeGetUserHiveFolder);
  library.exports["GetAllUserHiveFolder"] = Proc(&FakeGetAllUserHiveFolder);
  library.exports["GetUserAppData"] = Proc(&FakeGetUserAppData);
  library.exports["GetAllUserAppData"] = Proc(&FakeGetAllUserAppData);
}

}  // namespace hive
