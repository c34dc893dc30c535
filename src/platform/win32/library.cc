/*
 * Owns a loaded module handle and the name it was loaded with, and looks up exports by name or by
 * ordinal. The module is freed on destruction, on a new Load or when another object is moved over
 * it; a moved-from object holds 0 and frees nothing.
 */
#include "platform/library.h"

#include <windows.h>

#include <utility>

#include "platform/errors.h"

namespace platform {

Library::~Library() { Free(); }

Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), name_(std::move(other.name_)) {}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Free();
    handle_ = std::exchange(other.handle_, 0);
    name_ = std::move(other.name_);
  }
  return *this;
}

uint32_t Library::Load(const std::wstring& name, uint32_t flags) {
  // Any module already held is freed first, so a failed Load leaves the object empty rather than
  // holding the previous module.
  Free();
  HMODULE module = LoadLibraryExW(name.c_str(), nullptr, flags);
  if (module == nullptr) return GetLastError();
  handle_ = reinterpret_cast<intptr_t>(module);
  name_ = name;
  return kErrorSuccess;
}

void Library::Free() {
  if (handle_ != 0) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
  handle_ = 0;
  name_.clear();
}

ProcAddress Library::GetProc(const char* export_name) const {
  if (handle_ == 0 || export_name == nullptr) return nullptr;
  return reinterpret_cast<ProcAddress>(
      GetProcAddress(reinterpret_cast<HMODULE>(handle_), export_name));
}

ProcAddress Library::GetProcByOrdinal(uint16_t ordinal) const {
  if (handle_ == 0) return nullptr;
  // An ordinal travels in the low word of the name pointer, as GetProcAddress expects; ordinal 5
  // becomes the pointer value 5.
  return reinterpret_cast<ProcAddress>(GetProcAddress(
      reinterpret_cast<HMODULE>(handle_), reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal))));
}

}  // namespace platform
