/*
 * Compares GUIDs field by field. Creates objects from a library's DllGetClassObject export, asking
 * it first for a class factory and then for the wanted interface.
 */
#include "platform/com_objects.h"

#include <cstring>

namespace platform {

const Guid kIidClassFactory = {0x00000001, 0x0000, 0x0000,
                               {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const Guid kIidUnknown = {0x00000000, 0x0000, 0x0000,
                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool operator==(const Guid& a, const Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof(a.data4)) == 0;
}

int32_t CreateFromLibrary(const Library& library, const Guid& clsid, const Guid& iid, void** out) {
  *out = nullptr;
  auto get_class_object = library.GetFunction<DllGetClassObjectFunction>("DllGetClassObject");
  if (get_class_object == nullptr) return kComNoInterface;
  void* factory_pointer = nullptr;
  int32_t result = get_class_object(clsid, kIidClassFactory, &factory_pointer);
  if (result < 0) return result;
  // A success code with a null pointer is treated as no interface, here and again after
  // CreateInstance.
  if (factory_pointer == nullptr) return kComNoInterface;
  auto* factory = static_cast<ComClassFactory*>(factory_pointer);
  result = factory->CreateInstance(nullptr, iid, out);
  // The factory is released whether or not CreateInstance succeeded.
  factory->Release();
  if (result >= 0 && *out == nullptr) result = kComNoInterface;
  return result;
}

}  // namespace platform
