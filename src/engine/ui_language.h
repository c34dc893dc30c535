// The language of the user interface: the one stored in the product's
// settings hive, else the user's, narrowed to a language the installed
// composes support.
#ifndef ENGINE_UI_LANGUAGE_H_
#define ENGINE_UI_LANGUAGE_H_

#include <cstdint>

namespace engine {

// The identifier to show the user interface in:
//  1. the DWORD "Language" of the hive key "UI" (HKEY_LOCAL_MACHINE); a
//     missing hive, key or value counts as 0;
//  2. when that is 0, the user's default UI language (GetUserDefaultUILanguage
//     where Kernel32 has it, else GetUserDefaultLangID), every Spanish variant
//     (primary language 0x0A) taken as 0x000A;
//  3. PickInstalledLanguage of it, or the identifier itself when that gives 0
//     (the system default of step 2, asked again, when both steps gave 0).
uint16_t GetUiLanguage();

// The first installed language group (LangGroup of the installed-state
// registry) whose last four characters, read as hexadecimal, equal
// `language`; else the value of the first group; 0 when none is installed.
uint16_t PickInstalledLanguage(uint16_t language);

}  // namespace engine

#endif  // ENGINE_UI_LANGUAGE_H_
