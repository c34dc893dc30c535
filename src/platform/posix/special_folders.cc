// Special folders of the simulated machine: the paths in its table, each
// made on the first request as Windows keeps them.
#include "platform/special_folders.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace platform {

uint32_t GetSpecialFolder(SpecialFolder folder, std::wstring* path) {
  path->clear();
  const auto& table = sim::Machine::Current().special_folders;
  auto found = table.find(static_cast<int>(folder));
  if (found == table.end() || found->second.size() < 3) return kErrorFileNotFound;
  const std::wstring& full = found->second;
  for (size_t at = full.find(L'\\', 3);; at = full.find(L'\\', at + 1)) {
    std::wstring level = full.substr(0, at);
    if (!IsFolder(level)) {
      uint32_t error = MakeFolder(level);
      if (error != kErrorSuccess) return error;
    }
    if (at == std::wstring::npos) break;
  }
  *path = full;
  return kErrorSuccess;
}

}  // namespace platform
