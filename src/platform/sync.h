// Named mutex and global atoms: what keeps two setups apart and marks a
// restart that is still pending.
#ifndef PLATFORM_SYNC_H_
#define PLATFORM_SYNC_H_

#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitAbandoned = 0x80;
inline constexpr uint32_t kWaitTimeout = 0x102;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;

// CreateMutexW(NULL, initial_owner, name); released and closed when destroyed.
class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Returns false when no handle was had.
  bool Create(const std::wstring& name, bool initial_owner);
  // WaitForSingleObject(mutex, timeout_ms).
  uint32_t Wait(uint32_t timeout_ms);
  // ReleaseMutex and CloseHandle.
  void ReleaseAndClose();
  bool IsValid() const { return handle_ != 0; }

 private:
  intptr_t handle_ = 0;
  bool owned_ = false;
};

uint16_t GlobalAddAtomName(const std::wstring& name);
uint16_t GlobalFindAtomName(const std::wstring& name);  // 0 when absent
void GlobalDeleteAtomName(uint16_t atom);

}  // namespace platform

#endif  // PLATFORM_SYNC_H_
