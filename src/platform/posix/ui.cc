// Message boxes answer from the machine's script; the rest has nothing to show natively.
#include "platform/ui.h"

#include "platform/posix/sim_machine.h"

namespace platform {

using sim::Machine;

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) {
  Machine& machine = Machine::Current();
  // Every call is recorded, including ones answered by the default.
  machine.message_boxes.push_back(sim::MessageBoxCall{text, caption, flags});
  // Scripted answers are used in order; once they run out, every box answers kIdOk.
  if (machine.message_box_answers.empty()) return kIdOk;
  int answer = machine.message_box_answers.front();
  machine.message_box_answers.pop_front();
  return answer;
}

void ComInitialize() {}

void ComUninitialize() {}

void InitCommonControls(uint32_t classes) {}

MessageHook::~MessageHook() { Remove(); }

bool MessageHook::Install() {
  // A second Install neither counts nor allocates again, so hooks_installed counts installed
  // objects.
  if (handle_ != 0) return true;
  handle_ = Machine::NewHandle();
  ++Machine::Current().hooks_installed;
  return true;
}

void MessageHook::Remove() {
  // This guard keeps a destructor that runs after Remove from decrementing the count twice.
  if (handle_ == 0) return;
  --Machine::Current().hooks_installed;
  handle_ = 0;
}

}  // namespace platform
