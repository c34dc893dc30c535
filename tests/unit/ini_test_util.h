// Helpers shared by the tests of the INI document and the descriptions.
#ifndef TESTS_UNIT_INI_TEST_UTIL_H_
#define TESTS_UNIT_INI_TEST_UTIL_H_

#include <string>

#include "base/engine_log.h"
#include "config/ini_reader.h"
#include "config/utf16.h"
#include "platform/posix/sim_machine.h"
#include "platform/system.h"

namespace config::testing {

// The UTF-16LE bytes of a description text, with the byte-order mark.
inline std::string Utf16File(const std::wstring& text, bool with_mark = true) {
  std::string bytes = with_mark ? "\xFF\xFE" : "";
  AppendUtf16Le(text, &bytes);
  return bytes;
}

// A document as "[name]\nkey=value\n...\n" with one empty line per section.
inline std::wstring Dump(const CIniReader& document) {
  std::wstring text;
  for (size_t i = 0; i < document.GetSectionCount(); ++i) {
    const IniSection* section = document.GetSectionAt(i);
    text += L"[" + section->name() + L"]\n";
    for (size_t k = 0; k < CIniReader::GetKeyCount(section); ++k) {
      const IniEntry* entry = CIniReader::GetKeyAt(section, k);
      text += entry->key + L"=" + entry->value + L"\n";
    }
    text += L"\n";
  }
  return text;
}

// What the engine log holds so far on the machine.
inline std::string EngineLogText(const platform::sim::Machine& machine) {
  return machine.FileText(platform::AnsiToWide(base::EngineLogFilePath()));
}

}  // namespace config::testing

#endif  // TESTS_UNIT_INI_TEST_UTIL_H_
