/*
 * Creates a COM object in an out-of-process local server and puts it into the running state with
 * OleRun, handing back its IUnknown only when both steps succeed.
 */
#include "platform/com_objects.h"

#include <windows.h>
#include <objbase.h>
#include <ole2.h>

namespace platform {

// The reinterpret_cast below relies on the two types having the same size.
static_assert(sizeof(Guid) == sizeof(GUID), "Guid must lay out as GUID");

int32_t CreateLocalServerObject(const Guid& clsid, ComUnknown** out) {
  *out = nullptr;
  IUnknown* object = nullptr;
  HRESULT result = CoCreateInstance(reinterpret_cast<const GUID&>(clsid), nullptr,
                                    CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&object));
  if (FAILED(result)) return result;
  result = OleRun(object);
  if (FAILED(result)) {
    // An object OleRun cannot start is released, so *out stays null on every failure.
    object->Release();
    return result;
  }
  *out = reinterpret_cast<ComUnknown*>(object);
  return S_OK;
}

}  // namespace platform
