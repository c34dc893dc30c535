// The environment and user settings of the simulated machine.
#include "platform/environment.h"

#include "platform/posix/sim_machine.h"
#include "platform/system.h"

namespace platform {

using sim::Machine;

// Replaces each %NAME% with its value. An unset name, an empty value or "%%" is copied as written.
// For "%A%B%" with A unset, "%A" is kept and the scan resumes at the second '%', so "%B%" is still
// looked up. An unmatched '%' stops the scan and the rest is copied unchanged.
std::wstring ExpandEnvironment(const std::wstring& text) {
  std::wstring result;
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find(L'%', at);
    if (open == std::wstring::npos) break;
    size_t close = text.find(L'%', open + 1);
    if (close == std::wstring::npos) break;
    result.append(text, at, open - at);
    std::wstring name = text.substr(open + 1, close - open - 1);
    std::wstring value = name.empty() ? std::wstring() : GetEnvironment(name);
    if (value.empty()) {
      // Kept as written; the closing '%' may open the next reference.
      result.append(text, open, close - open);
      at = close;
    } else {
      result += value;
      at = close + 1;
    }
  }
  result.append(text, at, std::wstring::npos);
  return result;
}

// Leaves *language untouched when the machine sets no UI language.
bool GetUserDefaultUiLanguage(uint16_t* language) {
  const Machine& machine = Machine::Current();
  if (!machine.has_user_ui_language) return false;
  *language = machine.user_ui_language;
  return true;
}

uint32_t GetTickCountMs() {
  const Machine& machine = Machine::Current();
  // The count moves only through slept_ms added to the starting tick_count; the 32-bit sum wraps
  // as a real tick count does.
  return machine.tick_count + static_cast<uint32_t>(machine.slept_ms);
}

}  // namespace platform
