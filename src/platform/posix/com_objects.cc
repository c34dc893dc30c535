/*
 * Serves local-server objects on the simulated machine from the test's local_servers list, matched
 * by clsid.
 */
#include "platform/com_objects.h"

#include "platform/posix/sim_machine.h"

namespace platform {

int32_t CreateLocalServerObject(const Guid& clsid, ComUnknown** out) {
  *out = nullptr;
  for (const sim::LocalServer& server : sim::Machine::Current().local_servers) {
    if (server.clsid == clsid) {
      // A registered class with a null object acts as a failing server. A found object gets an
      // AddRef for the caller.
      if (server.object == nullptr) return kComFail;
      server.object->AddRef();
      *out = server.object;
      return kComOk;
    }
  }
  return kComClassNotRegistered;
}

}  // namespace platform
