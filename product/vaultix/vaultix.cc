// Vaultix.dll: the product's file guard as the setup meets it. Its class
// object hands out a guard whose known-safe call notes the process it was
// given in the stand-ins' journal and accepts it.
#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include <string>

#include "common/journal.h"

namespace {

// {37670986-4CCE-4E12-926C-80201732DFA0}, the guard's class.
const GUID kGuardClass = {0x37670986, 0x4CCE, 0x4E12,
                          {0x92, 0x6C, 0x80, 0x20, 0x17, 0x32, 0xDF, 0xA0}};
// {7EC87D7F-E3C0-11DA-AE4A-005056C00008}, its extended interface.
const GUID kGuardExtended = {0x7EC87D7F, 0xE3C0, 0x11DA,
                             {0xAE, 0x4A, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};

// Guard's reference count starts at 1 for its creator, and its destructor is private, so only
// Release deletes it.
class Guard : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // The same pointer serves IUnknown and the extended interface, so a caller of the extended
    // interface uses this class's table: the three IUnknown slots, then Reserved3, Reserved4 and
    // AddKnownSafeProcess in declaration order.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kGuardExtended)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  // These two keep AddKnownSafeProcess in the sixth slot; a call to either returns S_OK and does
  // nothing.
  virtual HRESULT STDMETHODCALLTYPE Reserved3() { return S_OK; }
  virtual HRESULT STDMETHODCALLTYPE Reserved4() { return S_OK; }
  virtual HRESULT STDMETHODCALLTYPE AddKnownSafeProcess(LONG kind, DWORD process_id) {
    // The last field is 1 when the id is this process's own, else 0; kind 2 with another process's
    // id gives "known-safe 2 0".
    std::wstring event = L"known-safe " + std::to_wstring(kind) + L" " +
                         std::to_wstring(process_id == GetCurrentProcessId() ? 1 : 0);
    standin::Journal(L"Vaultix.dll", event.c_str());
    // Every process is accepted, whatever the kind or id.
    return S_OK;
  }

 private:
  virtual ~Guard() = default;
  LONG references_ = 1;
};

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is the static g_factory, so it keeps no count and never deletes itself; AddRef and
  // Release return fixed values, and QueryInterface skips AddRef.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    Guard* guard = new Guard();
    // The new guard starts at 1, and a successful query raises it to 2. Release then leaves the
    // caller's one reference. On failure, Release reaches 0 and deletes the guard, and *out stays
    // null.
    HRESULT result = guard->QueryInterface(iid, out);
    guard->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                    void** out) {
  *out = nullptr;
  // Only the guard's class is served; any other class fails before the factory is asked.
  if (!IsEqualGUID(clsid, kGuardClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}
