// Top-level windows of other programs: finding one by its class and posting a
// message to it (FindWindowW, PostMessageW). The simulated machine lists the
// windows a test put in place and records what was posted.
#ifndef PLATFORM_WINDOW_MESSAGES_H_
#define PLATFORM_WINDOW_MESSAGES_H_

#include <cstdint>
#include <string>

namespace platform {

// A window handle as an integer; 0 is no window.
using WindowHandle = intptr_t;

// FindWindowW(class_name, NULL): a top-level window of that class, or 0 when
// there is none.
WindowHandle FindTopLevelWindow(const std::wstring& class_name);

// PostMessageW. Returns 0, or the Windows error code (1400 for a window that
// does not exist).
[[nodiscard]] uint32_t PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wparam,
                                         intptr_t lparam);

}  // namespace platform

#endif  // PLATFORM_WINDOW_MESSAGES_H_
