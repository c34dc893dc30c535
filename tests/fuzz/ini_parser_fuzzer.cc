// Fuzzes the INI parser with arbitrary bytes, then the document operations
// on what it built, and checks the limits every document keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ini_reader.h"
#include "config/utf16.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HoldsBreakOrNul(const std::wstring& text) {
  return text.find_first_of(std::wstring(L"\n\0", 2)) != std::wstring::npos;
}

void CheckLimits(const config::CIniReader& document) {
  for (size_t i = 0; i < document.GetSectionCount(); ++i) {
    const config::IniSection* section = document.GetSectionAt(i);
    Require(config::Utf16Length(section->name()) <= config::kIniMaxNameLength);
    Require(!HoldsBreakOrNul(section->name()));
    for (size_t k = 0; k < config::CIniReader::GetKeyCount(section); ++k) {
      const config::IniEntry* entry = config::CIniReader::GetKeyAt(section, k);
      Require(config::Utf16Length(entry->key) <= config::kIniMaxNameLength);
      Require(config::Utf16Length(entry->value) <= config::kIniMaxValueLength);
      Require(!HoldsBreakOrNul(entry->key) && !HoldsBreakOrNul(entry->value));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  config::CIniReader document;
  document.Parse(data, size);
  CheckLimits(document);

  // What a save writes reads back within the same limits. (It need not read
  // back identically: a key such as "[x", from the line " [x=1", is written
  // at the start of a line and reads back as a header.)
  config::CIniReader again;
  again.Parse(document.Serialize());
  CheckLimits(again);

  // Lookups and changes on every name the input produced.
  for (size_t i = 0; i < document.GetSectionCount() && i < 16; ++i) {
    const config::IniSection* section = document.GetSectionAt(i);
    const config::IniEntry* first = config::CIniReader::GetKeyAt(section, 0);
    if (first == nullptr) continue;
    // Lookups see the first section of a name, which may be an earlier one.
    Require(document.FindSection(section->name()) != nullptr);
    Require(config::CIniReader::FindKey(section, first->key) != nullptr);
    (void)document.GetIntValue(section->name(), first->key, 0);
    (void)document.SetValue(section->name(), first->key, first->value + first->value);
  }
  CheckLimits(document);
  return 0;
}
