/*
 * Thin wrappers for message boxes, COM start-up and common controls, plus MessageHook. MessageHook
 * installs a WH_GETMESSAGE hook on the calling thread and records its handle both in the object
 * and in a per-thread variable, which the hook procedure reads when passing messages on.
 */
#include "platform/ui.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace platform {

namespace {

// The hook installed on this thread. The Windows 95 family finds the next hook in the chain
// through the handle given to CallNextHookEx.
thread_local HHOOK current_hook = nullptr;

LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const MSG* message = reinterpret_cast<const MSG*>(lparam);
    // When MessageHookPassesOn refuses a message, the procedure returns 0 without calling the next
    // hook in the chain.
    if (message != nullptr && !MessageHookPassesOn(message->message)) return 0;
  }
  return CallNextHookEx(current_hook, code, wparam, lparam);
}

}  // namespace

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) {
  return MessageBoxW(nullptr, text.c_str(), caption.empty() ? nullptr : caption.c_str(), flags);
}

void ComInitialize() { CoInitialize(nullptr); }

void ComUninitialize() { CoUninitialize(); }

void InitCommonControls(uint32_t classes) {
  INITCOMMONCONTROLSEX init;
  init.dwSize = sizeof(init);
  init.dwICC = classes;
  InitCommonControlsEx(&init);
}

MessageHook::~MessageHook() { Remove(); }

bool MessageHook::Install() {
  if (IsInstalled()) return true;
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
  if (hook == nullptr) return false;
  handle_ = reinterpret_cast<intptr_t>(hook);
  // The hook procedure has no object to read, so the handle is published through current_hook for
  // its CallNextHookEx.
  current_hook = hook;
  return true;
}

void MessageHook::Remove() {
  if (!IsInstalled()) return;
  HHOOK hook = reinterpret_cast<HHOOK>(handle_);
  UnhookWindowsHookEx(hook);
  // current_hook is cleared only when it still names this hook, so a hook installed later on the
  // same thread keeps its entry.
  if (current_hook == hook) current_hook = nullptr;
  handle_ = 0;
}

}  // namespace platform
