/*
 * Wraps a manual-reset event that starts unsignalled and may be named; Close releases the handle
 * and forgets the name.
 */
#include "platform/event.h"

#include <windows.h>

namespace platform {

NamedEvent::~NamedEvent() { Close(); }

bool NamedEvent::Create(const std::wstring& name) {
  Close();
  // An empty name makes an unnamed event; a name that already exists opens the existing event.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.empty() ? nullptr : name.c_str());
  if (event == nullptr) return false;
  handle_ = reinterpret_cast<intptr_t>(event);
  name_ = name;
  return true;
}

uint32_t NamedEvent::Wait(uint32_t timeout_ms) {
  // Without a handle, WAIT_FAILED is reported instead of waiting.
  if (handle_ == 0) return WAIT_FAILED;
  return WaitForSingleObject(reinterpret_cast<HANDLE>(handle_), timeout_ms);
}

void NamedEvent::Close() {
  if (handle_ != 0) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = 0;
  name_.clear();
}

}  // namespace platform
