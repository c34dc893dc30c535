/*
 * Looks up Kernel32's WoW64 calls at run time, so the program still loads where those calls don't
 * exist. It uses them to detect WoW64 and to switch file-system redirection off for a scope.
 * GetSystemFolderFor64 reads the system directory inside such a scope.
 */
#include "platform/wow64.h"

#include <windows.h>

namespace platform {

namespace {

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
using DisableRedirectionFunction = BOOL(WINAPI*)(PVOID*);
using RevertRedirectionFunction = BOOL(WINAPI*)(PVOID);

// Kernel32 is loaded in every process, so its handle needs no reference of its own.
template <typename Function>
Function Kernel32Function(const char* name) {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  // A missing export gives a null pointer, which every caller treats as the feature being absent.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

}  // namespace

bool HasIsWow64Process() {
  return Kernel32Function<IsWow64ProcessFunction>("IsWow64Process") != nullptr;
}

bool IsWow64() {
  auto is_wow64_process = Kernel32Function<IsWow64ProcessFunction>("IsWow64Process");
  if (is_wow64_process == nullptr) return false;
  BOOL wow64 = FALSE;
  return is_wow64_process(GetCurrentProcess(), &wow64) && wow64;
}

ScopedFsRedirectionOff::ScopedFsRedirectionOff(bool engage) {
  if (!engage) return;
  auto disable = Kernel32Function<DisableRedirectionFunction>("Wow64DisableWow64FsRedirection");
  auto revert = Kernel32Function<RevertRedirectionFunction>("Wow64RevertWow64FsRedirection");
  // Both or neither: a switch that cannot be put back is not touched.
  if (disable == nullptr || revert == nullptr) return;
  // old_value_ keeps the state the disable call hands back, and the destructor passes it to the
  // revert call; active_ is set only when disabling succeeded.
  active_ = disable(&old_value_) != FALSE;
}

ScopedFsRedirectionOff::~ScopedFsRedirectionOff() {
  if (!active_) return;
  // The revert call is looked up again rather than stored; a null result leaves redirection as it
  // is.
  auto revert = Kernel32Function<RevertRedirectionFunction>("Wow64RevertWow64FsRedirection");
  if (revert != nullptr) revert(old_value_);
}

bool GetSystemFolderFor64(std::wstring* folder) {
  ScopedFsRedirectionOff redirection_off;
  if (!redirection_off.active()) return false;
  wchar_t buffer[MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  // A result of MAX_PATH or more is the size a larger buffer would need, so the path did not fit.
  if (length == 0 || length >= MAX_PATH) return false;
  folder->assign(buffer, length);
  if (!folder->empty() && folder->back() == L'\\') folder->pop_back();
  return true;
}

}  // namespace platform
