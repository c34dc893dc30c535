// Devices of the simulated machine: the names a test listed in
// Machine::devices. Opening one records its name.
#include "platform/device.h"

#include <utility>

#include "platform/errors.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

constexpr wchar_t kDevicePrefix[] = L"\\\\.\\";

}  // namespace

Device::~Device() { Close(); }

Device::Device(Device&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

Device& Device::operator=(Device&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

uint32_t Device::Open(const std::wstring& path) {
  Close();
  sim::Machine& machine = sim::Machine::Current();
  if (path.compare(0, 4, kDevicePrefix) != 0) return kErrorFileNotFound;
  std::wstring name = sim::FoldCase(path.substr(4));
  if (machine.devices.count(name) == 0) return kErrorFileNotFound;
  machine.devices_opened.push_back(name);
  handle_ = sim::Machine::NewHandle();
  return kErrorSuccess;
}

void Device::Close() { handle_ = -1; }

}  // namespace platform
