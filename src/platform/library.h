// Libraries loaded at run time: LoadLibraryW / LoadLibraryExW and
// GetProcAddress. The simulated machine looks libraries up in a table of fakes
// that a test fills (sim::Machine::libraries).
#ifndef PLATFORM_LIBRARY_H_
#define PLATFORM_LIBRARY_H_

#include <cstdint>
#include <string>

namespace platform {

// The address of an export, as GetProcAddress gives it; cast it to the
// export's own function type with reinterpret_cast before calling it.
using ProcAddress = void (*)();

// LoadLibraryExW flag: search the library's own folder first.
inline constexpr uint32_t kLoadWithAlteredSearchPath = 0x8;

// A loaded library; FreeLibrary when destroyed. Not copyable.
class Library {
 public:
  Library() = default;
  ~Library();
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // LoadLibraryExW(name, NULL, flags) after freeing any library held. Returns
  // 0, or the Windows error code (126 when the library cannot be found).
  [[nodiscard]] uint32_t Load(const std::wstring& name, uint32_t flags = 0);
  bool IsLoaded() const { return handle_ != 0; }
  // FreeLibrary; nothing when none is held.
  void Free();

  // GetProcAddress; null when nothing is loaded or the export is missing.
  ProcAddress GetProc(const char* export_name) const;
  // GetProcAddress of an export by its ordinal; null as GetProc. The
  // simulated machine finds it among the fake's exports as "#<ordinal>".
  ProcAddress GetProcByOrdinal(uint16_t ordinal) const;
  template <typename Function>
  Function GetFunction(const char* export_name) const {
    return reinterpret_cast<Function>(GetProc(export_name));
  }

 private:
  intptr_t handle_ = 0;
  std::wstring name_;  // as loaded; the simulated machine finds its fake by it
};

}  // namespace platform

#endif  // PLATFORM_LIBRARY_H_
