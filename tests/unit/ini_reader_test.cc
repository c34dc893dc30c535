/*
 * Tests CIniReader, which parses UTF-16 description text into ordered sections of ordered keys. It
 * answers lookups regardless of case, edits values, and saves with a byte-order mark and CRLF line
 * ends. Parsed() feeds bytes straight to Parse, and the syntax cases run with and without the mark
 * and compare Dump's text form. The file tests load and save through the simulated machine's
 * files. The tests pin the limits on line, name, value and path length, the handling of odd bytes
 * and surrogates, and that a failed save leaves the old file in place.
 */
#include "config/ini_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/text.h"
#include "ini_test_util.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace config {
namespace {

using testing::Dump;
using testing::Utf16File;

// Builds a document straight from file bytes, bypassing the file layer.
CIniReader Parsed(const std::string& bytes) {
  CIniReader document;
  document.Parse(bytes);
  return document;
}

struct ParseCase {
  const char* what;
  std::wstring text;
  std::wstring dump;
};

class IniParseTest : public ::testing::TestWithParam<ParseCase> {};

// In a dump each section shows as its header, its key lines and one blank line.
TEST_P(IniParseTest, ParsesAsTheFileSyntaxSays) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(Dump(Parsed(Utf16File(c.text))), c.dump) << c.what;
  // The mark is optional and changes nothing.
  EXPECT_EQ(Dump(Parsed(Utf16File(c.text, false))), c.dump) << c.what << " (without mark)";
}

// Points to note. A quote as the value's first character and quotes closing the value are
// stripped, but a quote after a leading blank stays. A header takes the text between [ and the
// first ], trimmed, whatever follows. Tabs become spaces before trimming, so the value keeps one
// leading space. A line starting with a blank is a key line even when it holds brackets.
INSTANTIATE_TEST_SUITE_P(
    Syntax, IniParseTest,
    ::testing::Values(
        ParseCase{"comment and trailing space go, leading space of the value stays",
                  L"[Main]\nTitle = abc ;comment\n", L"[Main]\nTitle= abc\n\n"},
        ParseCase{"CR LF line ends", L"[Main]\r\nA=1\r\nB=2\r\n", L"[Main]\nA=1\nB=2\n\n"},
        ParseCase{"quoted value with a semicolon is cut there",
                  L"[Main]\nName=\"a;b\"\n", L"[Main]\nName=a\n\n"},
        ParseCase{"quotes", L"[M]\nParent=\"\"\nA=\"abc\"\nB=abc\"\"\nC= \"abc\"\nD=\"\nE=a\"b\n",
                  L"[M]\nParent=\nA=abc\nB=abc\nC= \"abc\nD=\nE=a\"b\n\n"},
        ParseCase{"closing bracket missing, single, double, or followed by one character",
                  L"[Main\n[Main]\n[Main]]\n[ Main ]\n[Main]x\n",
                  L"[Main]\n\n[Main]\n\n[Main]\n\n[Main]\n\n[Main]\n\n"},
        ParseCase{"empty header", L"[]\nA=1\n", L"[]\nA=1\n\n"},
        ParseCase{"tabs become spaces before anything else",
                  L"[Main]\n\tKey\t=\tv\t\n", L"[Main]\nKey= v\n\n"},
        ParseCase{"lines before the first header are dropped",
                  L"A=1\nB\n[Main]\nC=3\n", L"[Main]\nC=3\n\n"},
        ParseCase{"a blank before [ makes a key line without =",
                  L"[Main]\n [Other]\n", L"[Main]\n=\n\n"},
        ParseCase{"only the first = splits", L"[Main]\nA=b=c\n=v\n", L"[Main]\nA=b=c\n=v\n\n"},
        ParseCase{"empty and comment-only lines", L"\n;x\n[Main]\n\n   \n; y\nA=1\n",
                  L"[Main]\nA=1\n\n"},
        ParseCase{"duplicates are kept in order",
                  L"[Version]\nA=1\n[Version]\nA=2\n[OptionPlugin]\nx=1\nx=2\n",
                  L"[Version]\nA=1\n\n[Version]\nA=2\n\n[OptionPlugin]\nx=1\nx=2\n\n"},
        ParseCase{"last line without line feed", L"[Main]\nA=1", L"[Main]\nA=1\n\n"},
        ParseCase{"NUL ends the line's text", std::wstring(L"[Main]\nA=ab\0cd\nB=2\n", 19),
                  L"[Main]\nA=ab\nB=2\n\n"},
        ParseCase{"carriage return in the middle stays in the text",
                  L"[Main]\nA=a\rb\n", L"[Main]\nA=a\rb\n\n"}));

// A mark in either byte order is dropped, an odd last byte is ignored, and input too short for one
// unit gives an empty document.
TEST(IniReaderTest, MarksAndOddBytes) {
  const std::string plain = Utf16File(L"[Main]\nA=1\n", false);
  EXPECT_EQ(Dump(Parsed("\xFE\xFF" + plain)), L"[Main]\nA=1\n\n");  // 0xFFFE unit dropped too
  EXPECT_EQ(Dump(Parsed(plain + "\x41")), L"[Main]\nA=1\n\n");      // odd trailing byte
  EXPECT_EQ(Dump(Parsed("")), L"");
  EXPECT_EQ(Dump(Parsed("\xFF")), L"");
  // A description saved in another encoding is no UTF-16 text: no unit is a
  // line feed or starts with '[', so nothing comes of it.
  EXPECT_EQ(Dump(Parsed("[Main]\r\nA=1\r\n[Files]\r\nb=2\r\n")), L"");
}

TEST(IniReaderTest, LongLinesAreCutAndTheirRestDropped) {
  // "A=" + 1498 characters: a 1500-character line is read whole.
  std::wstring medium(1498, L'm');
  EXPECT_EQ(Parsed(Utf16File(L"[S]\nA=" + medium + L"\n")).GetValue(L"S", L"A"), medium);

  // A 3000-character line keeps 2047 characters; its rest never becomes a
  // line of its own, even when it looks like a key line.
  std::wstring tail = L"=Evil=1";
  // Sized so that "A=", the value and the tail make exactly 3000 characters, with the tail past
  // the cut.
  std::wstring long_value(3000 - 2 - tail.size(), L'x');
  CIniReader document = Parsed(Utf16File(L"[S]\nA=" + long_value + tail + L"\nB=2\n"));
  EXPECT_EQ(document.GetValue(L"S", L"A"), long_value.substr(0, kIniMaxLineLength - 2));
  // Only two keys, A and B: the rest of the cut line was skipped up to its line feed rather than
  // parsed as a key line.
  EXPECT_EQ(CIniReader::GetKeyCount(document.FindSection(L"S")), 2u);
  EXPECT_EQ(document.GetValue(L"S", L"B"), L"2");

  // Exactly 2047 characters stay whole; a comment beyond the cut is gone anyway.
  std::wstring exact(kIniMaxLineLength - 2, L'e');
  EXPECT_EQ(Parsed(Utf16File(L"[S]\nA=" + exact + L";c\n")).GetValue(L"S", L"A"), exact);

  // Many megabytes on one line cost one line.
  std::wstring huge(3 * 1024 * 1024, L'h');
  // The rest of the huge line is skipped, not kept, and B is still found on the next line even
  // without a final line feed.
  CIniReader big = Parsed(Utf16File(L"[S]\nA=" + huge + L"\nB=1"));
  EXPECT_EQ(big.GetValue(L"S", L"A").size(), kIniMaxLineLength - 2);
  EXPECT_EQ(big.GetValue(L"S", L"B"), L"1");
}

// A key name longer than kIniMaxNameLength drops just that line; an over-long section name drops
// the header and every key under it until the next valid header.
TEST(IniReaderTest, OverLongNamesDropTheirLineOrSection) {
  const std::wstring name127(kIniMaxNameLength, L'k');
  const std::wstring name128(kIniMaxNameLength + 1, L'k');
  CIniReader document = Parsed(Utf16File(
      L"[S]\n" + name127 + L"=ok\n" + name128 + L"=dropped\nB=2\n"
      L"[" + name128 + L"]\nC=lost\n"
      L"[" + name127 + L"]\nD=4\n"));
  EXPECT_EQ(Dump(document), L"[S]\n" + name127 + L"=ok\nB=2\n\n[" + name127 + L"]\nD=4\n\n");
  // A key of 128 characters and one that shares its first 127 stay apart.
  EXPECT_EQ(document.FindKey(document.FindSection(L"S"), name128), nullptr);
  EXPECT_EQ(document.GetValue(name128, L"C"), L"");
}

TEST(IniReaderTest, SurrogatesSurviveARoundTrip) {
  // A valid pair (U+1F600), a lone high and a lone low surrogate.
  std::string bytes = "\xFF\xFE";
  // Writes each UTF-16 unit as two little-endian bytes after the FF FE mark.
  for (char16_t unit : std::u16string(u"[S]\nA=\xD83D\xDE00|\xD800|\xDC00\n")) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  CIniReader document = Parsed(bytes);
  std::wstring value = document.GetValue(L"S", L"A");
  // Utf16Length counts UTF-16 units, so the pair counts as two and the total is 6 whatever the
  // width of wchar_t.
  EXPECT_EQ(Utf16Length(value), 6u);
  // With a four-byte wchar_t the valid pair becomes one code point, while each lone surrogate
  // stays a unit of its own.
  if (sizeof(wchar_t) == 4) {
    EXPECT_EQ(value, std::wstring(L"\U0001F600|") + wchar_t(0xD800) + L"|" + wchar_t(0xDC00));
  }
  std::string saved = document.Serialize();
  std::string expected = "\xFF\xFE";
  // Saving ends each line with CRLF and adds a blank CRLF line after each section.
  for (char16_t unit : std::u16string(u"[S]\r\nA=\xD83D\xDE00|\xD800|\xDC00\r\n\r\n")) {
    expected.push_back(static_cast<char>(unit & 0xFF));
    expected.push_back(static_cast<char>(unit >> 8));
  }
  EXPECT_EQ(saved, expected);
}

// The saved form has the FF FE mark and ends each header and key line with CRLF, with an empty
// CRLF after each section. Comments and lines before the first header are gone. Keys are trimmed,
// values keep their leading blank, and quotes are stripped.
TEST(IniReaderTest, SaveLayoutByteForByte) {
  CIniReader document = Parsed(Utf16File(
      L"; header comment\n[Version]\n  CurVer = 3 ; c\n[Empty]\n[Files]\na.dll=\"x,y\"\n"));
  const std::string expected = std::string("\xFF\xFE", 2) +
      std::string("[\0V\0e\0r\0s\0i\0o\0n\0]\0\r\0\n\0", 22) +
      std::string("C\0u\0r\0V\0e\0r\0=\0 \0003\0\r\0\n\0", 22) +
      std::string("\r\0\n\0", 4) +
      std::string("[\0E\0m\0p\0t\0y\0]\0\r\0\n\0", 18) +
      std::string("\r\0\n\0", 4) +
      std::string("[\0F\0i\0l\0e\0s\0]\0\r\0\n\0", 18) +
      std::string("a\0.\0d\0l\0l\0=\0x\0,\0y\0\r\0\n\0", 22) +
      std::string("\r\0\n\0", 4);
  EXPECT_EQ(document.Serialize(), expected);
  // An empty document still saves the mark alone.
  EXPECT_EQ(CIniReader().Serialize(), "\xFF\xFE");
}

// Lookups fold case and take the first match: the first of two same-named sections and the first
// of two keys, with later duplicates never merged.
TEST(IniReaderTest, LookupsIgnoreCaseAndSeeTheFirst) {
  CIniReader document = Parsed(Utf16File(
      L"[Version]\nCurVer=1\ncurver=2\n[VERSION]\nCurVer=9\nOther=5\n"));
  EXPECT_EQ(document.FindSection(L"version"), document.GetSectionAt(0));
  EXPECT_EQ(document.GetValue(L"VERSION", L"CURVER"), L"1");
  EXPECT_EQ(document.GetValue(L"Version", L"Other"), L"");  // only in the second section
  EXPECT_EQ(document.GetValue(L"Missing", L"CurVer"), L"");
  // A null section yields null.
  EXPECT_EQ(CIniReader::FindKey(static_cast<const IniSection*>(nullptr), L"CurVer"), nullptr);
  EXPECT_EQ(document.GetVersionValue(L"curver"), 1);
  // GetVersionValue reads from the Version section and gives 0 when the key is absent.
  EXPECT_EQ(document.GetVersionValue(L"Missing"), 0);
}

// Parsing is decimal with an optional blank and sign. It stops at the first non-digit and clamps
// out-of-range numbers to the int limits. Text with no digits gives 0, but an empty or missing
// value gives the caller's default, here 77.
TEST(IniReaderTest, IntegerValues) {
  struct {
    const wchar_t* value;
    int expected;
  } cases[] = {
      {L"42", 42},       {L" 42", 42},       {L"-7", -7},   {L"+8", 8},
      {L"12abc", 12},    {L"abc", 0},        {L"0x10", 0},  {L"1.9", 1},
      {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN}, {L"2147483647", INT_MAX},
  };
  for (const auto& c : cases) {
    CIniReader document;
    ASSERT_TRUE(document.SetValue(L"S", L"K", c.value));
    EXPECT_EQ(document.GetIntValue(L"S", L"K", 77), c.expected) << c.value;
  }
  CIniReader document = Parsed(Utf16File(L"[S]\nEmpty=\n"));
  EXPECT_EQ(document.GetIntValue(L"S", L"Empty", 77), 77);
  EXPECT_EQ(document.GetIntValue(L"S", L"Missing", 77), 77);
}

TEST(IniReaderTest, SetValueReplacesAppendsAndRefusesWhatCannotBeReadBack) {
  // SetValue changes the first matching key of the first matching section and appends to that
  // section when the key is new. When no section matches, it adds one at the end. Names are
  // trimmed, values are not.
  CIniReader document = Parsed(Utf16File(L"[A]\nk=1\nk=2\n[B]\n[A]\nx=0\n"));
  EXPECT_TRUE(document.SetValue(L"a", L"K", L"one"));          // first match only
  EXPECT_TRUE(document.SetValue(L" A ", L" New ", L" v"));     // names trimmed, value kept
  EXPECT_TRUE(document.SetValue(L"C", L"c", L""));             // new section
  EXPECT_EQ(Dump(document), L"[A]\nk=one\nk=2\nNew= v\n\n[B]\n\n[A]\nx=0\n\n[C]\nc=\n\n");

  const std::wstring long_name(kIniMaxNameLength + 1, L'n');
  // Names over the limit, and any CR, LF or NUL in a name or value, are refused because they would
  // not parse back as the same key; the earlier value stays.
  EXPECT_FALSE(document.SetValue(long_name, L"k", L"v"));
  EXPECT_FALSE(document.SetValue(L"A", long_name, L"v"));
  EXPECT_FALSE(document.SetValue(L"A", L"k", L"v\r\n[Evil]"));
  EXPECT_FALSE(document.SetValue(L"A\n", L"k", L"v"));
  EXPECT_FALSE(document.SetValue(L"A", L"k", std::wstring(L"a\0b", 3)));
  EXPECT_EQ(document.GetValue(L"A", L"k"), L"one");

  // A value longer than kIniMaxValueLength is cut to that length, not refused.
  EXPECT_TRUE(document.SetValue(L"A", L"big", std::wstring(5000, L'v')));
  EXPECT_EQ(document.GetValue(L"A", L"big").size(), kIniMaxValueLength);
}

// RemoveKey drops the first key that matches regardless of case; out-of-range indices, unknown
// names and null sections are ignored.
TEST(IniReaderTest, RemovalsAndEnumeration) {
  CIniReader document = Parsed(Utf16File(L"[P]\na=1\nb=2\na=3\nc=4\n"));
  IniSection* section = document.FindSection(L"P");
  CIniReader::RemoveKey(section, L"A");  // the first a
  EXPECT_EQ(Dump(document), L"[P]\nb=2\na=3\nc=4\n\n");
  CIniReader::RemoveKeyAt(section, 2);
  CIniReader::RemoveKeyAt(section, 9);
  CIniReader::RemoveKey(section, L"zz");
  CIniReader::RemoveKey(nullptr, L"a");
  CIniReader::RemoveKeyAt(nullptr, 0);
  EXPECT_EQ(Dump(document), L"[P]\nb=2\na=3\n\n");
  EXPECT_EQ(CIniReader::GetKeyCount(section), 2u);
  EXPECT_EQ(CIniReader::GetKeyAt(section, 1)->value, L"3");
  EXPECT_EQ(CIniReader::GetKeyAt(section, 2), nullptr);
  // The document has one section, so index 1 is past the end.
  EXPECT_EQ(document.GetSectionAt(1), nullptr);
  document.Clear();
  EXPECT_EQ(document.GetSectionCount(), 0u);
}

class IniFileTest : public ::testing::Test {
 protected:
  platform::sim::Machine machine_;
};

// LoadFile keeps the path as given and the file's byte size. An empty file fails and clears the
// document, while a file holding only the mark loads as an empty document.
TEST_F(IniFileTest, LoadFileRecordsPathAndSizeAndFailsOnMissingOrEmptyFiles) {
  const std::string bytes = Utf16File(L"[Version]\nA=1\n");
  machine_.PutFile(L"C:\\d\\good.ini", bytes);
  machine_.PutFile(L"C:\\d\\empty.ini", "");
  machine_.PutFile(L"C:\\d\\mark.ini", "\xFF\xFE");

  CIniReader document;
  // The mixed-case path still finds the file: file lookups on the simulated machine ignore case.
  ASSERT_TRUE(document.LoadFile(L"c:\\D\\GOOD.ini"));
  EXPECT_EQ(document.path(), L"c:\\D\\GOOD.ini");
  EXPECT_EQ(document.file_size(), bytes.size());
  EXPECT_EQ(document.GetValue(L"Version", L"A"), L"1");

  EXPECT_FALSE(document.LoadFile(L"C:\\d\\empty.ini"));
  EXPECT_EQ(document.GetSectionCount(), 0u);
  EXPECT_EQ(document.file_size(), 0u);
  EXPECT_FALSE(document.LoadFile(L"C:\\d\\missing.ini"));
  EXPECT_FALSE(document.LoadFile(L""));
  // kIniMaxPathLength characters after the drive prefix put the path over the limit, so the load
  // fails.
  EXPECT_FALSE(document.LoadFile(L"C:\\" + std::wstring(kIniMaxPathLength, L'p')));
  EXPECT_TRUE(document.LoadFile(L"C:\\d\\mark.ini"));
  EXPECT_EQ(document.GetSectionCount(), 0u);
  EXPECT_EQ(document.file_size(), 2u);
}

// The fixture gathers the syntax rules in one file; its dump is what
// "pkgtool ini dump" prints for it.
TEST_F(IniFileTest, FixtureParsesToItsDump) {
  CIniReader document;
  // TEST_DATA_DIR is a UTF-8 path, converted for the wide file API.
  ASSERT_TRUE(document.LoadFile(base::Utf8ToWide(TEST_DATA_DIR "/ini_reader/syntax.ini")));
  std::string expected = machine_.FileText(
      base::Utf8ToWide(TEST_DATA_DIR "/ini_reader/syntax.dump.txt"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(base::WideToUtf8(Dump(document)), expected);
  // The value keeps its leading blank, as the parser keeps leading space in values.
  EXPECT_EQ(document.GetValue(L"version", L"curversion"), L" 3");
  EXPECT_EQ(document.GetVersionValue(L"CurVersion"), 3);
}

TEST_F(IniFileTest, SaveWritesTheLayoutAndReloadsTheSame) {
  machine_.PutFile(L"C:\\d\\in.ini", Utf16File(L"[A]\r\nx = \"1\" ; c\r\n[B]\r\n"));
  CIniReader document;
  ASSERT_TRUE(document.LoadFile(L"C:\\d\\in.ini"));
  ASSERT_TRUE(document.SaveFile(L"C:\\d\\out.ini"));
  // SaveFile writes exactly the bytes Serialize returns.
  EXPECT_EQ(machine_.FileText(L"C:\\d\\out.ini"), document.Serialize());
  CIniReader again;
  ASSERT_TRUE(again.LoadFile(L"C:\\d\\out.ini"));
  // The leading blank keeps the opening quote: only a first-character quote goes.
  EXPECT_EQ(Dump(again), L"[A]\nx= \"1\n\n[B]\n\n");

  // A save without a path goes to the file last loaded.
  ASSERT_TRUE(document.SetValue(L"B", L"y", L"2"));
  ASSERT_TRUE(document.SaveFile());
  ASSERT_TRUE(again.LoadFile(L"C:\\d\\in.ini"));
  EXPECT_EQ(again.GetValue(L"B", L"y"), L"2");
}

// A save that cannot finish (a full disk) leaves the old file whole; one
// that shrinks the file leaves no old tail behind.
TEST_F(IniFileTest, SaveOnAFullDiskKeepsTheOldFile) {
  CIniReader old_state;
  ASSERT_TRUE(old_state.SetValue(L"Install", L"ProductList", L"zr2008_mul"));
  machine_.PutFile(L"C:\\d\\install.ini", "");
  ASSERT_TRUE(old_state.SaveFile(L"C:\\d\\install.ini"));
  const std::string old_bytes = machine_.FileText(L"C:\\d\\install.ini");

  CIniReader grown;
  ASSERT_TRUE(grown.LoadFile(L"C:\\d\\install.ini"));
  ASSERT_TRUE(grown.SetValue(L"Install", L"ComposeList", L"Kernel,Scanner,Monitor,Lang0409"));
  // Only ten bytes can be written, so the longer save cannot finish, and the file must still read
  // as before.
  machine_.disk_bytes_left = 10;
  EXPECT_FALSE(grown.SaveFile());
  EXPECT_EQ(machine_.FileText(L"C:\\d\\install.ini"), old_bytes);

  machine_.disk_bytes_left = UINT64_MAX;
  ASSERT_TRUE(grown.SaveFile());
  EXPECT_EQ(machine_.FileText(L"C:\\d\\install.ini"), grown.Serialize());
  // Saving the shorter state over the longer file leaves exactly its bytes, with no tail of the
  // longer file after them.
  ASSERT_TRUE(old_state.SaveFile(L"C:\\d\\install.ini"));
  EXPECT_EQ(machine_.FileText(L"C:\\d\\install.ini"), old_bytes);
}

// SaveFile clears the read-only attribute rather than failing on it. An empty path, a document
// with no path, a missing folder and a locked file each fail.
TEST_F(IniFileTest, SaveClearsReadOnlyAndFailsWhereNothingCanBeWritten) {
  CIniReader document;
  ASSERT_TRUE(document.SetValue(L"S", L"k", L"v"));
  machine_.PutFile(L"C:\\d\\ro.ini", "old");
  ASSERT_EQ(platform::SetAttributes(L"C:\\d\\ro.ini", platform::kAttrReadOnly), 0u);
  EXPECT_TRUE(document.SaveFile(L"C:\\d\\ro.ini"));
  EXPECT_EQ(machine_.FileText(L"C:\\d\\ro.ini"), document.Serialize());

  EXPECT_FALSE(document.SaveFile(L""));
  EXPECT_FALSE(CIniReader().SaveFile());  // nothing loaded: no path
  EXPECT_FALSE(document.SaveFile(L"C:\\no\\such\\folder\\x.ini"));
  machine_.PutFile(L"C:\\d\\locked.ini", "old");
  machine_.locked_files.insert(L"c:\\d\\locked.ini");
  EXPECT_FALSE(document.SaveFile(L"C:\\d\\locked.ini"));
}

}  // namespace
}  // namespace config
