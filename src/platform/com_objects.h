// Component objects reached without the COM registry (straight from a
// library's DllGetClassObject) or from a running local server. The object
// layouts below are the system's: a table of stdcall virtual methods that
// begins with QueryInterface, AddRef and Release.
#ifndef PLATFORM_COM_OBJECTS_H_
#define PLATFORM_COM_OBJECTS_H_

#include <cstdint>

#include "platform/library.h"

#if defined(_WIN32)
#define PLATFORM_COM_CALL __stdcall
#else
#define PLATFORM_COM_CALL
#endif

namespace platform {

// HRESULT values the callers look at.
inline constexpr int32_t kComOk = 0;
inline constexpr int32_t kComNoInterface = static_cast<int32_t>(0x80004002);
inline constexpr int32_t kComClassNotRegistered = static_cast<int32_t>(0x80040154);
inline constexpr int32_t kComFail = static_cast<int32_t>(0x80004005);

// A GUID as the system lays it out.
struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
bool operator==(const Guid& a, const Guid& b);

class ComUnknown {
 public:
  virtual int32_t PLATFORM_COM_CALL QueryInterface(const Guid& iid, void** out) = 0;
  virtual uint32_t PLATFORM_COM_CALL AddRef() = 0;
  virtual uint32_t PLATFORM_COM_CALL Release() = 0;

 protected:
  ~ComUnknown() = default;
};

class ComClassFactory : public ComUnknown {
 public:
  virtual int32_t PLATFORM_COM_CALL CreateInstance(ComUnknown* outer, const Guid& iid,
                                                   void** out) = 0;
  virtual int32_t PLATFORM_COM_CALL LockServer(int32_t lock) = 0;

 protected:
  ~ComClassFactory() = default;
};

// The export every in-process server has.
using DllGetClassObjectFunction = int32_t(PLATFORM_COM_CALL*)(const Guid& clsid, const Guid& iid,
                                                              void** out);

// The class factory's interface id.
extern const Guid kIidClassFactory;
extern const Guid kIidUnknown;

// Creates an object of class `clsid` with interface `iid` through the
// library's exported DllGetClassObject and its class factory (no outer
// object), releasing the factory. kComNoInterface when the library is not
// loaded or has no such export; otherwise the first failing HRESULT.
int32_t CreateFromLibrary(const Library& library, const Guid& clsid, const Guid& iid, void** out);

// CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, IUnknown) followed by
// OleRun: the running local server's object, or the first failing HRESULT.
// The simulated machine serves the objects a test registered in
// sim::Machine::local_servers.
int32_t CreateLocalServerObject(const Guid& clsid, ComUnknown** out);

}  // namespace platform

#endif  // PLATFORM_COM_OBJECTS_H_
