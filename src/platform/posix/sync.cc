// Named mutexes and global atoms of the simulated machine. Another process is
// played by the machine's mutexes_held_elsewhere; a second NamedMutex object in
// the same test plays a second setup, so it cannot take a name this one holds.
#include "platform/sync.h"

#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

using sim::Machine;

constexpr uint16_t kFirstStringAtom = 0xC000;

bool IsFree(const Machine& machine, const std::wstring& name) {
  if (machine.mutexes_held.count(name) != 0) return false;
  // Compared without case in case a test wrote the name as the logic spells it.
  for (const std::wstring& held : machine.mutexes_held_elsewhere) {
    if (sim::EqualsNoCase(held, name)) return false;
  }
  return true;
}

}  // namespace

NamedMutex::~NamedMutex() { ReleaseAndClose(); }

bool NamedMutex::Create(const std::wstring& name, bool initial_owner) {
  ReleaseAndClose();
  Machine& machine = Machine::Current();
  std::wstring lower = sim::FoldCase(name);
  handle_ = Machine::NewHandle();
  machine.open_mutexes[handle_] = lower;
  // An unnamed mutex is private to this object; a named one is owned only when nobody holds it.
  if (initial_owner && (lower.empty() || IsFree(machine, lower))) {
    if (!lower.empty()) machine.mutexes_held.insert(lower);
    owned_ = true;
  }
  return true;
}

uint32_t NamedMutex::Wait(uint32_t timeout_ms) {
  if (handle_ == 0) return kWaitFailed;
  if (owned_) return kWaitObject0;  // ownership is recursive, as on Windows
  Machine& machine = Machine::Current();
  auto it = machine.open_mutexes.find(handle_);
  if (it == machine.open_mutexes.end()) return kWaitFailed;  // made on another machine
  const std::wstring& name = it->second;
  if (!name.empty()) {
    if (!IsFree(machine, name)) return kWaitTimeout;
    machine.mutexes_held.insert(name);
  }
  owned_ = true;
  return kWaitObject0;
}

void NamedMutex::ReleaseAndClose() {
  if (handle_ == 0) return;
  Machine& machine = Machine::Current();
  auto it = machine.open_mutexes.find(handle_);
  if (it != machine.open_mutexes.end()) {
    if (owned_ && !it->second.empty()) machine.mutexes_held.erase(it->second);
    machine.open_mutexes.erase(it);
  }
  handle_ = 0;
  owned_ = false;
}

uint16_t GlobalAddAtomName(const std::wstring& name) {
  if (name.empty()) return 0;
  Machine& machine = Machine::Current();
  std::wstring lower = sim::FoldCase(name);
  auto it = machine.atoms.find(lower);
  if (it != machine.atoms.end()) return it->second;
  // The lowest free string atom, so a test sees the same numbers on every run.
  uint16_t atom = kFirstStringAtom;
  bool taken = true;
  while (taken && atom != 0) {
    taken = false;
    for (const auto& [atom_name, value] : machine.atoms) {
      if (value == atom) {
        taken = true;
        ++atom;
        break;
      }
    }
  }
  if (atom == 0) return 0;  // the table is full
  machine.atoms[lower] = atom;
  return atom;
}

uint16_t GlobalFindAtomName(const std::wstring& name) {
  const Machine& machine = Machine::Current();
  auto it = machine.atoms.find(sim::FoldCase(name));
  return it == machine.atoms.end() ? 0 : it->second;
}

void GlobalDeleteAtomName(uint16_t atom) {
  Machine& machine = Machine::Current();
  for (auto it = machine.atoms.begin(); it != machine.atoms.end(); ++it) {
    if (it->second == atom) {
      machine.atoms.erase(it);
      return;
    }
  }
}

}  // namespace platform
