// A package container from outside: Open, then extract its entries and its
// directory trees. Nothing may crash, allocate what the file does not hold,
// or write outside the destination.
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/deed_box.h"
#include "platform/posix/sim_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::sim::Machine* machine = new platform::sim::Machine();
  machine->PutFile(L"C:\\in\\box.dat", std::string(reinterpret_cast<const char*>(data), size));
  package::DeedBoxPtr box(package::CreateDeedBox());
  if (box->Open(L"C:\\in\\box.dat") != 1) return 0;
  const auto& entries = static_cast<package::CDeedBox*>(box.get())->entries();
  for (size_t i = 0; i < entries.size() && i < 8; ++i) {
    (void)box->ExtractFile(entries[i].name.c_str(), L"C:\\out\\entry");
  }
  (void)box->ExtractDirectory(L"zrupdatepack", L"C:\\out\\dir\\");
  return 0;
}
