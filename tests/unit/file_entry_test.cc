/*
 * Checks ParseFileLine, which splits a package-list value into sixteen comma-separated fields of a
 * FileEntry, and FileEntryChanged, which compares two entries. Text fields are trimmed of blanks.
 * Some numeric fields are read as truncated decimals, some as leading integers, and the checksum
 * and OS mask as hexadecimal. On a wrong field count, the error text goes to the caller's string,
 * or to standard output when none is passed.
 */
#include "config/file_entry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace config {
namespace {

// Fields in order: sub dir, dest, packed, register kind, flags, order id, option6, rename,
// restart, option9, register-with, used-by, checksum, build, size, OS mask.
TEST(FileEntryTest, ParsesAPackageLine) {
  FileEntry entry;
  ASSERT_TRUE(ParseFileLine(L"ScanPS.dll",
                            L"sub , $SYSTEM32\\ ,1,2,258,1000,1,1,0,0, ScanPS.dll ,"
                            L"Kernel:Main:zr.exe|Svc:zrsvc.exe,8087F2EB, Build_0035 ,65536,2000400",
                            &entry));
  EXPECT_EQ(entry.name, L"ScanPS.dll");
  EXPECT_EQ(entry.sub_dir, L"sub");
  EXPECT_EQ(entry.dest, L"$SYSTEM32\\");
  EXPECT_EQ(entry.packed, 1);
  EXPECT_EQ(entry.register_kind, 2);
  // 258 is the OR of the two flags named here.
  EXPECT_EQ(entry.file_flags, kFileFlagAlwaysRegister | kFileFlagWholeChecksum);
  EXPECT_EQ(entry.order_id, 1000);
  EXPECT_EQ(entry.option6, 1);
  EXPECT_EQ(entry.rename_allowed, 1);
  EXPECT_EQ(entry.restart_property, 0);
  EXPECT_EQ(entry.option9, 0);
  EXPECT_EQ(entry.register_with, L"ScanPS.dll");
  EXPECT_EQ(entry.used_by, L"Kernel:Main:zr.exe|Svc:zrsvc.exe");
  // "8087F2EB" and "2000400" are read as hexadecimal.
  EXPECT_EQ(entry.crc, 0x8087F2EBu);
  EXPECT_EQ(entry.build, L"Build_0035");
  EXPECT_EQ(entry.size, 65536);
  EXPECT_EQ(entry.os_mask, 0x2000400u);
}

// Passing cases are listed with a comma count, but the count is checked only in the error text of
// failing cases.
TEST(FileEntryTest, NeedsFifteenCommas) {
  const std::wstring sixteen = L",,1,1,0,1000,1,1,0,0,a.dll,,8087F2EB,,65536,00000000";
  struct {
    std::wstring value;
    bool ok;
    int commas;  // as the error text reports them
  } cases[] = {
      {sixteen, true, 15},
      {sixteen + L",extra", true, 16},  // the seventeenth field is ignored
      {sixteen + L",1,2,3,4,5,6,7,8,9", true, 0},
      {L",,1,1,0,1000,1,1,0,0,a.dll,,8087F2EB,,65536", false, 14},
      {L"", false, 0},
      // A field over 255 characters ends the split before the commas after it.
      {L",," + std::wstring(256, L'x') + L",1,0,1000,1,1,0,0,a.dll,,8087F2EB,,65536,0", false, 2},
  };
  for (const auto& c : cases) {
    FileEntry entry;
    std::wstring error;
    EXPECT_EQ(ParseFileLine(L"a.dll", c.value, &entry, &error), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(error, L"");
      EXPECT_EQ(entry.size, 65536);
    } else {
      // The reported count is the number of commas found, so "1,2" in the next test reports 1.
      EXPECT_EQ(error, L"   error ! Item Count error,current count is " + std::to_wstring(c.commas) +
                           L" ,request 16.\n       a.dll=" + c.value + L" \n build tools exit!\n");
    }
  }
  // A long field after the fifteenth comma only shortens the last field.
  FileEntry entry;
  EXPECT_TRUE(ParseFileLine(L"a.dll", sixteen + L"," + std::wstring(300, L'y'), &entry, nullptr));
}

TEST(FileEntryTest, ItemCountErrorGoesToStandardOutputByDefault) {
  FileEntry entry;
  ::testing::internal::CaptureStdout();
  // The three-argument form sends the error text to standard output.
  EXPECT_FALSE(ParseFileLine(L"b.dll", L"1,2", &entry));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "   error ! Item Count error,current count is 1 ,request 16.\n       b.dll=1,2 \n "
            "build tools exit!\n");
}

// In the truncated fields, "1e3" gives 1000 and "2.5e1x" gives 25. The integer fields stop at the
// first non-digit, giving 1 and 2. Hex, "inf", "nan" and a leading dot all give 0. Out-of-range
// values clamp, but "-1e300" gives -1 in the integer field, because reading stops at 'e'.
TEST(FileEntryTest, NumberConversions) {
  struct {
    const wchar_t* text;
    int truncated;  // fields 2-5 and 14
    int integer;    // fields 6-9
  } cases[] = {
      {L"7", 7, 7},         {L" 7", 7, 7},       {L"1.9", 1, 1},      {L"-3.7", -3, -3},
      {L"abc", 0, 0},       {L"", 0, 0},         {L"1e3", 1000, 1},   {L"2.5e1x", 25, 2},
      {L"0x1A", 0, 0},      {L"inf", 0, 0},      {L"nan", 0, 0},      {L".5", 0, 0},
      {L"99999999999", INT_MAX, INT_MAX},        {L"-1e300", INT_MIN, -1},
  };
  for (const auto& c : cases) {
    FileEntry entry;
    // Places the text in field 2 (packed), field 6 (option6) and field 14 (size), counting from 0.
    std::wstring value = std::wstring(L",,") + c.text + L",0,0,0," + c.text +
                         L",0,0,0,,,0,," + c.text + L",0";
    ASSERT_TRUE(ParseFileLine(L"f", value, &entry, nullptr)) << c.text;
    EXPECT_EQ(entry.packed, c.truncated) << c.text;
    EXPECT_EQ(entry.size, c.truncated) << c.text;
    EXPECT_EQ(entry.option6, c.integer) << c.text;
  }
  FileEntry entry;
  ASSERT_TRUE(ParseFileLine(L"f", L",,0,0,0,0,0,0,0,0,,,ffffffff9,,0,1F00000 ", &entry, nullptr));
  EXPECT_EQ(entry.crc, 0xFFFFFFFFu);  // only the first eight characters count
  EXPECT_EQ(entry.os_mask, 0u);       // a trailing blank ends the hexadecimal scan
}

// Texts are compared without regard to case. Each change is checked in both argument orders.
TEST(FileEntryTest, ChangedComparesTheListedFieldsOnly) {
  FileEntry base_entry;
  ASSERT_TRUE(ParseFileLine(L"a.dll", L"s,d,1,1,0,10,1,1,0,0,,,0000ABCD,B1,100,2", &base_entry,
                            nullptr));
  base_entry.compose = L"Kernel";
  base_entry.compose_path = L"Kernel";
  struct {
    const char* what;
    void (*change)(FileEntry*);
    bool changed;
  } cases[] = {
      {"nothing", [](FileEntry*) {}, false},
      {"crc", [](FileEntry* e) { e->crc = 1; }, true},
      {"size", [](FileEntry* e) { e->size = 101; }, true},
      {"packed", [](FileEntry* e) { e->packed = 0; }, true},
      {"rename", [](FileEntry* e) { e->rename_allowed = 0; }, true},
      {"option6", [](FileEntry* e) { e->option6 = 2; }, true},
      {"register kind", [](FileEntry* e) { e->register_kind = 3; }, true},
      {"os mask", [](FileEntry* e) { e->os_mask = 1; }, true},
      {"sub dir", [](FileEntry* e) { e->sub_dir = L"t"; }, true},
      {"dest", [](FileEntry* e) { e->dest = L"e"; }, true},
      {"compose", [](FileEntry* e) { e->compose = L"Other"; }, true},
      {"compose path", [](FileEntry* e) { e->compose_path = L"Other"; }, true},
      {"case of texts", [](FileEntry* e) {
         e->sub_dir = L"S"; e->dest = L"D"; e->compose = L"KERNEL"; e->compose_path = L"kernel";
       }, false},
      {"order id", [](FileEntry* e) { e->order_id = 99; }, false},
      {"flags", [](FileEntry* e) { e->file_flags = 4; }, false},
      {"restart", [](FileEntry* e) { e->restart_property = 1; }, false},
      {"option9", [](FileEntry* e) { e->option9 = 1; }, false},
      {"build", [](FileEntry* e) { e->build = L"B2"; }, false},
  };
  for (const auto& c : cases) {
    FileEntry other = base_entry;
    c.change(&other);
    EXPECT_EQ(FileEntryChanged(base_entry, other), c.changed) << c.what;
    EXPECT_EQ(FileEntryChanged(other, base_entry), c.changed) << c.what;
  }
}

}  // namespace
}  // namespace config
