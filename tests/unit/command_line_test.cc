/*
 * Table-driven tests of ParseCommandLine, which turns a command line into a RunMode and writes an
 * argument string. Each case starts the argument as "stale", so every row also shows that the
 * function replaces it, and clears it when the line has none.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct ParseCase {
  const wchar_t* line;
  RunMode mode;
  const wchar_t* argument;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesModeAndArgument) {
  const ParseCase& c = GetParam();
  std::wstring argument = L"stale";
  EXPECT_EQ(ParseCommandLine(c.line, &argument), c.mode) << c.line;
  EXPECT_EQ(argument, c.argument) << c.line;
}

// The rows show the rules. The keyword is trimmed and matched without case, and an unknown keyword
// gives Install. The argument is the first non-empty piece after '/', trimmed and lowercased. A
// line starting with "/p" or "-p" gives BuildPackage, and its argument starts at the fourth
// character: "-pc:\\dir" loses the 'c' and "/preview" gives "eview". A space before "-p" turns
// that off.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{L"", RunMode::Install, L""},
        ParseCase{L"/", RunMode::Install, L""},
        ParseCase{L"   \r\n", RunMode::Install, L""},
        ParseCase{L"REPAIR", RunMode::Repair, L""},
        ParseCase{L"/Repair", RunMode::Repair, L""},
        ParseCase{L"repair/x", RunMode::Repair, L"x"},
        ParseCase{L"foo/x", RunMode::Install, L"x"},
        ParseCase{L"resetup", RunMode::Resetup, L""},
        ParseCase{L"silentuninstall", RunMode::SilentUninstall, L""},
        ParseCase{L"silentinstall/ProductA,ProductB", RunMode::SilentInstall,
                  L"producta,productb"},
        ParseCase{L" SilentInstall / Alpha \r\n", RunMode::SilentInstall, L"alpha"},
        ParseCase{L"repair//x/y", RunMode::Repair, L"x"},
        ParseCase{L"/p c:\\out\\files.ini", RunMode::BuildPackage, L"c:\\out\\files.ini"},
        ParseCase{L"-pc:\\dir\\x.exe", RunMode::BuildPackage, L":\\dir\\x.exe"},
        ParseCase{L"/preview", RunMode::BuildPackage, L"eview"},
        ParseCase{L"-P  List.INI  ", RunMode::BuildPackage, L"list.ini"},
        ParseCase{L"-p", RunMode::BuildPackage, L""},
        ParseCase{L" -p x", RunMode::Install, L""}));

// A 512-character piece between slashes ends splitting, so no argument is taken. 511 characters
// still fit, case kept.
TEST(ParseCommandLine, TokenOfFiveHundredTwelveCharactersEndsTheSplit) {
  std::wstring argument;
  std::wstring long_token(512, L'a');
  EXPECT_EQ(ParseCommandLine(L"repair/" + long_token + L"/x", &argument), RunMode::Repair);
  EXPECT_EQ(argument, L"");
  std::wstring fitting(511, L'b');
  EXPECT_EQ(ParseCommandLine(L"repair/" + fitting, &argument), RunMode::Repair);
  EXPECT_EQ(argument, fitting);
}

}  // namespace
}  // namespace app
