// Windows of the simulated machine: the classes a test listed in
// Machine::top_level_windows; a window's handle is its index there plus one.
#include "platform/window_messages.h"

#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

constexpr uint32_t kErrorInvalidWindowHandle = 1400;

}  // namespace

WindowHandle FindTopLevelWindow(const std::wstring& class_name) {
  const sim::Machine& machine = sim::Machine::Current();
  for (size_t i = 0; i < machine.top_level_windows.size(); ++i) {
    if (sim::FoldCase(machine.top_level_windows[i]) == sim::FoldCase(class_name)) {
      return static_cast<WindowHandle>(i + 1);
    }
  }
  return 0;
}

uint32_t PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wparam,
                           intptr_t lparam) {
  sim::Machine& machine = sim::Machine::Current();
  if (window <= 0 || static_cast<size_t>(window) > machine.top_level_windows.size()) {
    return kErrorInvalidWindowHandle;
  }
  machine.posted_messages.push_back(
      {machine.top_level_windows[static_cast<size_t>(window) - 1], message, wparam, lparam});
  return 0;
}

}  // namespace platform
