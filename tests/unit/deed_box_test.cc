/*
 * Tests the container that packs many files into one: a fixed 6844-byte header (magic and version,
 * a product field, a compose-list field, a type number and zero padding) followed by entries, each
 * a 524-byte header ("DATH", data size, absolute data offset, 512-byte UTF-16 name) and then its
 * data. A box is created and appended to, or opened to read its entry table and extract entries by
 * name, ignoring case. The tests run on a simulated machine whose files, unreadable set and free
 * disk room they control, and they read the engine log to check messages. Compose tests also cover
 * extracting the files a compose description lists, unpacking packed ones.
 */
#include "package/deed_box.h"

#include <gtest/gtest.h>

#include <string>

#include "base/engine_log.h"
#include "config/utf16.h"
#include "package/byte_order.h"
#include "package/file_support.h"
#include "package/packed_file.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace package {
namespace {

// Byte-order mark FF FE, then the text as UTF-16 little endian, the form the description parser
// reads.
std::string Utf16File(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  config::AppendUtf16Le(text, &bytes);
  return bytes;
}

class DeedBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { base::ResetEngineLogForTesting(); }
  DeedBoxPtr NewBox() { return DeedBoxPtr(CreateDeedBox()); }
  std::string LogText() {
    std::string path = base::EngineLogFilePath();
    std::string text;
    (void)platform::ReadWholeFile(platform::AnsiToWide(path), &text);
    return text;
  }
  platform::sim::Machine machine_;
};

TEST_F(DeedBoxTest, WritesTheLayoutByteForByte) {
  machine_.PutFile(L"C:\\in\\a.txt", "hello");
  machine_.PutFile(L"C:\\in\\empty.txt", "");
  DeedBoxPtr box = NewBox();
  // The output folders do not exist yet; Create has to make C:\out\sub.
  ASSERT_EQ(box->Create(L"ZR2008", L"C:\\out\\sub\\zrbigpack.dat", L"Kernel,Lang.en", 2), 1);
  ASSERT_EQ(box->AddFixFile(1, L"ZR2008", L"C:\\in\\a.txt"), 1);
  ASSERT_EQ(box->AddComFile(L"Kernel", L"", L"", L"Scan.dll", L"C:\\in\\empty.txt"), 1);
  ASSERT_EQ(box->Close(), 1);

  const std::string file = machine_.FileText(L"C:\\out\\sub\\zrbigpack.dat");
  // 6844 for the header, 524 for the a.txt entry header plus its 5 bytes, and 524 for the empty
  // file's header with no data after it.
  ASSERT_EQ(file.size(), 6844u + 524 + 5 + 524);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(file.substr(0, 6), std::string("ZRBX\x01\0", 6));
  EXPECT_EQ(GetUtf16Field(p + 6, 512), L"ZR2008");
  EXPECT_EQ(GetUtf16Field(p + 518, 6144), L"Kernel,Lang.en");
  EXPECT_EQ(GetU32(p + 6664), 2u);
  EXPECT_EQ(file.substr(6668, 176), std::string(176, '\0'));
  EXPECT_EQ(file.substr(6 + 12, 512 - 12), std::string(500, '\0'));  // field zero after text
  const uint8_t* e = p + 6844;
  EXPECT_EQ(file.substr(6844, 4), "DATH");
  EXPECT_EQ(GetU32(e + 4), 5u);
  // The offset is absolute: the data starts right after the 524-byte entry header, at 6844 + 524 =
  // 7368.
  EXPECT_EQ(GetU32(e + 8), 6844u + 524);
  // AddFixFile stores the file under FIX_, the product string and the number.
  EXPECT_EQ(GetUtf16Field(e + 12, 512), L"FIX_ZR2008_1");
  EXPECT_EQ(file.substr(6844 + 524, 5), "hello");
  const uint8_t* e2 = e + 524 + 5;
  EXPECT_EQ(GetU32(e2 + 4), 0u);
  EXPECT_EQ(GetU32(e2 + 8), 6844u + 524 + 5 + 524);
  // With the section and destination empty, the compose and file names are joined by three
  // underscores.
  EXPECT_EQ(GetUtf16Field(e2 + 12, 512), L"COM-Kernel___Scan.dll");
}

TEST_F(DeedBoxTest, ReadsBackWithoutCaseAndFirstEntryWins) {
  machine_.PutFile(L"C:\\in\\one", "first");
  machine_.PutFile(L"C:\\in\\two", "second");
  machine_.PutFile(L"C:\\in\\empty", "");
  DeedBoxPtr box = NewBox();
  // The product string is lower case here; the reads below use other cases.
  ASSERT_EQ(box->Create(L"zr2008", L"C:\\p.dat", L"Kernel", 0), 1);
  ASSERT_EQ(box->AddFile(L"FIX_zr2008_1", L"C:\\in\\one"), 1);
  // Differs from the previous name only in case: both are stored, and a lookup finds the first.
  ASSERT_EQ(box->AddFile(L"fix_ZR2008_1", L"C:\\in\\two"), 1);
  ASSERT_EQ(box->AddFile(L"zero", L"C:\\in\\empty"), 1);
  // Appended entries are not in this object's table until it opens again.
  EXPECT_EQ(box->ExtractFile(L"zero", L"C:\\x\\zero"), 0);

  // Open rereads the whole table, including the entries added since Create.
  ASSERT_EQ(box->Open(L"C:\\p.dat"), 1);
  EXPECT_EQ(box->GetProductList(), L"zr2008");
  EXPECT_EQ(box->GetComposeList(), L"Kernel");
  EXPECT_EQ(box->GetPackageType(), 0u);
  // Matches FIX_zr2008_1 despite the case and gets the first of the two entries; the missing
  // C:\x\y folders are made on the way.
  ASSERT_EQ(box->ExtractFixFile(1, L"ZR2008", L"C:\\x\\y\\fix.ini"), 1);
  EXPECT_EQ(machine_.FileText(L"C:\\x\\y\\fix.ini"), "first");
  ASSERT_EQ(box->ExtractFile(L"ZERO", L"C:\\x\\zero"), 1);
  EXPECT_TRUE(machine_.Exists(L"C:\\x\\zero"));
  EXPECT_EQ(machine_.FileText(L"C:\\x\\zero"), "");
  EXPECT_EQ(box->ExtractFile(L"nothing", L"C:\\x\\n"), 0);
  EXPECT_EQ(box->ExtractFile(nullptr, L"C:\\x\\n"), 0);
  EXPECT_EQ(box->ExtractComFile(L"K", nullptr, L"", L"n", L"C:\\x\\n"), 0);
  EXPECT_EQ(box->AddComFile(L"K", L"", L"", L"n", nullptr), 0);
  box->Close();
  // After Close the table is gone, so even a known name fails.
  EXPECT_EQ(box->ExtractFile(L"zero", L"C:\\x\\zero"), 0);
}

// A failed add (a read error, a full disk) leaves the container byte for
// byte as it was, and the entries before it still open.
TEST_F(DeedBoxTest, FailedAddLeavesTheContainerAsItWas) {
  machine_.PutFile(L"C:\\in\\a", "kept");
  machine_.PutFile(L"C:\\in\\big", std::string(300000, 'b'));
  struct Case {
    const char* what;
    bool unreadable;
    uint64_t room;
  };
  // 100 bytes is less than one 524-byte entry header; 524 + 70000 lets the header and 70000 of the
  // 300000 data bytes through before the disk runs out.
  for (const Case& c : {Case{"read error", true, UINT64_MAX}, Case{"full at header", false, 100},
                        Case{"full in data", false, 524 + 70000}}) {
    SCOPED_TRACE(c.what);
    machine_.disk_bytes_left = UINT64_MAX;
    machine_.unreadable_files.clear();
    // Each case starts with a fresh box that creates the container again and adds entry a, whose
    // bytes are saved as before.
    DeedBoxPtr box = NewBox();
    ASSERT_EQ(box->Create(L"P", L"C:\\p.dat", L"", 0), 1);
    ASSERT_EQ(box->AddFile(L"a", L"C:\\in\\a"), 1);
    const std::string before = machine_.FileText(L"C:\\p.dat");
    // The unreadable set is matched with this lower-case path.
    if (c.unreadable) machine_.unreadable_files.insert(L"c:\\in\\big");
    machine_.disk_bytes_left = c.room;
    EXPECT_EQ(box->AddFile(L"big", L"C:\\in\\big"), 0);
    machine_.disk_bytes_left = UINT64_MAX;
    EXPECT_EQ(machine_.FileText(L"C:\\p.dat"), before);
    // Reopening checks that the table still reads, entry a is intact and big left no entry.
    ASSERT_EQ(box->Open(L"C:\\p.dat"), 1);
    ASSERT_EQ(box->ExtractFile(L"a", L"C:\\x\\a"), 1);
    EXPECT_EQ(machine_.FileText(L"C:\\x\\a"), "kept");
    EXPECT_EQ(box->ExtractFile(L"big", L"C:\\x\\big"), 0);
  }
}

TEST_F(DeedBoxTest, OpenRefusesBrokenContainers) {
  machine_.PutFile(L"C:\\in\\a", std::string(100, 'a'));
  {
    DeedBoxPtr box = NewBox();
    ASSERT_EQ(box->Create(L"P", L"C:\\good.dat", L"", 0), 1);
    ASSERT_EQ(box->AddFile(L"a", L"C:\\in\\a"), 1);
  }
  const std::string good = machine_.FileText(L"C:\\good.dat");
  struct Case {
    const char* what;
    std::string bytes;
    int expected;
  };
  std::string version2 = good;
  // Byte 4 is the version, 1 in a good file.
  version2[4] = 2;
  std::string bad_magic = good;
  // Byte 6844 is the D of the first entry's DATH.
  bad_magic[6844] = 'X';
  std::string huge_size = good;
  // The entry size field at 6844 + 4 is set to 0x7FFFFFFF, far beyond the file.
  huge_size.replace(6844 + 4, 4, "\xFF\xFF\xFF\x7F", 4);
  std::string bad_offset = good;
  // The data offset field at 6844 + 8 is set near the 32-bit maximum.
  bad_offset.replace(6844 + 8, 4, "\xF0\xFF\xFF\xFF", 4);
  // A header with no entries opens; one byte less, a wrong magic or version, or any entry header
  // or data cut short fails.
  const Case cases[] = {
      {"header only", good.substr(0, 6844), 1},
      {"short header", good.substr(0, 6843), 0},
      {"version 2", version2, 0},
      {"wrong magic", "ZRBY" + good.substr(4), 0},
      {"ends inside an entry header", good.substr(0, 6844 + 100), 0},
      {"entry without DATH", bad_magic, 0},
      {"entry data past the end", good.substr(0, good.size() - 1), 0},
      {"size claims 2 GB", huge_size, 0},
      {"offset past the end", bad_offset, 0},
      {"complete", good, 1},
  };
  for (const Case& c : cases) {
    machine_.PutFile(L"C:\\t.dat", c.bytes);
    DeedBoxPtr box = NewBox();
    EXPECT_EQ(box->Open(L"C:\\t.dat"), c.expected) << c.what;
    // is_open must agree with the result, so a refused file leaves the box closed.
    EXPECT_EQ(static_cast<CDeedBox*>(box.get())->is_open(), c.expected == 1) << c.what;
  }
  DeedBoxPtr box = NewBox();
  EXPECT_EQ(box->Open(L"C:\\missing.dat"), 0);
  EXPECT_EQ(box->Open(nullptr), 0);
}

TEST_F(DeedBoxTest, CreateLimits) {
  DeedBoxPtr box = NewBox();
  // The compose field is 6144 bytes, 3072 UTF-16 units including the terminator, so 3071
  // characters fit and 3072 do not.
  std::wstring composes(3071, L'c');
  EXPECT_EQ(box->Create(L"P", L"C:\\a.dat", composes.c_str(), 0), 1);
  EXPECT_EQ(box->Create(L"P", L"C:\\b.dat", (composes + L"c").c_str(), 0), 0);
  // Too long a compose list fails before the file is made.
  EXPECT_FALSE(machine_.Exists(L"C:\\b.dat"));
  EXPECT_NE(LogText().find("error, Input compose list length is too big ,complise list=ccc"),
            std::string::npos);
  // The 512-byte product field holds 255 characters plus the terminator.
  std::wstring products(256, L'p');
  EXPECT_EQ(box->Create(products.c_str(), L"C:\\c.dat", L"", 0), 0);
  // This check comes after the file is created, which is left empty.
  EXPECT_TRUE(machine_.Exists(L"C:\\c.dat"));
  EXPECT_EQ(machine_.FileText(L"C:\\c.dat"), "");
  EXPECT_EQ(box->Create(products.substr(1).c_str(), L"C:\\d.dat", L"", 0), 1);
  EXPECT_EQ(box->Create(L"P", nullptr, L"", 0), 0);
  EXPECT_EQ(box->Create(L"P", L"C:\\e.dat", nullptr, 0), 0);
  // AddFile: name limit and the open-error line.
  machine_.PutFile(L"C:\\src", "s");
  ASSERT_EQ(box->Create(L"P", L"C:\\f.dat", L"", 0), 1);
  // Entry names share the 512-byte limit: 256 characters fail, 255 fit.
  EXPECT_EQ(box->AddFile(std::wstring(256, L'n').c_str(), L"C:\\src"), 0);
  EXPECT_EQ(box->AddFile(std::wstring(255, L'n').c_str(), L"C:\\src"), 1);
  EXPECT_EQ(box->AddFile(L"x", L"C:\\nope"), 0);
  EXPECT_NE(LogText().find("    Error: open file=C:\\nope"), std::string::npos);
}

TEST_F(DeedBoxTest, DirectoriesRoundTripAndStayInside) {
  machine_.PutFile(L"C:\\tree\\a.txt", "a");
  machine_.PutFile(L"C:\\tree\\sub\\deeper\\b.txt", "b");
  machine_.PutFile(L"C:\\other\\c.txt", "c");
  // Returns 0 on success; an empty folder adds no entry and does not make AddDirectory fail.
  ASSERT_EQ(platform::MakeFolder(L"C:\\tree\\empty"), 0u);  // adds nothing, fails nothing
  DeedBoxPtr box = NewBox();
  ASSERT_EQ(box->Create(L"P", L"C:\\p.dat", L"", 0), 1);
  // Each file becomes an entry named DIR-, the given name, a bar and the path relative to the
  // folder.
  ASSERT_EQ(box->AddDirectory(L"zrupdatepack", L"C:\\tree"), 1);
  ASSERT_EQ(box->AddDirectory(L"zrupdatepackold", L"C:\\other"), 1);
  // A folder that does not exist makes AddDirectory return 0.
  ASSERT_EQ(box->AddDirectory(L"r", L"C:\\nothing"), 0);
  ASSERT_EQ(box->Open(L"C:\\p.dat"), 1);
  const auto& entries = static_cast<CDeedBox*>(box.get())->entries();
  // a.txt, sub\deeper\b.txt and c.txt; the empty folder adds none.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_NE(box->ExtractFile(L"DIR-zrupdatepack|sub\\deeper\\b.txt", L"C:\\probe"), 0);

  // The name is matched ignoring case and in full, so zrupdatepackold's c.txt is not taken;
  // relative paths are joined to the destination, which ends in a backslash.
  ASSERT_EQ(box->ExtractDirectory(L"ZrUpdatePack", L"C:\\work\\ZrUpdatePack\\"), 1);
  EXPECT_EQ(machine_.FileText(L"C:\\work\\ZrUpdatePack\\a.txt"), "a");
  EXPECT_EQ(machine_.FileText(L"C:\\work\\ZrUpdatePack\\sub\\deeper\\b.txt"), "b");
  EXPECT_FALSE(machine_.Exists(L"C:\\work\\ZrUpdatePack\\c.txt"));
  // A name with no entries succeeds without creating the destination.
  EXPECT_EQ(box->ExtractDirectory(L"none", L"C:\\none"), 1);
  EXPECT_FALSE(machine_.Exists(L"C:\\none"));

  // Names that would leave the destination are refused.
  machine_.PutFile(L"C:\\s", "evil");
  for (const wchar_t* name : {L"DIR-r|..\\escape.txt", L"DIR-r|C:\\escape.txt",
                              L"DIR-r|\\escape.txt", L"DIR-r|a\\..\\..\\escape.txt",
                              L"DIR-r|a/../../escape.txt"}) {
    // Create again on the same box gives a container holding just this one entry.
    ASSERT_EQ(box->Create(L"P", L"C:\\evil.dat", L"", 0), 1);
    ASSERT_EQ(box->AddFile(name, L"C:\\s"), 1);
    ASSERT_EQ(box->Open(L"C:\\evil.dat"), 1);
    // Parent steps, drive roots, leading backslashes and forward slashes all count as leaving
    // C:\dest\inner.
    EXPECT_EQ(box->ExtractDirectory(L"r", L"C:\\dest\\inner"), 0) << name;
    EXPECT_FALSE(machine_.Exists(L"C:\\dest\\escape.txt")) << name;
    EXPECT_FALSE(machine_.Exists(L"C:\\escape.txt")) << name;
  }
  EXPECT_NE(LogText().find("directory entry would leave the destination"), std::string::npos);
}

class ComposeFilesTest : public DeedBoxTest {
 protected:
  // A compose description with the given file lines in section [Files].
  void PutCompose(const std::wstring& lines) {
    // The description is written as UTF-16, with [HaveSection] pointing at [Files], where the
    // given lines go.
    machine_.PutFile(L"C:\\src\\Kernel.ini",
                     Utf16File(L"[Version]\r\nCurVersion=1\r\n[HaveSection]\r\nlist=Files\r\n"
                               L"[Files]\r\n" + lines));
  }
  void BuildBox() {
    DeedBoxPtr box = NewBox();
    ASSERT_EQ(box->Create(L"P", L"C:\\p.dat", L"Kernel", 0), 1);
    // The description is stored first under the name Kernel.x; the files follow as COM entries
    // keyed by compose, section, destination and name.
    ASSERT_EQ(box->AddComposeIni(L"Kernel.x", L"C:\\src\\Kernel.ini"), 1);
    ASSERT_EQ(box->AddComFile(L"Kernel", L"", L"", L"Scan.dll", L"C:\\src\\Scan.dll"), 1);
    // Big.yip is the packed form made in SetUp, stored under the plain name Big.dll.
    ASSERT_EQ(box->AddComFile(L"Kernel", L"bin", L"$SYSTEM32", L"Big.dll", L"C:\\src\\Big.yip"),
              1);
    // Flt.sys reuses Scan.dll's bytes, with a destination that ends in a backslash.
    ASSERT_EQ(box->AddComFile(L"Kernel", L"", L"$SYSTEM32\\drivers\\", L"Flt.sys",
                              L"C:\\src\\Scan.dll"),
              1);
  }
  void SetUp() override {
    DeedBoxTest::SetUp();
    machine_.PutFile(L"C:\\src\\Scan.dll", "scan bytes");
    machine_.PutFile(L"C:\\src\\Big.dll", std::string(4000, 'B'));
    // PackFile returns 0 on success.
    ASSERT_EQ(PackFile(L"C:\\src\\Big.dll", L"C:\\src\\Big.yip"), 0);
  }
};

TEST_F(ComposeFilesTest, ExtractsPlainAndPackedFiles) {
  PutCompose(
      L"Scan.dll=,,0,0,0,1,0,0,0,0,,,0,,10,0\r\n"
      L"Big.dll=bin,$SYSTEM32,1,0,0,2,0,0,0,0,,,0,,4000,0\r\n"
      L"Flt.sys=,$SYSTEM32\\drivers\\,0,0,0,3,0,0,0,0,,,0,,10,0\r\n");  // a macro folder's "\"
  BuildBox();
  DeedBoxPtr box = NewBox();
  ASSERT_EQ(box->Open(L"C:\\p.dat"), 1);
  // Each [Files] line is matched to its stored entry and written under root, destination and name.
  ASSERT_EQ(box->ExtractComposeFiles(L"Kernel", L"C:\\work"), 1);
  EXPECT_EQ(machine_.FileText(L"C:\\work\\$SYSTEM32\\drivers\\Flt.sys"), "scan bytes");
  EXPECT_EQ(machine_.FileText(L"C:\\work\\Scan.dll"), "scan bytes");
  // Packed data comes out unpacked, and neither the packed file nor a temporary copy of the
  // description is left behind.
  EXPECT_EQ(machine_.FileText(L"C:\\work\\$SYSTEM32\\Big.dll"), std::string(4000, 'B'));
  EXPECT_FALSE(machine_.Exists(L"C:\\work\\$SYSTEM32\\Big.dll.yip"));
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\temp\\Kernel.ini"));
  // A compose with no description in the box gives 0.
  EXPECT_EQ(box->ExtractComposeFiles(L"Missing", L"C:\\work"), 0);
}

TEST_F(ComposeFilesTest, RefusesNamesThatLeaveTheRoot) {
  for (const wchar_t* line : {L"..\\..\\Scan.dll=,,0,0,0,1,0,0,0,0,,,0,,10,0\r\n",
                              L"Scan.dll=,..\\..,0,0,0,1,0,0,0,0,,,0,,10,0\r\n",
                              L"Scan.dll=,C:\\windows,0,0,0,1,0,0,0,0,,,0,,10,0\r\n"}) {
    PutCompose(line);
    BuildBox();
    DeedBoxPtr box = NewBox();
    ASSERT_EQ(box->Open(L"C:\\p.dat"), 1);
    EXPECT_EQ(box->ExtractComposeFiles(L"Kernel", L"C:\\work\\inner"), 0) << line;
    EXPECT_FALSE(machine_.Exists(L"C:\\Scan.dll")) << line;
    EXPECT_FALSE(machine_.Exists(L"C:\\work\\Scan.dll")) << line;
  }
  EXPECT_NE(LogText().find("compose file would leave the destination"), std::string::npos);
}

TEST_F(ComposeFilesTest, FailedUnpackStopsAndCleansUp) {
  PutCompose(L"Big.dll=bin,$SYSTEM32,1,0,0,2,0,0,0,0,,,0,,4000,0\r\n");
  // Overwrites the packed file, so unpacking it fails.
  machine_.PutFile(L"C:\\src\\Big.yip", "not packed at all");
  BuildBox();
  DeedBoxPtr box = NewBox();
  ASSERT_EQ(box->Open(L"C:\\p.dat"), 1);
  // One failed unpack makes the whole extraction return 0, and the packed file is removed.
  EXPECT_EQ(box->ExtractComposeFiles(L"Kernel", L"C:\\work"), 0);
  EXPECT_FALSE(machine_.Exists(L"C:\\work\\$SYSTEM32\\Big.dll.yip"));
}

TEST(FileSupportTest, NamesAndFolders) {
  platform::sim::Machine machine;
  // Makes every folder above the last component, not the file itself.
  EXPECT_TRUE(CreateParentFolders(L"C:\\a\\b\\c\\file.txt"));
  EXPECT_TRUE(machine.Exists(L"C:\\a\\b\\c"));
  EXPECT_FALSE(machine.Exists(L"C:\\a\\b\\c\\file.txt"));
  // With a trailing backslash the last folder is made as well.
  EXPECT_TRUE(CreateParentFolders(L"C:\\d\\e\\"));
  EXPECT_TRUE(machine.Exists(L"C:\\d\\e"));
  EXPECT_FALSE(CreateParentFolders(L""));
  std::wstring path = L"C:\\x";
  // Returns the last character before appending, so an existing backslash is not doubled; an empty
  // path gives 0.
  EXPECT_EQ(AppendBackslash(&path), L'x');
  EXPECT_EQ(path, L"C:\\x\\");
  EXPECT_EQ(AppendBackslash(&path), L'\\');
  EXPECT_EQ(path, L"C:\\x\\");
  path.clear();
  EXPECT_EQ(AppendBackslash(&path), 0);
  EXPECT_TRUE(IsSafeRelativePath(L"sub\\deeper\\b.txt"));
  // Empty strings, leading, trailing or doubled backslashes, a .. component and a drive prefix are
  // all refused.
  for (const wchar_t* bad : {L"", L"\\a", L"a\\", L"a\\\\b", L"..\\a", L"a\\..", L"C:\\a"}) {
    EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
  }
}

}  // namespace
}  // namespace package
