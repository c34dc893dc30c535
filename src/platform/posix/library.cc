// Libraries of the simulated machine: the fakes a test put in its table. A
// loaded library finds its fake again by name on every lookup, so a library
// loaded under one machine finds nothing under the next.
#include "platform/library.h"

#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

using sim::Machine;

constexpr uint32_t kErrorModNotFound = 126;

// The table key of a library name or path: its file name, lower-cased.
std::wstring TableKey(const std::wstring& name) {
  size_t slash = name.find_last_of(L"\\/");
  return sim::FoldCase(slash == std::wstring::npos ? name : name.substr(slash + 1));
}

}  // namespace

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
  Free();
  Machine& machine = Machine::Current();
  machine.libraries_loaded.push_back(name);
  if (machine.libraries.count(TableKey(name)) == 0) return kErrorModNotFound;
  handle_ = Machine::NewHandle();
  name_ = name;
  return kErrorSuccess;
}

void Library::Free() {
  handle_ = 0;
  name_.clear();
}

ProcAddress Library::GetProc(const char* export_name) const {
  if (handle_ == 0 || export_name == nullptr) return nullptr;
  const Machine& machine = Machine::Current();
  auto library = machine.libraries.find(TableKey(name_));
  if (library == machine.libraries.end()) return nullptr;
  auto proc = library->second.exports.find(export_name);
  return proc == library->second.exports.end() ? nullptr : proc->second;
}

ProcAddress Library::GetProcByOrdinal(uint16_t ordinal) const {
  return GetProc(("#" + std::to_string(ordinal)).c_str());
}

}  // namespace platform
