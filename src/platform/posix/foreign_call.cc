#include "platform/foreign_call.h"

namespace platform {

void CallForeign(const std::function<void()>& call) { call(); }

}  // namespace platform
