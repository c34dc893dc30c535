/*
 * Finds a top-level window by its class name and posts messages to it, turning a failed post into
 * the thread's last Windows error code.
 */
#include "platform/window_messages.h"

#include <windows.h>

namespace platform {

WindowHandle FindTopLevelWindow(const std::wstring& class_name) {
  return reinterpret_cast<WindowHandle>(FindWindowW(class_name.c_str(), nullptr));
}

uint32_t PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wparam,
                           intptr_t lparam) {
  if (!PostMessageW(reinterpret_cast<HWND>(window), message, wparam, lparam)) {
    return GetLastError();
  }
  return 0;
}

}  // namespace platform
