// An in-process COM server of the product: ZrComSvc.dll, and ScanPS.dll, the
// scanner's option pages (built with its own CLASS_ID). Registering writes the
// class key with the library's path; unregistering removes the key. Journal
// lines carry the library's own file name.
#include <windows.h>

#include <shlwapi.h>

#include "common/journal.h"

namespace {

#ifndef CLASS_ID
#define CLASS_ID L"{6C1E0F4A-5B7D-4C1A-9E2F-3A8B7C6D5E41}"
#endif

constexpr wchar_t kClassKey[] = L"Software\\Classes\\CLSID\\" CLASS_ID;
HMODULE g_module = nullptr;

std::wstring OwnName() {
  std::wstring path = standin::ModulePath(g_module);
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
  std::wstring key_path = std::wstring(kClassKey) + L"\\InprocServer32";
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    standin::Journal(OwnName().c_str(), L"register failed");
    return E_FAIL;
  }
  std::wstring path = standin::ModulePath(g_module);
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  standin::Journal(OwnName().c_str(), L"register");
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllUnregisterServer() {
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, kClassKey);
  standin::Journal(OwnName().c_str(), L"unregister");
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID, void** out) {
  if (out != nullptr) *out = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() { return S_OK; }
