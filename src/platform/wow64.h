// A 32-bit program on 64-bit Windows (WoW64): detection, the file-system
// redirection of the system folder (system32 -> SysWOW64) and the 64-bit
// system folder. Kernel32 exports these calls only on systems that know WoW64,
// so each is looked up at run time and its absence is an answer.
#ifndef PLATFORM_WOW64_H_
#define PLATFORM_WOW64_H_

#include <string>

namespace platform {

// True when Kernel32 exports IsWow64Process.
bool HasIsWow64Process();

// IsWow64Process on the current process; false when the function is missing
// or fails.
bool IsWow64();

// Switches the calling thread's file-system redirection off for its lifetime
// (Wow64DisableWow64FsRedirection) and restores it when destroyed
// (Wow64RevertWow64FsRedirection). While it is active, a path in the system
// folder reaches the 64-bit system folder instead of SysWOW64. Constructed
// with `engage` false, or where the calls are missing or fail (a 32-bit
// system), it does nothing and active() is false. Not copyable.
class ScopedFsRedirectionOff {
 public:
  explicit ScopedFsRedirectionOff(bool engage = true);
  ~ScopedFsRedirectionOff();
  ScopedFsRedirectionOff(const ScopedFsRedirectionOff&) = delete;
  ScopedFsRedirectionOff& operator=(const ScopedFsRedirectionOff&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
  void* old_value_ = nullptr;
};

// The system folder read with file-system redirection switched off (and
// switched on again before returning), without a trailing "\". False, leaving
// `folder` alone, when the redirection calls are missing or switching it off
// fails.
bool GetSystemFolderFor64(std::wstring* folder);

}  // namespace platform

#endif  // PLATFORM_WOW64_H_
