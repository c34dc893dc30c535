// Folder security and file times of the simulated machine: a folder made open
// to everyone is recorded (sim::Machine::folders_open_to_all); times are the
// host's modification times.
#include "platform/file_details.h"

#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochSeconds = 11644473600ull;

}  // namespace

uint32_t MakeFolderOpenToAll(const std::wstring& path) {
  uint32_t error = MakeFolder(path);
  if (error == kErrorSuccess) {
    sim::Machine::Current().folders_open_to_all.insert(sim::FoldCase(path));
  }
  return error;
}

uint32_t GetLastWriteTime(const std::wstring& path, uint64_t* time) {
  struct stat info = {};
  if (stat(sim::Machine::Current().HostPath(path).c_str(), &info) != 0) {
    return kErrorFileNotFound;
  }
  uint64_t seconds = static_cast<uint64_t>(info.st_mtim.tv_sec) + kUnixEpochSeconds;
  *time = seconds * 10000000ull + static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
  return kErrorSuccess;
}

}  // namespace platform
