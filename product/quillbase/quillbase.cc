// Quillbase.dll, the stand-in settings hive library: GetHivePtr hands out hive
// objects over the file store of hive/hive_store.h, and four exports name the
// folders of the user's and all users' data.
#include <windows.h>
#include <shlobj.h>

#include <new>
#include <string>

#include "hive/hive_object.h"
#include "hive/hive_store.h"

namespace {

// A shell folder without its trailing "\"; empty when the shell has none.
std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                              buffer))) {
    return std::wstring();
  }
  std::wstring folder = buffer;
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

std::wstring UserAppData() { return ShellFolder(CSIDL_APPDATA); }
std::wstring AllUsersAppData() { return ShellFolder(CSIDL_COMMON_APPDATA); }

int CopyFolder(const std::wstring& folder, wchar_t* buffer) {
  if (buffer == nullptr || folder.empty() || folder.size() >= hive::kHiveFolderBufferChars) {
    return 0;
  }
  folder.copy(buffer, folder.size());
  buffer[folder.size()] = L'\0';
  return 1;
}

}  // namespace

extern "C" {

__declspec(dllexport) hive::IHive* HIVE_CALL GetHivePtr() {
  const std::wstring user = UserAppData();
  const std::wstring all_users = AllUsersAppData();
  if (user.empty() || all_users.empty()) return nullptr;
  try {
    return hive::NewFileHive(hive::HiveFoldersUnder(user, all_users));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

__declspec(dllexport) int HIVE_CALL GetUserHiveFolder(wchar_t* buffer) {
  const std::wstring user = UserAppData();
  if (user.empty()) return 0;
  return CopyFolder(hive::HiveFoldersUnder(user, L"").user, buffer);
}

__declspec(dllexport) int HIVE_CALL GetAllUserHiveFolder(wchar_t* buffer) {
  const std::wstring all_users = AllUsersAppData();
  if (all_users.empty()) return 0;
  return CopyFolder(hive::HiveFoldersUnder(L"", all_users).all_users, buffer);
}

__declspec(dllexport) int HIVE_CALL GetUserAppData(wchar_t* buffer) {
  return CopyFolder(UserAppData(), buffer);
}

__declspec(dllexport) int HIVE_CALL GetAllUserAppData(wchar_t* buffer) {
  return CopyFolder(AllUsersAppData(), buffer);
}

}  // extern "C"
