/*
 * Runs each call directly and inline; RunForeign always reports success.
 */
#include "platform/foreign_call.h"

namespace platform {

void CallForeign(const std::function<void()>& call) { call(); }

bool RunForeign(const std::function<void()>& call) {
  call();
  return true;
}

}  // namespace platform
