/*
 * Answers false for WM_CLOSE (0x10) and WM_QUIT (0x12), and true for any other message.
 */
#include "platform/ui.h"

namespace platform {

bool MessageHookPassesOn(uint32_t message) {
  constexpr uint32_t kWmClose = 0x10;
  constexpr uint32_t kWmQuit = 0x12;
  return message != kWmQuit && message != kWmClose;
}

}  // namespace platform
