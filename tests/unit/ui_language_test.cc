/*
 * Checks how the UI language is chosen. A language stored in the hive under UI\\Language wins when
 * install.ini lists it among its LangGroup entries. Without a hive value the user's UI language is
 * taken, or the user's language when the UI function is absent. PickInstalledLanguage then falls
 * back to the first installed group, and with no groups installed the requested language comes
 * back unchanged.
 */
#include "engine/ui_language.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine_test_util.h"
#include "hive/hive_access.h"
#include "platform/registry.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;
using testing::kRoot;

struct LanguageCase {
  const char* what;
  uint32_t hive_language;  // 0: no value written
  bool has_ui_function;
  uint16_t user_ui_language;   // GetUserDefaultUILanguage
  uint16_t user_language;      // GetUserDefaultLangID
  const wchar_t* lang_groups;  // installed LangGroup
  uint16_t expected;
};

// Names each parameterized case by its label.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.what; }

using PickLanguageTest = EngineTest;

class UiLanguageTest : public EngineTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(UiLanguageTest, Chooses) {
  const LanguageCase& c = GetParam();
  // Zero means no hive value is written, which leaves the user's languages to decide.
  if (c.hive_language != 0) {
    hive::HiveAccess access;
    ASSERT_EQ(access.CreateKey(platform::kHkeyLocalMachine, L"UI"), 0u);
    ASSERT_EQ(access.SetDword(L"Language", c.hive_language), 0u);
  }
  machine_.has_user_ui_language = c.has_ui_function;
  machine_.user_ui_language = c.user_ui_language;
  machine_.user_language = c.user_language;
  // The LangGroup list of install.ini decides which languages count as installed.
  machine_.PutFile(
      std::wstring(kRoot) + L"Install\\install.ini",
      IniFile(std::wstring(L"[InstallCompose]\r\nLangGroup=") + c.lang_groups + L"\r\n"));
  EXPECT_EQ(GetUiLanguage(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, UiLanguageTest,
    ::testing::Values(LanguageCase{"hive value installed", 0x409, true, 0x804, 0x804,
                                   L"Lang0804,Lang0409", 0x409},
                      LanguageCase{"hive value not installed: first group", 0x411, true, 0x804,
                                   0x804, L"Lang0804,Lang0409", 0x804},
                      LanguageCase{"no hive value: the user's UI language", 0, true, 0x409, 0x804,
                                   L"Lang0804,Lang0409", 0x409},
                      LanguageCase{"no UI function: the user's language", 0, false, 0x409, 0x804,
                                   L"Lang0409,Lang0804", 0x804},
                      LanguageCase{"every Spanish variant is 000A", 0, true, 0x0C0A, 0x409,
                                   L"Lang0409,Lang000A", 0x000A},
                      LanguageCase{"nothing installed: the language itself", 0x411, true, 0x409,
                                   0x409, L"", 0x411},
                      LanguageCase{"nothing installed, no hive value", 0, true, 0x404, 0x409, L"",
                                   0x404}));

// The last four characters of each entry are read as hex: AntiVirus0804 gives 0x804, Mail0409
// gives 0x409 and x0c0a gives 0xC0A. The empty entries are passed over.
TEST_F(PickLanguageTest, ReadsTheLastFourHexDigits) {
  machine_.PutFile(std::wstring(kRoot) + L"Install\\install.ini",
                   IniFile(L"[InstallCompose]\r\nLangGroup=,AntiVirus0804,,Mail0409,x0c0a\r\n"));
  EXPECT_EQ(PickInstalledLanguage(0x409), 0x409);
  EXPECT_EQ(PickInstalledLanguage(0xC0A), 0xC0A);  // lower-case digits count
  // 0x411 is not listed, so the first non-empty entry, 0x804, is taken, and a request of 0 goes
  // the same way.
  EXPECT_EQ(PickInstalledLanguage(0x411), 0x804);
  EXPECT_EQ(PickInstalledLanguage(0), 0x804);
}

}  // namespace
}  // namespace engine
