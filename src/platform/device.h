// A device of a driver opened by its name ("\\.\<name>"), as CreateFileW
// opens it: read and write access, shared for reading and writing, existing
// only. The simulated machine knows the devices a test put in place.
#ifndef PLATFORM_DEVICE_H_
#define PLATFORM_DEVICE_H_

#include <cstdint>
#include <string>

namespace platform {

// An open device; CloseHandle when destroyed. Not copyable.
class Device {
 public:
  Device() = default;
  ~Device();
  Device(Device&& other) noexcept;
  Device& operator=(Device&& other) noexcept;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Closes any device held and opens `path` ("\\.\<name>"). Returns 0, or the
  // Windows error code (2 when no such device exists).
  [[nodiscard]] uint32_t Open(const std::wstring& path);
  bool IsOpen() const { return handle_ != -1; }
  void Close();

 private:
  intptr_t handle_ = -1;
};

}  // namespace platform

#endif  // PLATFORM_DEVICE_H_
