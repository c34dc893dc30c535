/*
 * Tests a product setup's loading and compose selection. Load reads a product's description and
 * setup file from a folder, ApplyLanguage picks the text section, and SetSelectionKind builds the
 * compose selection from the package's composes, an install list and the description's groups. The
 * selection keeps a parallel list of items that a tree can edit; edits reach the selection only
 * through CommitItems. BuildLists derives the language packs to add and remove from the selection.
 * The fixture's product_ is reused across loads within a test.
 */
#include "integration/product_setup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/lists.h"
#include "integration/integration_results.h"
#include "integration_test_util.h"

namespace integration {
namespace {

using testing::IntegrationTest;
using testing::kProduct;
using testing::kWorkFolder;

using ProductSetupTest = IntegrationTest;

// Load accepts the folder with or without a trailing backslash. The short name is the part before
// the underscore, or the whole name when there is none, as with 'Solo'. A missing [Main] key reads
// as 0.
TEST_F(ProductSetupTest, LoadsBothFilesAndNamesTheProduct) {
  PutProduct(L"[Main]\r\nIsSilent=1\r\nSupportOS=1F00000\r\n");
  // The folder may or may not end in "\".
  std::wstring folder = kWorkFolder;
  folder.pop_back();
  ASSERT_EQ(product_.Load(kProduct, folder), kProductOk);
  EXPECT_TRUE(product_.loaded());
  EXPECT_EQ(product_.name(), L"zr2008_mul");
  EXPECT_EQ(product_.short_name(), L"zr2008");
  EXPECT_EQ(product_.description_path(), std::wstring(kWorkFolder) + L"zr2008_mul.ini");
  EXPECT_EQ(product_.setup_file_path(), std::wstring(kWorkFolder) + L"Setup_zr2008_mul.ini");
  EXPECT_EQ(product_.description_count(), 8);
  EXPECT_EQ(product_.MainInt(L"IsSilent"), 1);
  EXPECT_EQ(product_.MainInt(L"nFrontScan"), 0);
  EXPECT_EQ(product_.MainText(L"SupportOS"), L"1F00000");

  PutProduct(L"[Main]\r\n", testing::kDescription, kWorkFolder, L"Solo");
  ASSERT_EQ(product_.Load(L"Solo", kWorkFolder), kProductOk);
  EXPECT_EQ(product_.short_name(), L"Solo");
}

// With only the description present, this product's load reports the missing setup file. For a
// name with neither file, the missing description is reported. A product that didn't load can't
// build a selection.
TEST_F(ProductSetupTest, ReportsWhichFileDidNotLoad) {
  machine_.PutFile(std::wstring(kWorkFolder) + L"zr2008_mul.ini",
                   engine::testing::IniFile(testing::kDescription));
  EXPECT_EQ(product_.Load(kProduct, kWorkFolder), kProductNoSetupFile);
  EXPECT_FALSE(product_.loaded());
  EXPECT_EQ(product_.Load(L"other", kWorkFolder), kProductNoDescription);
  EXPECT_FALSE(product_.loaded());
  EXPECT_FALSE(product_.SetSelectionKind(SelectionKind::kRecommended, {}));
}

// A label, the LangID line placed in [Main] (possibly empty), the UI language passed in, and the
// language expected.
struct LanguageCase {
  const char* what;
  const wchar_t* lang_id_line;
  uint16_t ui_language;
  uint16_t expected;
};

// Prints only the label, so a failing parameter shows as the case name.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.what; }

class LanguageChoiceTest : public IntegrationTest,
                           public ::testing::WithParamInterface<LanguageCase> {};

// The texts exist for 1033 and 2052 only. A nonzero LangID is used when its section exists, and
// otherwise falls to 1033, not to the UI language. With LangID 0 or absent, the UI language is
// used when its section exists, else 1033.
TEST_P(LanguageChoiceTest, ChoosesTheLanguageOfTheTexts) {
  const LanguageCase& c = GetParam();
  LoadProduct(std::wstring(L"[Main]\r\n") + c.lang_id_line +
              L"[1033]\r\n130=Morvanta\r\n[2052]\r\n130=MorvantaCN\r\n");
  product_.ApplyLanguage(c.ui_language);
  EXPECT_EQ(product_.language(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(LanguageCase{"LangID 0: the UI language", L"LangID=0\r\n", 2052, 2052},
                      LanguageCase{"no LangID: the UI language", L"", 2052, 2052},
                      LanguageCase{"LangID wins over the UI language", L"LangID=1033\r\n", 2052,
                                   1033},
                      LanguageCase{"no section for it: 1033", L"LangID=1041\r\n", 2052, 1033},
                      LanguageCase{"no section for the UI language: 1033", L"", 1041, 1033},
                      LanguageCase{"nothing chosen: 1033", L"", 0, 1033}));

// '||' in a text becomes a line break, and a missing id gives an empty text. With no title for the
// chosen language, Title falls back to the product name.
TEST_F(ProductSetupTest, TextsComeFromTheLanguageSection) {
  LoadProduct(
      L"[Main]\r\nLangID=2052\r\n[1033]\r\n130=Morvanta\r\n"
      L"[2052]\r\n130=Zhong\r\n16104=Reboot first.||Reboot now?||\r\n");
  EXPECT_EQ(product_.Text(130), L"Zhong");
  EXPECT_EQ(product_.Text(16104), L"Reboot first.\r\nReboot now?\r\n");
  EXPECT_EQ(product_.Text(999), L"");
  EXPECT_EQ(product_.Title(), L"zr2008_mul");  // no main0804 title
  product_.set_selection({});
  LoadProduct(L"[Main]\r\n[1033]\r\n130=Morvanta\r\n");
  EXPECT_EQ(product_.Title(), L"Morvanta Antivirus");
}

struct SelectionCase {
  const char* what;
  SelectionKind kind;
  std::vector<std::wstring> package;
  std::vector<std::wstring> installed;
  std::vector<std::wstring> languages;
  // Entries as "name" (selected) or "-name" (not selected).
  std::vector<std::wstring> expected;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.what; }

// The selection's sources with an install list that holds `installed` and
// `languages`, and the product itself installed (an update packet only
// carries composes of installed products).
class SelectionTest : public IntegrationTest {
 protected:
  SelectionSources Sources(const std::vector<std::wstring>& package,
                           const std::vector<std::wstring>& installed = {},
                           const std::vector<std::wstring>& languages = {}) {
    // A fresh install list on each call, so values from earlier sources don't carry over.
    install_list_ = config::CIniReader();
    (void)install_list_.SetValue(L"InstallProduct", L"ProductList", kProduct);
    (void)install_list_.SetValue(L"InstallCompose", L"ComposeList", config::JoinList(installed));
    (void)install_list_.SetValue(L"InstallCompose", L"LangGroup", config::JoinList(languages));
    // The installed copy of the product goes into the product folder under the install root.
    PutProduct(L"[Main]\r\n", testing::kDescription,
               std::wstring(engine::testing::kRoot) + L"Install\\Product\\");
    SelectionSources sources;
    sources.package_composes = package;
    sources.install_list = &install_list_;
    // Every source is marked as a repair, so all kinds here build as in a repair run.
    sources.repair = true;
    return sources;
  }
  config::CIniReader install_list_;
};

class SelectionKindTest : public SelectionTest,
                          public ::testing::WithParamInterface<SelectionCase> {};

// Every file-carrying compose, including both language packs; the groups AntiVirus and Lang are
// absent because groups carry nothing to install.
const std::vector<std::wstring> kWholePackage = {L"Kernel",  L"Skinlet",  L"Scanner",
                                                 L"Monitor", L"Lang0409", L"Lang0804"};

// Flattens the selection to 'name' or '-name' in its own order, so each case checks the order as
// well.
TEST_P(SelectionKindTest, BuildsTheSelection) {
  const SelectionCase& c = GetParam();
  LoadProduct(L"[Main]\r\n");
  ASSERT_TRUE(
      product_.SetSelectionKind(c.kind, Sources(c.package, c.installed, c.languages)));
  std::vector<std::wstring> entries;
  for (const ComposeChoice& choice : product_.selection()) {
    entries.push_back((choice.selected ? L"" : L"-") + choice.name);
  }
  EXPECT_EQ(entries, c.expected);
}

// Package names match regardless of case, as the custom case's 'kernel' and 'SCANNER' show. A
// group is selected only when an installed child selects it, in the installed kind. The packet
// kinds list the carried composes first, then their parent groups.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectionKindTest,
    ::testing::Values(SelectionCase{"recommended: default group and base composes",
                                    SelectionKind::kRecommended,
                                    kWholePackage,
                                    {},
                                    {},
                                    {L"Kernel", L"Skinlet", L"-AntiVirus", L"Scanner", L"Monitor",
                                     L"-Lang", L"Lang0409", L"-Lang0804"}},
                      SelectionCase{"minimum: the small group",
                                    SelectionKind::kMinimum,
                                    kWholePackage,
                                    {},
                                    {},
                                    {L"Kernel", L"Skinlet", L"-AntiVirus", L"Scanner", L"-Monitor",
                                     L"-Lang", L"Lang0409", L"-Lang0804"}},
                      SelectionCase{"custom: composes the package lacks are left out",
                                    SelectionKind::kCustom,
                                    {L"kernel", L"SCANNER", L"Lang0409"},
                                    {},
                                    {},
                                    {L"Kernel", L"-AntiVirus", L"Scanner", L"-Lang", L"Lang0409"}},
                      SelectionCase{"installed, for a repair: installed composes, their parents "
                                    "and language packages",
                                    SelectionKind::kInstalled,
                                    {},
                                    {L"Kernel", L"Skinlet", L"Scanner"},
                                    {L"Lang0804"},
                                    {L"Kernel", L"Skinlet", L"AntiVirus", L"Scanner", L"-Monitor",
                                     L"-Lang", L"-Lang0409", L"Lang0804"}},
                      SelectionCase{
                          "compose packet: carried composes with files, installed ones selected; their parents",
                          SelectionKind::kComposePacket,
                          {L"Scanner", L"Monitor", L"Lang0409"},
                          {L"Kernel", L"Scanner"},
                          {L"Lang0409"},
                          {L"Scanner", L"-Monitor", L"Lang0409", L"-AntiVirus", L"-Lang"}},
                      SelectionCase{"offline package: every carried compose with files; their parents",
                                    SelectionKind::kOfflinePackage,
                                    {L"Kernel", L"Monitor", L"Lang0804"},
                                    {},
                                    {},
                                    {L"Kernel", L"Monitor", L"Lang0804", L"-AntiVirus", L"-Lang"}}));

// A kind whose group the description lacks fails and leaves the selection empty. Without a small
// group, Minimum fails while Recommended uses default; with only default, Installed fails too.
TEST_F(SelectionTest, SelectionFailsWithoutItsGroup) {
  LoadProduct(L"[Main]\r\n", L"[HaveCompose]\r\nall=Kernel\r\ndefault=Kernel\r\n");
  EXPECT_FALSE(product_.SetSelectionKind(SelectionKind::kMinimum, Sources({L"Kernel"})));
  EXPECT_TRUE(product_.selection().empty());
  EXPECT_TRUE(product_.SetSelectionKind(SelectionKind::kRecommended, Sources({L"Kernel"})));
  EXPECT_EQ(product_.SelectedComposes(), L"Kernel");
  LoadProduct(L"[Main]\r\n", L"[HaveCompose]\r\ndefault=Kernel\r\n");
  EXPECT_FALSE(product_.SetSelectionKind(SelectionKind::kInstalled, Sources({}, {L"Kernel"})));
}

TEST_F(SelectionTest, ItemsStayForTheTreeAndCommitBackIntoTheSelection) {
  LoadProduct(L"[Main]\r\n");
  ASSERT_TRUE(product_.SetSelectionKind(SelectionKind::kInstalled,
                                        Sources({}, {L"Kernel", L"Skinlet", L"Scanner"})));
  // After building, the items mirror the selection entry by entry.
  ASSERT_EQ(product_.items().size(), product_.selection().size());
  for (size_t i = 0; i < product_.items().size(); ++i) {
    EXPECT_EQ(product_.items()[i].name, product_.selection()[i].name);
  }
  // The group AntiVirus is selected with its installed child, but a group
  // carries nothing to install.
  EXPECT_EQ(product_.SelectedComposes(), L"Kernel,Skinlet,Scanner");
  // Removing Scanner and selecting Monitor in the items changes nothing until CommitItems copies
  // them back.
  for (config::ComposeItem& item : product_.mutable_items()) {
    if (item.name == L"Scanner") item.remove = 1;
    if (item.name == L"Monitor") item.selected = config::kSelected;
  }
  EXPECT_EQ(product_.SelectedComposes(), L"Kernel,Skinlet,Scanner");  // not committed yet
  product_.CommitItems();
  EXPECT_EQ(product_.SelectedComposes(), L"Kernel,Skinlet,Monitor");
  // A failed load leaves neither items nor a selection.
  LoadProduct(L"[Main]\r\n", L"[HaveCompose]\r\nall=Kernel\r\ndefault=Kernel\r\n");
  EXPECT_FALSE(product_.SetSelectionKind(SelectionKind::kMinimum, Sources({L"Kernel"})));
  EXPECT_TRUE(product_.items().empty());
  EXPECT_TRUE(product_.selection().empty());
}

TEST_F(ProductSetupTest, LanguagePackListsFollowTheSelection) {
  LoadProduct(L"[Main]\r\n");
  // The second flag is set on the language packs only; Kernel, with it clear, is in neither list
  // but stays selected.
  product_.set_selection({
      {L"Kernel", false, true, true, false},
      {L"Lang0409", true, false, true, false},   // chosen, new: add
      {L"Lang0804", true, true, true, false},    // kept: add (already held, harmless)
      {L"Lang0411", true, true, false, false},   // installed, no longer chosen: remove
      {L"Lang0404", true, true, true, true},     // marked for removal: remove
      {L"Lang000A", true, false, false, false},  // neither
  });
  const LanguagePackLists lists = product_.BuildLists();
  // Each list entry is followed by a comma. SelectedComposes joins without a trailing comma and
  // leaves out what isn't chosen or is marked for removal.
  EXPECT_EQ(lists.add, L"Lang0409,Lang0804,");
  EXPECT_EQ(lists.remove, L"Lang0411,Lang0404,");
  EXPECT_EQ(product_.SelectedComposes(), L"Kernel,Lang0409,Lang0804");
}

}  // namespace
}  // namespace integration
