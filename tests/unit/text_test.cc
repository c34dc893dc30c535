#include "base/text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Names from packages, descriptions and the registry become file names; each
// of these would lead outside the folder it is joined to, or name no file.
TEST(PlainFileNameTest, RefusesNamesThatLeaveTheirFolder) {
  for (const wchar_t* bad : {L"", L".", L"..", L"...", L". .", L" ", L"a\\b", L"a/b", L"\\a",
                             L"C:x", L"a:stream", L"a\x01", L"tab\tname"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
  for (const wchar_t* good : {L"english.lng", L".hidden", L"a..b", L"Morvanta Antivirus",
                              L"\x58a8\x51e1\x6740\x6bd2"}) {
    EXPECT_TRUE(IsPlainFileName(good)) << good;
  }
}

}  // namespace
}  // namespace base
