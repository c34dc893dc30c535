/*
 * Owns a read-write handle to an existing device path, with -1 as the closed state; a move
 * transfers the handle and leaves the source closed.
 */
#include "platform/device.h"

#include <windows.h>

#include <utility>

namespace platform {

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
  // Any handle already held is closed first, so a failed Open leaves the object closed rather than
  // holding the old device.
  Close();
  HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  handle_ = reinterpret_cast<intptr_t>(handle);
  return 0;
}

void Device::Close() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

}  // namespace platform
