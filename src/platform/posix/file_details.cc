// Folder security of the simulated machine: a folder made open to everyone is
// recorded (sim::Machine::folders_open_to_all).
#include "platform/file_details.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

uint32_t MakeFolderOpenToAll(const std::wstring& path) {
  uint32_t error = MakeFolder(path);
  if (error == kErrorSuccess) {
    sim::Machine::Current().folders_open_to_all.insert(sim::FoldCase(path));
  }
  return error;
}

}  // namespace platform
