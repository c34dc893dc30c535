// The simulated machine counts the initialisations of its one thread.
#include "platform/com.h"

#include "platform/posix/sim_machine.h"

namespace platform {

ScopedComInit::ScopedComInit() {
  int& count = sim::Machine::Current().com_initializations;
  result_ = count > 0 ? 1 : 0;  // S_FALSE when already initialised
  ++count;
}

ScopedComInit::~ScopedComInit() {
  int& count = sim::Machine::Current().com_initializations;
  if (count > 0) --count;
}

}  // namespace platform
