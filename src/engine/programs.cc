#include "engine/programs.h"

#include "base/format.h"
#include "base/text.h"
#include "engine/execute.h"
#include "platform/event.h"
#include "platform/sync.h"

namespace engine {

namespace {

// An atom is counted by its adds; more deletions than this mean it cannot be deleted.
constexpr int kMaxAtomDeletions = 256;

// Deletes every global atom of that name; true when one was there.
bool DeleteAtoms(const std::wstring& name) {
  bool found = false;
  uint16_t atom = 0;
  for (int i = 0; i < kMaxAtomDeletions && (atom = platform::GlobalFindAtomName(name)) != 0; ++i) {
    platform::GlobalDeleteAtomName(atom);
    found = true;
  }
  return found;
}

}  // namespace

uint32_t CloseWaitFor(const std::wstring& module) {
  return base::EqualsNoCase(module, kMonitorModule) ? kMonitorCloseWaitMs : kCloseWaitMs;
}

bool CloseProgram(const std::wstring& module, const std::wstring& program, bool* flag) {
  platform::NamedEvent closed;
  (void)closed.Create(module);
  (void)DeleteAtoms(module);
  std::wstring parameters = base::FormatW(L"%ls %ls", module.c_str(), L"-close");
  if (!ExecuteProgram(parameters, program, false, false, true, 0)) return false;
  (void)closed.Wait(CloseWaitFor(module));
  if (DeleteAtoms(module) && flag != nullptr) *flag = true;
  return true;
}

}  // namespace engine
