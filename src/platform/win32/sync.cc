#include "platform/sync.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE ToHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

NamedMutex::~NamedMutex() {
  if (IsValid()) ReleaseAndClose();
}

bool NamedMutex::Create(const std::wstring& name, bool initial_owner) {
  if (IsValid()) ReleaseAndClose();
  HANDLE mutex = CreateMutexW(nullptr, initial_owner ? TRUE : FALSE, name.c_str());
  if (mutex == nullptr) return false;
  handle_ = reinterpret_cast<intptr_t>(mutex);
  // When the mutex already existed Windows grants no ownership; the ReleaseMutex of
  // ReleaseAndClose then fails harmlessly.
  owned_ = initial_owner;
  return true;
}

uint32_t NamedMutex::Wait(uint32_t timeout_ms) {
  if (!IsValid()) return kWaitFailed;
  DWORD result = WaitForSingleObject(ToHandle(handle_), timeout_ms);
  // An abandoned mutex is ours as well: its owner died holding it.
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) owned_ = true;
  return result;
}

void NamedMutex::ReleaseAndClose() {
  if (!IsValid()) return;
  if (owned_) ReleaseMutex(ToHandle(handle_));
  CloseHandle(ToHandle(handle_));
  handle_ = 0;
  owned_ = false;
}

uint16_t GlobalAddAtomName(const std::wstring& name) { return GlobalAddAtomW(name.c_str()); }

uint16_t GlobalFindAtomName(const std::wstring& name) { return GlobalFindAtomW(name.c_str()); }

void GlobalDeleteAtomName(uint16_t atom) { GlobalDeleteAtom(atom); }

}  // namespace platform
