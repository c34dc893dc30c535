// Calls into libraries of other makers (uninstall exports, registration
// entry points, the option host, the file guard). A processor fault inside
// such a call (an access violation and the like) would end the setup in the
// middle of an install or uninstall; the guard turns it into a C++ exception
// that the caller's usual catch handles, so the run logs it and goes on.
#ifndef PLATFORM_FOREIGN_CALL_H_
#define PLATFORM_FOREIGN_CALL_H_

#include <exception>
#include <functional>

namespace platform {

// What CallForeign throws when the call faulted.
class ForeignFault : public std::exception {
 public:
  const char* what() const noexcept override { return "fault inside a foreign library"; }
};

// Runs `call`. On 32-bit Windows a processor fault or a foreign C++
// exception raised inside it unwinds the foreign frames and comes back as
// ForeignFault; objects of `call`'s own frames are not destroyed then, so
// `call` should do no more than the foreign call itself. On the simulated
// machine the call just runs (a fake library throws to act a fault).
void CallForeign(const std::function<void()>& call);
// The same, answering false when the call faulted instead of throwing.
[[nodiscard]] bool RunForeign(const std::function<void()>& call);

}  // namespace platform

#endif  // PLATFORM_FOREIGN_CALL_H_
