// Named events (CreateEventW), by which a running program tells the setup
// that it has done what was asked. The simulated machine plays the other
// process through sim::Machine::events_signaled and records every wait
// instead of waiting.
#ifndef PLATFORM_EVENT_H_
#define PLATFORM_EVENT_H_

#include <cstdint>
#include <string>

namespace platform {

// A manual-reset event, initially not signalled (or the existing event of
// that name); closed when destroyed. Not copyable.
class NamedEvent {
 public:
  NamedEvent() = default;
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  // CreateEventW(NULL, manual reset, not signalled, name). False when no
  // handle was had.
  bool Create(const std::wstring& name);
  // WaitForSingleObject: kWaitObject0, kWaitTimeout or kWaitFailed (sync.h).
  uint32_t Wait(uint32_t timeout_ms);
  void Close();
  bool IsValid() const { return handle_ != 0; }

 private:
  intptr_t handle_ = 0;
  std::wstring name_;
};

}  // namespace platform

#endif  // PLATFORM_EVENT_H_
