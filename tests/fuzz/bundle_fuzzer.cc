// A setup bundle from outside: the in-memory parser and the reader that
// unpacks it into a folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "package/bundle.h"
#include "package/bundle_format.h"
#include "platform/posix/sim_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<package::BundleRecord> records;
  std::string why;
  (void)package::ParseBundle(data, size, &records, &why);
  static platform::sim::Machine* machine = new platform::sim::Machine();
  machine->PutFile(L"C:\\in\\b.exe", std::string(reinterpret_cast<const char*>(data), size));
  (void)package::ExtractBundleFrom(L"C:\\in\\b.exe", L"C:\\out\\", nullptr);
  return 0;
}
