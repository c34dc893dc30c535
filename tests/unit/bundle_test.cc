/*
 * Unit tests for the setup bundle: WriteBundle packs named files onto a copy of the first one,
 * IsBundle and ParseBundle find and check the record table, and ExtractBundleFrom unpacks it, all
 * on a simulated machine. The fixture seeds four source files in C:\in, one of them longer than
 * one 524288-byte chunk. Layout tests read fields at fixed offsets: BundleLength as a u64 at 30 in
 * file 0, one 2136-byte record per file, and an 18-byte trailer made of a u32 record count and a
 * UTF-16 marker. Other tests corrupt those fields, cut the disk's room or the list file, and check
 * that nothing is written or left behind.
 */
#include "package/bundle.h"

#include <gtest/gtest.h>

#include <string>

#include "base/engine_log.h"
#include "config/utf16.h"
#include "package/bundle_format.h"
#include "package/byte_order.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace package {
namespace {

// Byte i is seed + 7*i, wrapping in char, so neighbouring bytes differ and a shifted or misplaced
// byte shows; Bytes(3, 'M') is "MT[".
std::string Bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7);
  return bytes;
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.PutFile(L"C:\\in\\setup.exe", Bytes(4000, 'M'));
    machine_.PutFile(L"C:\\in\\zrbigpack.dat", Bytes(524289, 'z'));
    machine_.PutFile(L"C:\\in\\english.lng", "lang");
    machine_.PutFile(L"C:\\in\\blue.jvs", "style");
  }
  // Each item's declared size comes from DeclaredSize of its source, so it matches the seeded
  // file.
  std::vector<BundleItem> Items() {
    std::vector<BundleItem> items;
    for (const wchar_t* name : {L"setup.exe", L"zrbigpack.dat", L"english.lng", L"blue.jvs"}) {
      std::wstring source = std::wstring(L"C:\\in\\") + name;
      items.push_back({name, source, DeclaredSize(source)});
    }
    return items;
  }
  // The simulated machine makes folders by putting files, so these placeholders create lang and
  // style, where extraction puts extra copies of .lng and .jvs files.
  void PrepareWork() {
    machine_.PutFile(L"C:\\work\\lang\\x", "");
    machine_.PutFile(L"C:\\work\\style\\x", "");
  }
  platform::sim::Machine machine_;
};

TEST_F(BundleTest, WritesTheLayoutAndReadsItBack) {
  // C:\out does not exist yet; putting readme creates it for the second try.
  EXPECT_FALSE(WriteBundle(L"C:\\out\\ZrInstall.exe", Items()));  // no folder made
  machine_.PutFile(L"C:\\out\\readme", "");
  ASSERT_TRUE(WriteBundle(L"C:\\out\\ZrInstall.exe", Items()));
  const std::string file = machine_.FileText(L"C:\\out\\ZrInstall.exe");
  const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
  // The payload is the four files back to back, 4000 + 524289 + 4 + 5 = 528298 bytes, followed by
  // four records and the trailer.
  const size_t data = 4000 + 524289 + 4 + 5;
  ASSERT_EQ(file.size(), data + 4 * 2136 + 18);
  // BundleLength holds the whole file's size.
  EXPECT_EQ(GetU64(p + 30), file.size());
  EXPECT_EQ(file.substr(file.size() - 14), std::string("b\0I\0G\0p\0A\0C\0K\0", 14));
  EXPECT_EQ(GetU32(p + file.size() - 18), 4u);
  // The second record: a file of 524289 bytes takes two chunks.
  const uint8_t* r = p + data + 2136;
  EXPECT_EQ(GetU32(r), 4001u);
  EXPECT_EQ(GetU32(r + 4), 524289u);
  // The size appears at both +4 and +8; the UTF-16 name fills a 520-byte field from +12.
  EXPECT_EQ(GetU32(r + 8), 524289u);
  EXPECT_EQ(GetUtf16Field(r + 12, 520), L"zrbigpack.dat");
  // 524289 bytes make two chunks, 524288 + 1, each described by two u32 values at +536 and +544;
  // the rest of the record from +552 is zero.
  EXPECT_EQ(GetU32(r + 532), 2u);
  EXPECT_EQ(GetU32(r + 536), 524288u);
  EXPECT_EQ(GetU32(r + 540), 524288u);
  EXPECT_EQ(GetU32(r + 544), 1u);
  EXPECT_EQ(GetU32(r + 548), 1u);
  EXPECT_EQ(file.substr(data + 2136 + 552, 2136 - 552), std::string(2136 - 552, '\0'));
  // File 0 keeps its bytes except the BundleLength field.
  EXPECT_EQ(file.substr(0, 30), Bytes(4000, 'M').substr(0, 30));
  // Offsets 30 to 37 carry BundleLength; every other byte of setup.exe is its own.
  EXPECT_EQ(file.substr(38, 3962), Bytes(4000, 'M').substr(38));

  EXPECT_TRUE(IsBundle(L"C:\\out\\ZrInstall.exe"));
  EXPECT_FALSE(IsBundle(L"C:\\in\\setup.exe"));
  EXPECT_FALSE(IsBundle(L"C:\\missing.exe"));
  std::vector<BundleRecord> records;
  std::string why;
  ASSERT_TRUE(ParseBundle(p, file.size(), &records, &why)) << why;
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].chunk_count, 2u);

  PrepareWork();
  std::vector<std::pair<int, int>> calls;
  ASSERT_TRUE(ExtractBundleFrom(L"C:\\out\\ZrInstall.exe", L"C:\\work\\",
                                [&](int done, int total, int zero) {
                                  EXPECT_EQ(zero, 0);
                                  calls.emplace_back(done, total);
                                }));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  std::string setup = Bytes(4000, 'M');
  // The extracted setup.exe keeps the BundleLength field as written into the bundle.
  setup.replace(30, 8, file.substr(30, 8));
  EXPECT_EQ(machine_.FileText(L"C:\\work\\setup.exe"), setup);
  EXPECT_EQ(machine_.FileText(L"C:\\work\\zrbigpack.dat"), Bytes(524289, 'z'));
  EXPECT_EQ(machine_.FileText(L"C:\\work\\english.lng"), "lang");
  EXPECT_EQ(machine_.FileText(L"C:\\work\\lang\\english.lng"), "lang");
  EXPECT_EQ(machine_.FileText(L"C:\\work\\style\\blue.jvs"), "style");
  // Only .lng files go to lang and only .jvs files to style.
  EXPECT_FALSE(machine_.Exists(L"C:\\work\\lang\\blue.jvs"));
}

TEST_F(BundleTest, FoundAfterAppendedDataAndWithoutLength) {
  ASSERT_TRUE(WriteBundle(L"C:\\b.exe", Items()));
  std::string file = machine_.FileText(L"C:\\b.exe");
  // A certificate table appended after the bundle.
  machine_.PutFile(L"C:\\signed.exe", file + std::string(3000, 'S'));
  EXPECT_TRUE(IsBundle(L"C:\\signed.exe"));
  PrepareWork();
  EXPECT_TRUE(ExtractBundleFrom(L"C:\\signed.exe", L"C:\\work\\", nullptr));
  EXPECT_EQ(machine_.FileText(L"C:\\work\\zrbigpack.dat"), Bytes(524289, 'z'));
  // BundleLength 0: the table is found from the end of the file.
  file.replace(30, 8, std::string(8, '\0'));
  machine_.PutFile(L"C:\\zero.exe", file);
  EXPECT_TRUE(IsBundle(L"C:\\zero.exe"));
  // A file that cannot be created is read past.
  EXPECT_TRUE(ExtractBundleFrom(L"C:\\zero.exe", L"C:\\work2\\", nullptr));
  // With no C:\work2 folder each file is skipped, yet extraction reports success and creates
  // nothing.
  EXPECT_FALSE(machine_.Exists(L"C:\\work2"));
  EXPECT_TRUE(ExtractBundleFrom(L"C:\\zero.exe", L"C:\\work\\", nullptr));
  EXPECT_EQ(machine_.FileText(L"C:\\work\\english.lng"), "lang");
}

TEST_F(BundleTest, RefusesTablesThatDoNotFit) {
  std::vector<BundleItem> items = Items();
  items.resize(2);
  ASSERT_TRUE(WriteBundle(L"C:\\b.exe", items));
  const std::string good = machine_.FileText(L"C:\\b.exe");
  const size_t end = good.size();
  // With two items the second record sits directly before the 18-byte trailer.
  const size_t record1 = end - 18 - 2136;  // the second record
  auto with = [&](size_t offset, const std::string& bytes) {
    std::string copy = good;
    copy.replace(offset, bytes.size(), bytes);
    return copy;
  };
  // A 520-byte UTF-16LE name field holding a path that climbs out of the destination folder.
  std::string evil_name(520, '\0');
  std::u16string units = u"..\\evil.exe";
  for (size_t i = 0; i < units.size(); ++i) evil_name[2 * i] = static_cast<char>(units[i]);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case changes one field of the valid bundle: counts, sizes, offsets, the name or the
  // trailing marker.
  const Case cases[] = {
      {"count claims a million records", with(end - 18, std::string("\x40\x42\x0F\0", 4))},
      {"count one too many", with(end - 18, std::string("\x03\0\0\0", 4))},
      {"BundleLength past the end", with(30, std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8))},
      {"chunk count 201", with(record1 + 532, std::string("\xC9\0\0\0", 4))},
      {"chunk of 2 GB", with(record1 + 536, std::string("\0\0\0\x80", 4))},
      {"chunks run into the table", with(record1 + 544, std::string("\0\0\x10\0", 4))},
      {"name leaves the folder", with(record1 + 12, evil_name)},
      {"no marker", with(end - 2, std::string("X", 1))},
  };
  // Every case must be refused by both the reader and the parser, before any file is written
  // inside or outside the destination.
  for (const Case& c : cases) {
    machine_.PutFile(L"C:\\bad.exe", c.bytes);
    EXPECT_FALSE(ExtractBundleFrom(L"C:\\bad.exe", L"C:\\w\\", nullptr)) << c.what;
    EXPECT_FALSE(machine_.Exists(L"C:\\w\\setup.exe")) << c.what;
    EXPECT_FALSE(machine_.Exists(L"C:\\evil.exe")) << c.what;
    std::vector<BundleRecord> records;
    std::string why;
    EXPECT_FALSE(ParseBundle(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                             &records, &why))
        << c.what;
  }
}

TEST_F(BundleTest, WriterRefusesAndReports) {
  std::vector<std::pair<std::wstring, std::wstring>> reports;
  auto report = [&](const std::wstring& text, const std::wstring& caption) {
    reports.emplace_back(text, caption);
  };
  std::vector<BundleItem> items = Items();
  items.push_back({L"gone.dat", L"C:\\in\\gone.dat", 0});
  // A missing source is reported with its path and the caption "Read File Error", yet the bundle
  // is still built with that file empty.
  ASSERT_TRUE(WriteBundle(L"C:\\b.exe", items, report));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, L"C:\\in\\gone.dat");
  EXPECT_EQ(reports[0].second, L"Read File Error");
  PrepareWork();
  ASSERT_TRUE(ExtractBundleFrom(L"C:\\b.exe", L"C:\\work\\", nullptr));
  EXPECT_EQ(machine_.FileText(L"C:\\work\\gone.dat"), "");

  std::vector<BundleItem> big = Items();
  // A declared size one byte over 100 MiB is refused and no file is left.
  big[1].declared_size = 100u * 1024 * 1024 + 1;
  EXPECT_FALSE(WriteBundle(L"C:\\big.exe", big, report));
  EXPECT_FALSE(machine_.Exists(L"C:\\big.exe"));
  std::vector<BundleItem> named = Items();
  named[1].file_name = L"..\\x";
  EXPECT_FALSE(WriteBundle(L"C:\\named.exe", named, report));
  // A single first file of 4 bytes, shorter than the BundleLength field's offset of 30, is refused
  // as well.
  std::vector<BundleItem> tiny = {{L"t", L"C:\\in\\english.lng", 4}};
  EXPECT_FALSE(WriteBundle(L"C:\\tiny.exe", tiny, report));
}

// A full disk at any write, or a target that cannot be written, fails the
// build and leaves no cut bundle behind.
TEST_F(BundleTest, FailedWritesLeaveNoBundle) {
  base::ResetEngineLogForTesting();  // the log's folder is of this machine
  // The finished bundle's size; every room up to and including it must fail the build.
  const uint64_t whole = 4000 + 524289 + 4 + 5 + 4 * 2136 + 18;
  for (uint64_t room : {uint64_t{0}, uint64_t{1000}, uint64_t{4000 + 524289 + 9}, whole}) {
    SCOPED_TRACE(room);
    machine_.disk_bytes_left = room;
    EXPECT_FALSE(WriteBundle(L"C:\\out.exe", Items(), nullptr));
    EXPECT_FALSE(machine_.Exists(L"C:\\out.exe"));
  }
  machine_.disk_bytes_left = UINT64_MAX;
  ASSERT_TRUE(WriteBundle(L"C:\\out.exe", Items(), nullptr));
  EXPECT_TRUE(IsBundle(L"C:\\out.exe"));

  machine_.PutFile(L"C:\\ro.exe", "old");
  // SetAttributes returns 0 on success here; the read-only target must keep its old content.
  ASSERT_EQ(platform::SetAttributes(L"C:\\ro.exe", platform::kAttrReadOnly), 0u);
  EXPECT_FALSE(WriteBundle(L"C:\\ro.exe", Items(), nullptr));
  EXPECT_EQ(machine_.FileText(L"C:\\ro.exe"), "old");
  // The failure is logged with error=5 and the target path.
  EXPECT_NE(machine_.FileText(L"C:\\windows\\ZRLog\\setup.exe.log").find(
                "error, cannot create the setup bundle, error=5 file=C:\\ro.exe"),
            std::string::npos);
}

TEST_F(BundleTest, BuildsFromAListFile) {
  // A UTF-16LE list with its FF FE byte order mark; FileNum gives the count, and fileN keys pair
  // local names with source folders.
  std::string list = "\xFF\xFE";
  config::AppendUtf16Le(
      L"[SetupFile]\r\nFileNum=2\r\n[ZrFileLocalName]\r\nfile1=setup.exe\r\n"
      L"file2=english.lng\r\n[ZrFileLocalPath]\r\nfile1=C:\\in\r\nfile2=\r\n",
      &list);
  machine_.PutFile(L"C:\\list\\files.ini", list);
  // file2's empty path makes english.lng come from C:\setup rather than from C:\in.
  machine_.PutFile(L"C:\\setup\\english.lng", "from program folder");
  ASSERT_TRUE(BuildBundleFromList(L"C:\\list\\files.ini", nullptr));
  // The bundle is written as ZrInstall.exe beside the list file.
  EXPECT_TRUE(IsBundle(L"C:\\list\\ZrInstall.exe"));
  PrepareWork();
  ASSERT_TRUE(ExtractBundleFrom(L"C:\\list\\ZrInstall.exe", L"C:\\work\\", nullptr));
  EXPECT_EQ(machine_.FileText(L"C:\\work\\english.lng"), "from program folder");

  // A plain-text list reads the same.
  machine_.PutFile(L"C:\\list2\\files.ini",
                   "[SetupFile]\nFileNum=1\n[ZrFileLocalName]\nfile1=setup.exe\n"
                   "[ZrFileLocalPath]\nfile1=C:\\in\\\n");
  ASSERT_TRUE(BuildBundleFromList(L"C:\\list2\\files.ini", nullptr));
  EXPECT_TRUE(IsBundle(L"C:\\list2\\ZrInstall.exe"));

  std::vector<std::wstring> texts;
  EXPECT_FALSE(BuildBundleFromList(
      L"C:\\list\\missing.ini",
      [&](const std::wstring& text, const std::wstring&) { texts.push_back(text); }));
  // A list that cannot be read is reported with a text naming its path, and no bundle is built.
  EXPECT_EQ(texts, std::vector<std::wstring>{L"读取C:\\list\\missing.ini失败！"});
}

}  // namespace
}  // namespace package
