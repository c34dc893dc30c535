#include "engine/product_notices.h"

#include <string>

#include "base/engine_log.h"
#include "engine/compose_file.h"
#include "engine/execute.h"
#include "platform/window_messages.h"

namespace engine {

namespace {

// Posts the notice to the first top-level window of the class; false when
// there is none. A failed post is only logged: the product may be closing.
bool PostLibChanged(const wchar_t* window_class, const char* found_line) {
  platform::WindowHandle window = platform::FindTopLevelWindow(window_class);
  if (window == 0) return false;
  if (found_line != nullptr) base::EngineLog(found_line);
  uint32_t error = platform::PostWindowMessage(window, kLibChangedMessage, 0, 0);
  if (error != 0) base::EngineLog("warning , lib changed notify failed", error);
  return true;
}

}  // namespace

void NotifyLibChanged() {
  base::EngineLog("msg , lib changed ,stop zrsrvxp !");
  std::wstring service = FindComposeFile(L"AntiVirus", L"ZRSrvXp.exe");
  if (!service.empty()) {
    (void)ExecuteProgram(L" -Stop", service, /*wait=*/true, /*show=*/false, /*prefix=*/true,
                         /*order_id=*/0);
  }
  (void)PostLibChanged(kMonitorWindowClass, "msg , lib changed notify zrmonxp !");
  (void)PostLibChanged(kExpertWindowClass, nullptr);
}

}  // namespace engine
