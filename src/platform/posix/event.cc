// Named events of the simulated machine: a wait is recorded with its timeout
// and succeeds at once when the event's name is in events_signaled (a fake
// program signals by adding it); otherwise it times out without waiting.
#include "platform/event.h"

#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"
#include "platform/sync.h"

namespace platform {

NamedEvent::~NamedEvent() { Close(); }

bool NamedEvent::Create(const std::wstring& name) {
  Close();
  handle_ = sim::Machine::NewHandle();
  name_ = sim::FoldCase(name);
  sim::Machine::Current().events_created.push_back(name);
  return true;
}

uint32_t NamedEvent::Wait(uint32_t timeout_ms) {
  if (handle_ == 0) return kWaitFailed;
  sim::Machine& machine = sim::Machine::Current();
  machine.event_waits.push_back(sim::EventWait{name_, timeout_ms});
  return machine.events_signaled.count(name_) != 0 ? kWaitObject0 : kWaitTimeout;
}

void NamedEvent::Close() {
  handle_ = 0;
  name_.clear();
}

}  // namespace platform
