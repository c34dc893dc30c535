/*
 * Checks the UTF-16 and wide-string helpers: round trips with lone surrogates, UTF-16 length,
 * little-endian bytes, and cuts that keep a surrogate pair whole.
 */
#include "config/utf16.h"

#include <gtest/gtest.h>

namespace config {
namespace {

TEST(Utf16Test, PairsAndLoneSurrogatesRoundTrip) {
  const std::u16string units = u"a\xD83D\xDE00" u"b\xD800" u"c\xDC00\xD800";
  std::wstring wide = Utf16ToWide(units);
  // Eight units. Where wchar_t is 4 bytes, the D83D DE00 pair joins into one character, giving 7.
  // The lone D800, DC00 and D800 each stay one character.
  EXPECT_EQ(wide.size(), sizeof(wchar_t) == 2 ? units.size() : units.size() - 1);
  EXPECT_EQ(WideToUtf16(wide), units);
  EXPECT_EQ(Utf16Length(wide), units.size());
  std::string bytes;
  AppendUtf16Le(L"A\u00e9", &bytes);
  EXPECT_EQ(bytes, std::string("A\0\xE9\0", 4));
}

TEST(Utf16Test, CutNeverSplitsAPair) {
  std::wstring wide = Utf16ToWide(u"ab\xD83D\xDE00" u"c");
  // A cut at 3 would keep only D83D of the pair, so the result falls back to the 2 units before
  // it.
  EXPECT_EQ(WideToUtf16(CutToUtf16Units(wide, 3)), u"ab");
  EXPECT_EQ(WideToUtf16(CutToUtf16Units(wide, 4)), u"ab\xD83D\xDE00");
  EXPECT_EQ(WideToUtf16(CutToUtf16Units(wide, 99)), u"ab\xD83D\xDE00" u"c");
  EXPECT_EQ(CutToUtf16Units(wide, 0), L"");
}

}  // namespace
}  // namespace config
