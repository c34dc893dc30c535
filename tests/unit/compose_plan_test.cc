/*
 * Tests the planning steps of compose_plan. They merge new and installed product descriptions into
 * a ComposeList, mark installed composes, keep requested ones, build named composes, compare a
 * compose's installed files with new entries, and collect changed files into a FileList. Builders
 * turn short text specs into config records, and Describe and DescribeFiles turn results back into
 * strings, so each table row states its expectation in one line. For each product the new
 * description is merged before the installed one. MarkInstalledComposes and KeepRequestedComposes
 * then run once over the whole list.
 */
#include "engine/compose_plan.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "config/lists.h"
#include "engine_test_util.h"

namespace engine {
namespace {

using testing::EngineTest;

// A compose of a product description: "Name", with "Group*" names of Type 2
// and a trailing "+" for the Update switch.
std::unique_ptr<config::ComposeRecord> Compose(std::wstring spec) {
  auto record = std::make_unique<config::ComposeRecord>();
  if (!spec.empty() && spec.back() == L'+') {
    record->update = 1;
    spec.pop_back();
  }
  record->name = spec;
  // rfind with position 0 tests for a prefix, so "Group1" gets Type 2 and every other name gets
  // Type 1.
  record->type = spec.rfind(L"Group", 0) == 0 ? 2 : 1;
  return record;
}

// Builds one product record whose composes follow the order of the specs.
config::ProductRecord Product(const std::vector<std::wstring>& composes) {
  config::ProductRecord product;
  for (const std::wstring& spec : composes) product.composes.push_back(Compose(spec));
  return product;
}

// "Name:state[u][i]" for every compose, in list order (u: Update, i: installed).
std::wstring Describe(const ComposeList& list) {
  std::wstring text;
  for (const PlannedCompose& compose : list) {
    const config::ComposeRecord& record = *compose.record;
    // The state is printed as its integer. In the rows below, 4 goes with new composes, 3 with
    // updated ones and 1 with removed ones.
    std::wstring item = record.name + L":" + std::to_wstring(static_cast<int>(record.state));
    if (record.update != 0) item += L"u";
    if (record.installed) item += L"i";
    text = text.empty() ? item : text + L"," + item;
  }
  return text;
}

struct ProductSpec {
  std::vector<std::wstring> installed;  // composes of the installed description
  std::vector<std::wstring> fresh;      // composes of the new description
};

// One row of the merge table: products merged in order, the comma list of installed compose names,
// the comma list of requested composes, and the expected Describe text.
struct MergeCase {
  const char* label;
  std::vector<ProductSpec> products;
  const wchar_t* installed_compose_list;
  const wchar_t* requested;
  const wchar_t* expected;
};

// gtest prints a failing parameter through this, so a failure shows the row's label instead of raw
// bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.label; }

class ComposeStateTest : public EngineTest, public ::testing::WithParamInterface<MergeCase> {};

// The setup-product sequence's planning: merge every product, mark the
// installed composes, keep the requested ones.
TEST_P(ComposeStateTest, Table) {
  const MergeCase& c = GetParam();
  ComposeList list;
  for (const ProductSpec& spec : c.products) {
    config::ProductRecord fresh = Product(spec.fresh);
    config::ProductRecord installed = Product(spec.installed);
    // The new description goes first, so an installed compose that matches it is updated rather
    // than added as a removal.
    MergeNewComposes(&fresh, &list);
    MergeInstalledComposes(&installed, &list);
  }
  // The names match without case, as the row with "b" marking B shows.
  MarkInstalledComposes(c.installed_compose_list, &list);
  KeepRequestedComposes(c.requested, &list);
  EXPECT_EQ(Describe(list), c.expected);
  // Every planned record gets its installed description path: the test root, then
  // Install\Compose\, then the name and ".ini".
  for (const PlannedCompose& compose : list) {
    EXPECT_EQ(compose.record->installed_ini,
              std::wstring(testing::kRoot) + L"Install\\Compose\\" + compose.record->name + L".ini");
  }
}

// The new composes come out last to first (A, B, C gives C, B, A). A compose found only in the
// installed description follows as a removal. The requested list matches without case, does not
// trim a blank, never drops a removal, and, like the plain merge, loses Type 2 composes. An Update
// switch set in any merged description stays set.
INSTANTIATE_TEST_SUITE_P(
    Plan, ComposeStateTest,
    ::testing::Values(
        MergeCase{"first install: every compose is new, taken last to first",
                  {{{}, {L"A", L"B", L"C"}}}, L"", L"", L"C:4,B:4,A:4"},
        MergeCase{"same composes installed: all updated",
                  {{{L"A", L"B"}, {L"A", L"B"}}}, L"A,B", L"", L"B:3i,A:3i"},
        MergeCase{"a compose the new description dropped is removed",
                  {{{L"A", L"B", L"C"}, {L"A", L"B"}}}, L"A,B,C", L"", L"B:3i,A:3i,C:1i"},
        MergeCase{"a compose the new description added is new",
                  {{{L"A"}, {L"A", L"B"}}}, L"A", L"", L"B:4,A:3i"},
        MergeCase{"installed by another product: updated, not new",
                  {{{}, {L"A", L"B"}}}, L"b", L"", L"B:3i,A:4"},
        MergeCase{"the requested list keeps only its composes",
                  {{{}, {L"A", L"B", L"C"}}}, L"", L"a,C", L"C:4,A:4"},
        MergeCase{"the requested list never drops a removal",
                  {{{L"A", L"B"}, {L"A"}}}, L"A,B", L"X", L"B:1i"},
        MergeCase{"a blank in the requested list does not match",
                  {{{}, {L"A", L"B"}}}, L"", L"A, B", L"A:4"},
        MergeCase{"Type 2 composes are dropped, requested or not",
                  {{{L"Group1"}, {L"Group1", L"A", L"Group2"}}}, L"A", L"", L"A:3i"},
        MergeCase{"Type 2 composes are dropped with a requested list",
                  {{{}, {L"Group1", L"A"}}}, L"", L"Group1,A", L"A:4"},
        MergeCase{"a compose the first product drops and the second has is updated",
                  {{{L"A", L"S"}, {L"A"}}, {{}, {L"S"}}}, L"A,S", L"", L"A:3i,S:3i"},
        MergeCase{"Update is gained from the new description, never lost",
                  {{{L"A"}, {L"A+"}}, {{}, {L"A"}}}, L"A", L"", L"A:3ui"},
        MergeCase{"a later product's Update switch is gained too",
                  {{{}, {L"A"}}, {{}, {L"A+"}}}, L"", L"", L"A:4u"}));

TEST_F(EngineTest, AnExplicitlyLoadedProductRemovesNothing) {
  ComposeList list;
  config::ProductRecord fresh = Product({L"A"});
  config::ProductRecord installed = Product({L"A", L"B"});
  // With explicit_composes set, the installed B is not turned into a removal. A shows 3 without
  // "i" because MarkInstalledComposes is not called here.
  installed.explicit_composes = L"A,B";
  MergeNewComposes(&fresh, &list);
  MergeInstalledComposes(&installed, &list);
  EXPECT_EQ(Describe(list), L"A:3");
}

TEST_F(EngineTest, NamedComposesTakeTheirAttributesFromAProduct) {
  config::ProductRecord product = Product({L"Group1", L"A+"});
  product.composes[1]->flags = config::kComposeFlagLangGroupMember;
  std::vector<const config::ProductRecord*> sources = {&product};
  // The name loses ".ini" and matches the product's "A+" without case. Type, Update and flags are
  // copied from that compose, and the requested state is kept.
  PlannedCompose listed = MakeNamedCompose(L"a.ini", ComposeState::kRemove, sources);
  EXPECT_EQ(listed.record->name, L"a");
  EXPECT_EQ(listed.record->type, 1);
  EXPECT_EQ(listed.record->update, 1);
  EXPECT_EQ(listed.record->flags, config::kComposeFlagLangGroupMember);
  EXPECT_EQ(listed.record->state, ComposeState::kRemove);
  EXPECT_EQ(MakeNamedCompose(L"Group1", ComposeState::kNew, sources).record->type, 2);
  // Not in any product: a compose with files of its own.
  PlannedCompose unknown = MakeNamedCompose(L"Other", ComposeState::kNew, sources);
  // A name found in no product falls back to Type 1 with Update off.
  EXPECT_EQ(unknown.record->type, 1);
  EXPECT_EQ(unknown.record->update, 0);
}

// --- comparing a compose's files ---

config::FileEntry Entry(const std::wstring& name, uint32_t crc) {
  // Every entry shares compose Kernel and size 100, so rows differ only by name, checksum and the
  // one field a case changes.
  config::FileEntry entry;
  entry.name = name;
  entry.compose = L"Kernel";
  entry.compose_path = L"Kernel";
  entry.crc = crc;
  entry.size = 100;
  return entry;
}

// One row of the compare table. installed and fresh are the two file lists of compose Kernel. The
// last three fields are described on their own lines.
struct CompareCase {
  const char* label;
  std::vector<config::FileEntry> installed;
  std::vector<config::FileEntry> fresh;
  std::vector<std::wstring> invalid;  // installed files not recorded valid
  const wchar_t* compose_files;  // "Name:state[r]" of the compose's list (r: revalidate)
  const wchar_t* file_list;      // names appended to the file list
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.label; }

// With with_state false only names are printed, which is how the FileList contents are checked.
std::wstring DescribeFiles(const std::vector<FileRecord>& files, bool with_state) {
  std::wstring text;
  for (const FileRecord& file : files) {
    std::wstring item = file.name;
    if (with_state) item += L":" + std::to_wstring(static_cast<int>(file.state));
    if (with_state && file.revalidate) item += L"r";
    text = text.empty() ? item : text + L"," + item;
  }
  return text;
}

class CompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTest, Table) {
  const CompareCase& c = GetParam();
  PlannedCompose compose;
  compose.record = std::make_unique<config::ComposeRecord>();
  compose.record->name = L"Kernel";
  compose.record->install_path = L"Kernel";
  compose.files = FileRecordsOf(c.installed);
  // The validity callback reports a file as invalid when its name is in the row's invalid list,
  // matched without case.
  CompareComposeFiles(
      c.fresh,
      [&c](const FileRecord& file) { return !config::ListContainsNoCase(c.invalid, file.name); },
      &compose);
  EXPECT_EQ(DescribeFiles(compose.files, true), c.compose_files);
  FileList list;
  // AppendChanges takes the compose's files that are not unchanged, plus unchanged ones flagged to
  // revalidate, as the rows show.
  list.AppendChanges(compose);
  EXPECT_EQ(DescribeFiles(list.records(), false), c.file_list);
}

// Applies one edit to a copy of an entry, so a row can vary a single field.
config::FileEntry With(config::FileEntry entry, void (*change)(config::FileEntry*)) {
  change(&entry);
  return entry;
}

// State 1 is an unchanged file, 3 a changed one, 4 an installed file missing from the new list,
// and 2 a new file. Removed files come before new ones. A matched file takes the new spelling of
// its name. A change in destination or packing counts as a change, but an order_id change does
// not.
INSTANTIATE_TEST_SUITE_P(
    Plan, CompareTest,
    ::testing::Values(
        CompareCase{"unchanged files stay out of the list",
                    {Entry(L"a.dll", 1), Entry(L"b.dll", 2)},
                    {Entry(L"a.dll", 1), Entry(L"b.dll", 2)}, {}, L"a.dll:1,b.dll:1", L""},
        CompareCase{"a changed checksum", {Entry(L"a.dll", 1)}, {Entry(L"a.dll", 9)}, {},
                    L"a.dll:3", L"a.dll"},
        CompareCase{"new and removed files", {Entry(L"old.dll", 1)}, {Entry(L"new.dll", 2)}, {},
                    L"old.dll:4,new.dll:2", L"old.dll,new.dll"},
        CompareCase{"names match without case", {Entry(L"A.DLL", 1)}, {Entry(L"a.dll", 1)}, {},
                    L"a.dll:1", L""},
        CompareCase{"an unchanged file not recorded valid is listed to revalidate",
                    {Entry(L"a.dll", 1), Entry(L"b.dll", 2)},
                    {Entry(L"a.dll", 1), Entry(L"b.dll", 2)}, {L"b.dll"},
                    L"a.dll:1,b.dll:1r", L"b.dll"},
        CompareCase{"a changed destination",
                    {Entry(L"a.dll", 1)},
                    {With(Entry(L"a.dll", 1), [](config::FileEntry* e) { e->dest = L"sub"; })},
                    {}, L"a.dll:3", L"a.dll"},
        CompareCase{"a changed packing",
                    {Entry(L"a.dll", 1)},
                    {With(Entry(L"a.dll", 1), [](config::FileEntry* e) { e->packed = 1; })}, {},
                    L"a.dll:3", L"a.dll"},
        CompareCase{"an OrderID alone is not a change",
                    {Entry(L"a.dll", 1)},
                    {With(Entry(L"a.dll", 1), [](config::FileEntry* e) { e->order_id = 7; })},
                    {}, L"a.dll:1", L""}));

// The matched installed record takes the new entry's name spelling, order_id and checksum. The
// kFileFlagPackedNameHasFolders flag shows up as unique_name.
TEST(CompareTest, TheInstalledRecordTakesTheNewValues) {
  PlannedCompose compose;
  compose.record = std::make_unique<config::ComposeRecord>();
  compose.record->name = L"Kernel";
  compose.record->install_path = L"Kernel";
  compose.files = FileRecordsOf({Entry(L"a.dll", 1)});
  config::FileEntry fresh = Entry(L"A.dll", 2);
  fresh.order_id = 42;
  fresh.file_flags = config::kFileFlagPackedNameHasFolders;
  config::FileEntry added = Entry(L"b.dll", 3);
  added.compose.clear();
  added.compose_path.clear();
  CompareComposeFiles({fresh, added}, [](const FileRecord&) { return true; }, &compose);
  ASSERT_EQ(compose.files.size(), 2u);
  EXPECT_EQ(compose.files[0].name, L"A.dll");
  EXPECT_EQ(compose.files[0].order_id, 42);
  EXPECT_EQ(compose.files[0].crc, 2u);
  EXPECT_TRUE(compose.files[0].unique_name);
  // A new entry gets the compose's name and install Path.
  EXPECT_EQ(compose.files[1].compose, L"Kernel");
  EXPECT_EQ(compose.files[1].compose_path, L"Kernel");
}

// Files are set to kNew so that AppendChanges lists all three.
TEST(FileListTest, ListsEachFileOnceAndDropsOtherSystemsFromTheEnd) {
  PlannedCompose compose;
  compose.files = FileRecordsOf({Entry(L"a.dll", 1), Entry(L"b.dll", 2), Entry(L"c.dll", 3)});
  compose.files[1].os_mask = 0x400;     // 64-bit only
  compose.files[2].os_mask = 0x200002;  // XP and the NT family
  for (FileRecord& file : compose.files) file.state = FileState::kNew;
  FileList list;
  list.AppendChanges(compose);
  list.AppendAll(compose);  // nothing twice
  ASSERT_EQ(list.records().size(), 3u);
  // b's mask 0x400 shares no bit with 0x400002, and b is dropped. c's 0x200002 shares 0x2, and c
  // stays. a has no mask set.
  list.DropForeignOs(0x400002);  // XP SP2, NT family
  EXPECT_EQ(DescribeFiles(list.records(), false), L"a.dll,c.dll");
  // A dropped file may be listed again.
  list.AppendAll(compose);
  EXPECT_EQ(DescribeFiles(list.records(), false), L"a.dll,c.dll,b.dll");
}

}  // namespace
}  // namespace engine
