/*
 * Tests compose_tree: building the wizard's compose tree, the check states that Fill sets and
 * Click changes, the write-back of the choice by CollectChoice, the LeastOneGroups check, and
 * loading a product's items from its description files. ProductsOf turns Node rows into one
 * WizardProduct. BuildComposeTree links the items and returns the root's index. ComposeTree takes
 * the items, that root and a RunMode, and must be filled before clicks or collection. The second
 * block loads a product through LoadWizardProduct and LoadComposeItems from files placed in the
 * simulated machine, with LoadSources giving the system mask, the package's composes, the install
 * list and the run mode.
 */
#include "config/compose_tree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/setup_log.h"
#include "base/text.h"
#include "engine_test_util.h"

namespace config {
namespace {

// One compose of a hand-made tree.
struct Node {
  const wchar_t* name;
  const wchar_t* parent;
  // The defaults let a row name only the fields it needs. Positional order is name, parent, base,
  // selected, depends, installed, hide.
  int base = 0;
  int selected = 0;
  const wchar_t* depends = L"";
  int installed = 0;
  int hide = 0;
};

// Root
//   Net: Fw (selected), Mail
//   Core: Kernel (base, needs Lib), Shell (selected, needs Helper)
//   Base: Lib, Drv (base)
//   Tools: Helper, Extra (selected)
//   Lab: X1, X2 (both shown excluded)
//   Hidden (hidden, selected): Sub (selected)
const std::vector<Node> kTree = {
    {L"Root", L""},
    {L"Net", L"Root"},
    {L"Fw", L"Net", 0, 1},
    {L"Mail", L"Net"},
    {L"Core", L"Root"},
    {L"Kernel", L"Core", 1, 0, L"Lib"},
    {L"Shell", L"Core", 0, 1, L"Helper"},
    {L"Base", L"Root"},
    {L"Lib", L"Base"},
    {L"Drv", L"Base", 1},
    {L"Tools", L"Root"},
    {L"Helper", L"Tools"},
    {L"Extra", L"Tools", 0, 1},
    {L"Lab", L"Root"},
    {L"X1", L"Lab", 0, kShownExcluded},
    {L"X2", L"Lab", 0, kShownExcluded},
    {L"Hidden", L"Root", 0, 1, L"", 0, 1},
    {L"Sub", L"Hidden", 0, 1},
};

// Keeps rows in order, so an item's index equals its row position. The tests rely on this when
// they click by index.
std::vector<WizardProduct> ProductsOf(const std::vector<Node>& nodes) {
  std::vector<WizardProduct> products(1);
  for (const Node& node : nodes) {
    ComposeItem item;
    item.name = node.name;
    item.parent = node.parent;
    item.base = node.base;
    item.selected = node.selected;
    item.depends = node.depends;
    item.installed = node.installed;
    item.hide = node.hide;
    products[0].items.push_back(item);
  }
  return products;
}

// The state's enumerator value indexes the string, so its letters must follow the enum order.
// kNone prints '-' and kLocked prints 'L'.
char Letter(CheckState state) { return "-TLPEX"[static_cast<int>(state)]; }

// "Name=S" for each item of the tree in pre-order.
std::string States(const ComposeTree& tree, const std::vector<ComposeItem>& items) {
  std::ostringstream out;
  for (int item : tree.PreOrder()) {
    // tellp is past 0 once a name has been written, so a space separates every entry after the
    // first.
    out << (out.tellp() > 0 ? " " : "") << base::WideToUtf8(items[item].name) << "="
        << Letter(tree.state(item));
  }
  return out.str();
}

// An unknown name fails the test but returns 0, so the test can still run to its end.
int IndexOf(const std::vector<ComposeItem>& items, const std::wstring& name) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) return static_cast<int>(i);
  }
  // Records the failure without stopping, so a later check can also report.
  ADD_FAILURE() << "no item " << base::WideToUtf8(name);
  return 0;
}

// The root is the first item with no parent, at index 1 here. Parents match without case ("root"
// finds Root). A missing parent or a second parentless item leaves an item out. A hidden item and
// its subtree stay out of the pre-order. Siblings keep list order, so B comes before A.
TEST(ComposeTreeBuildTest, LinksVisibleChildrenInListOrder) {
  std::vector<WizardProduct> products = ProductsOf({
      {L"Orphan", L"Nowhere"},
      {L"Root", L""},
      {L"B", L"Root"},
      {L"Other", L""},
      {L"A", L"root"},
      {L"H", L"Root", 0, 0, L"", 0, 1},
      {L"HChild", L"H"},
      {L"BChild", L"B"},
  });
  std::vector<ComposeItem>& items = products[0].items;
  ASSERT_EQ(BuildComposeTree(&products), 1);
  ComposeTree tree(&items, 1, RunMode::Install);
  std::vector<std::wstring> order;
  for (int item : tree.PreOrder()) order.push_back(items[item].name);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"Root", L"B", L"BChild", L"A"}));

  // No product, or a product whose parents form a loop with no parentless item, gives kNoItem.
  std::vector<WizardProduct> none;
  EXPECT_EQ(BuildComposeTree(&none), kNoItem);
  std::vector<WizardProduct> rootless = ProductsOf({{L"A", L"B"}, {L"B", L"A"}});
  EXPECT_EQ(BuildComposeTree(&rootless), kNoItem);
}

// Hidden and Sub are absent because they are hidden. Kernel is base and needs Lib, so both are
// locked, and Drv is base too. Base has only locked children and shows Ticked. Net mixes Ticked Fw
// with Empty Mail and is Partial, which makes Root Partial.
constexpr char kInitial[] =
    "Root=P Net=P Fw=T Mail=E Core=T Kernel=L Shell=T "
    "Base=T Lib=L Drv=L Tools=P Helper=E "
    "Extra=T Lab=X X1=X X2=X";

struct ClickCase {
  const char* what;
  std::vector<const wchar_t*> clicks;
  const char* states;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

// Each case builds a fresh tree and applies its clicks in order.
TEST_P(ClickTest, GivesTheStates) {
  std::vector<WizardProduct> products = ProductsOf(kTree);
  std::vector<ComposeItem>& items = products[0].items;
  ComposeTree tree(&items, BuildComposeTree(&products), RunMode::Install);
  tree.Fill();
  for (const wchar_t* name : GetParam().clicks) tree.Click(IndexOf(items, name));
  EXPECT_EQ(States(tree, items), GetParam().states);
}

// Example with Core clicked twice: first click, the Ticked Core empties Shell, but Kernel stays
// locked, so Core is Partial. Second click, the Partial Core ticks Shell, Shell's Depends ticks
// Helper, and Tools then has both children Ticked. Clicking the Partial Root ticks every child it
// may, but leaves Lab excluded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTest,
    ::testing::Values(
        ClickCase{"initial states; a base compose locks what it depends on", {}, kInitial},
        ClickCase{"ticking a leaf ticks its parent",
                  {L"Mail"},
                  "Root=P Net=T Fw=T Mail=T Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=P Helper=E Extra=T Lab=X X1=X X2=X"},
        ClickCase{"emptying the last ticked leaf empties the parent",
                  {L"Fw"},
                  "Root=P Net=E Fw=E Mail=E Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=P Helper=E Extra=T Lab=X X1=X X2=X"},
        ClickCase{"locked and excluded leaves stay", {L"Kernel", L"Lib", L"X1"}, kInitial},
        ClickCase{"a group of base composes stays Ticked", {L"Base", L"Base"}, kInitial},
        ClickCase{"a Partial group ticks all its children",
                  {L"Net"},
                  "Root=P Net=T Fw=T Mail=T Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=P Helper=E Extra=T Lab=X X1=X X2=X"},
        ClickCase{"clicked again it empties them and becomes Empty",
                  {L"Net", L"Net"},
                  "Root=P Net=E Fw=E Mail=E Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=P Helper=E Extra=T Lab=X X1=X X2=X"},
        ClickCase{"a Ticked group with a locked child becomes Partial",
                  {L"Core"},
                  "Root=P Net=P Fw=T Mail=E Core=P Kernel=L Shell=E Base=T "
                  "Lib=L Drv=L "
                  "Tools=P Helper=E Extra=T Lab=X X1=X X2=X"},
        ClickCase{"clicked again it ticks its children and their dependencies",
                  {L"Core", L"Core"},
                  "Root=P Net=P Fw=T Mail=E Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=T Helper=T Extra=T Lab=X X1=X X2=X"},
        ClickCase{"ticking an item ticks what it depends on",
                  {L"Shell", L"Shell"},
                  "Root=P Net=P Fw=T Mail=E Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=T Helper=T Extra=T Lab=X X1=X X2=X"},
        ClickCase{"emptying it empties them and recomputes their parent",
                  {L"Shell", L"Shell", L"Shell"},
                  "Root=P Net=P Fw=T Mail=E Core=P Kernel=L Shell=E Base=T "
                  "Lib=L Drv=L "
                  "Tools=P Helper=E Extra=T Lab=X X1=X X2=X"},
        ClickCase{"an excluded group stays excluded", {L"Lab", L"X2"}, kInitial},
        ClickCase{"a Partial root ticks everything it may, nothing excluded",
                  {L"Root"},
                  "Root=T Net=T Fw=T Mail=T Core=T Kernel=L Shell=T Base=T "
                  "Lib=L Drv=L "
                  "Tools=T Helper=T Extra=T Lab=X X1=X X2=X"}));

// Emptying Extra also empties Tools, since Helper is Empty, so neither is chosen. chosen() follows
// pre-order, and a locked Lib counts as chosen.
TEST(ComposeTreeChoiceTest, CollectsInstallChoiceWithoutHiddenItems) {
  std::vector<WizardProduct> products = ProductsOf(kTree);
  std::vector<ComposeItem>& items = products[0].items;
  ComposeTree tree(&items, BuildComposeTree(&products), RunMode::Install);
  tree.Fill();
  tree.Click(IndexOf(items, L"Extra"));
  tree.CollectChoice();
  std::vector<std::wstring> chosen;
  for (const ComposeItem& item : tree.chosen()) chosen.push_back(item.name);
  EXPECT_EQ(chosen, (std::vector<std::wstring>{L"Root", L"Net", L"Fw", L"Core", L"Kernel", L"Shell",
                                               L"Base", L"Lib", L"Drv"}));
  // Unticked items are written back as kNotSelected. An excluded item keeps kShownExcluded.
  EXPECT_EQ(items[IndexOf(items, L"Extra")].selected, kNotSelected);
  EXPECT_EQ(items[IndexOf(items, L"Lib")].selected, kSelected);
  EXPECT_EQ(items[IndexOf(items, L"X1")].selected, kShownExcluded);
  EXPECT_EQ(items[IndexOf(items, L"Sub")].selected,
            kSelected);  // untouched, not chosen
}

// Under Repair, installed items start Ticked and Root is Partial because New is Empty.
TEST(ComposeTreeChoiceTest, MaintenanceMarksRemovalInsteadOfUnselecting) {
  std::vector<WizardProduct> products = ProductsOf({
      {L"Root", L""},
      {L"Old", L"Root", 0, 0, L"", 1},
      {L"New", L"Root"},
      {L"Kept", L"Root", 0, 0, L"", 1},
  });
  std::vector<ComposeItem>& items = products[0].items;
  // Kept starts marked for removal, which lets the test see that collecting a Ticked installed
  // item clears the mark.
  items[1].remove = 0;
  items[3].remove = 1;
  ComposeTree tree(&items, BuildComposeTree(&products), RunMode::Repair);
  tree.Fill();
  EXPECT_EQ(States(tree, items), "Root=P Old=T New=E Kept=T");
  tree.Click(1);
  tree.Click(2);
  tree.CollectChoice();
  // Emptying an installed item under Repair marks it for removal as well as unselecting it.
  EXPECT_EQ(items[1].remove, 1);
  EXPECT_EQ(items[1].selected, kNotSelected);
  EXPECT_EQ(items[2].selected, kSelected);
  EXPECT_EQ(items[3].remove, 0);
  std::vector<std::wstring> chosen;
  for (const ComposeItem& item : tree.chosen()) chosen.push_back(item.name);
  EXPECT_EQ(chosen, (std::vector<std::wstring>{L"Root", L"New", L"Kept"}));
}

// Under ComposePacketInstall, emptying an installed item unselects it but leaves remove at 0.
TEST(ComposeTreeChoiceTest, ComposePacketSelectsEvenInstalledItems) {
  std::vector<WizardProduct> products = ProductsOf({
      {L"Root", L""},
      {L"Upd", L"Root", 0, 1, L"", 1},
      {L"Skip", L"Root", 0, 1, L"", 1},
  });
  std::vector<ComposeItem>& items = products[0].items;
  ComposeTree tree(&items, BuildComposeTree(&products), RunMode::ComposePacketInstall);
  tree.Fill();
  tree.Click(2);
  tree.CollectChoice();
  EXPECT_EQ(items[1].selected, kSelected);
  EXPECT_EQ(items[2].selected, kNotSelected);
  EXPECT_EQ(items[2].remove, 0);
}

// SilentInstall still locks the base composes and their dependencies, and those alone are chosen.
TEST(ComposeTreeChoiceTest, OtherRunModesSetNoStatesAndChooseNothing) {
  std::vector<WizardProduct> products = ProductsOf(kTree);
  std::vector<ComposeItem>& items = products[0].items;
  ComposeTree tree(&items, BuildComposeTree(&products), RunMode::SilentInstall);
  tree.Fill();
  EXPECT_EQ(tree.state(IndexOf(items, L"Fw")), CheckState::kNone);
  EXPECT_EQ(tree.state(IndexOf(items, L"Kernel")), CheckState::kLocked);
  tree.CollectChoice();
  std::vector<std::wstring> chosen;
  for (const ComposeItem& item : tree.chosen()) chosen.push_back(item.name);
  EXPECT_EQ(chosen, (std::vector<std::wstring>{L"Kernel", L"Lib", L"Drv"}));
}

// Root depends on B, and B depends on A and on Root, so dependency walks meet a cycle. The test
// checks that ticking and emptying A finish and move the whole cycle together.
TEST(ComposeTreeChoiceTest, DependencyCyclesEnd) {
  std::vector<WizardProduct> products = ProductsOf({
      {L"Root", L"", 0, 0, L"B"},
      {L"A", L"Root", 0, 1, L"B"},
      {L"B", L"Root", 0, 0, L"A,Root"},
  });
  std::vector<ComposeItem>& items = products[0].items;
  ComposeTree tree(&items, BuildComposeTree(&products), RunMode::Install);
  tree.Fill();
  EXPECT_EQ(States(tree, items), "Root=E A=E B=E");
  tree.Click(1);
  EXPECT_EQ(States(tree, items), "Root=T A=T B=T");
  tree.Click(1);
  EXPECT_EQ(States(tree, items), "Root=E A=E B=E");
}

class LeastOneGroupsTest : public engine::testing::EngineTest {};

// The description's LeastOneGroups section gives groups of compose names. Each group needs one
// chosen item. Group entries are trimmed, as " Lang0804" shows, but names match with case, so
// "lang0804" fails. Each failure shows the given text in a message box. A group with no names
// always fails, and a description without the section passes even with nothing chosen.
TEST_F(LeastOneGroupsTest, EveryGroupNeedsAChosenItem) {
  CIniReader description;
  description.Parse(
      engine::testing::IniFile(L"[LeastOneGroups]\r\nlang=Lang0409, "
                               L"Lang0804,Lang0411,Lang0404\r\nkern=Kernel\r\n"));
  auto chosen = [](std::vector<std::wstring> names) {
    std::vector<ComposeItem> items;
    for (const std::wstring& name : names) {
      items.emplace_back();
      items.back().name = name;
    }
    return items;
  };
  EXPECT_TRUE(CheckLeastOneGroups(description, chosen({L"Kernel", L"Lang0804"}), L"Select"));
  EXPECT_TRUE(machine_.message_boxes.empty());
  EXPECT_FALSE(CheckLeastOneGroups(description, chosen({L"Kernel", L"lang0804"}), L"Select"));
  EXPECT_FALSE(CheckLeastOneGroups(description, chosen({L"Lang0409"}), L"Select"));
  ASSERT_EQ(machine_.message_boxes.size(), 2u);
  EXPECT_EQ(machine_.message_boxes[0].text, L"Select");

  description.Parse(engine::testing::IniFile(L"[LeastOneGroups]\r\nempty=\r\n"));
  EXPECT_FALSE(CheckLeastOneGroups(description, chosen({L"Kernel"}), L"Select"));
  description.Parse(engine::testing::IniFile(L"[Main]\r\n"));
  EXPECT_TRUE(CheckLeastOneGroups(description, {}, L"Select"));
}

}  // namespace
}  // namespace config

namespace config {
namespace {

// The work folder that holds the product description, the setup description and the compose folder
// for the load tests.
constexpr wchar_t kFolder[] = L"C:\\work";

// The sample product with a top node, a resource, a compose for another
// system and one the package does not carry.
constexpr wchar_t kLoadDescription[] =
    L"[Version]\r\nProductID=7\r\n"
    L"[HaveCompose]\r\n"
    L"all=Top,Kernel,AntiVirus,Scanner,Monitor,Vista,Missing,Lang,Lang0409,"
    L"Lang0804\r\n"
    L"default=Kernel,Scanner,Lang0409\r\n"
    L"[Top]\r\nType=2\r\n"
    L"[Kernel]\r\nParent=Top\r\nBase=1\r\n"
    L"[AntiVirus]\r\nType=2\r\nParent=Top\r\nTitle0409=Antivirus\r\nTitle0804="
    L"AV-cn\r\n"
    L"[Scanner]\r\nParent=AntiVirus\r\nResource=ScanRes\r\nDepends=Kernel\r\n"
    L"[ScanRes]\r\nParent=ResGroup\r\nHide=1\r\n"
    L"[ResGroup]\r\nType=2\r\nParent=Top\r\n"
    L"[Monitor]\r\nParent=AntiVirus\r\nDetail0409=Watches||files\r\n"
    L"[Vista]\r\nParent=AntiVirus\r\nSupportOS=1000000\r\n"
    L"[Missing]\r\nParent=AntiVirus\r\n"
    L"[Lang]\r\nType=2\r\nParent=Top\r\nLangGroup=1\r\n"
    L"[Lang0409]\r\nParent=Lang\r\nLangGroup=1\r\n"
    L"[Lang0804]\r\nParent=Lang\r\nLangGroup=1\r\n";

// Fixture for the load tests. It writes the product description, an empty setup description and
// Scanner's compose description, then loads product zr_mul. The package carries every compose
// except Top, AntiVirus, Missing, Lang and ResGroup, and the system mask is 0x200002 unless a test
// changes it.
class ComposeLoadTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The setup log path is reset before and after each test, so a path from one test does not
    // carry into the next. The last test reads the log file at SetupLogPath.
    base::ResetSetupLogPathForTesting();
    machine_.PutFile(L"C:\\work\\zr_mul.ini", engine::testing::IniFile(kLoadDescription));
    machine_.PutFile(L"C:\\work\\Setup_zr_mul.ini", engine::testing::IniFile(L"[Main]\r\n"));
    machine_.PutFile(L"C:\\work\\Compose\\Scanner.ini",
                     engine::testing::IniFile(L"[Version]\r\nSize=2048\r\n"));
    ASSERT_EQ(LoadWizardProduct(&product_, L"zr_mul", kFolder,
                                WizardComposeFolder(1, engine::testing::kRoot, kFolder)),
              kWizardProductOk);
    sources_.system_os_mask = 0x200002;  // XP
    sources_.package_composes = {L"Kernel",  L"Scanner",  L"Monitor", L"Vista",
                                 L"ScanRes", L"Lang0409", L"Lang0804"};
  }
  void TearDown() override {
    base::ResetSetupLogPathForTesting();
    EngineTest::TearDown();
  }

  // "Name" with "+" when selected, "i" when installed, "-" when to be removed,
  // "b" when base, in list order.
  std::string Items() const {
    std::string text;
    for (const ComposeItem& item : product_.items) {
      text += (text.empty() ? "" : " ") + base::WideToUtf8(item.name);
      if (item.selected == kSelected) text += "+";
      if (item.installed) text += "i";
      if (item.remove) text += "-";
      if (item.base) text += "b";
    }
    return text;
  }

  WizardProduct product_;
  LoadSources sources_;
};

// base_name drops "_mul". Folder type 1 gives the work folder's Compose subfolder, and type 2
// gives Install\Compose under the given root.
TEST_F(ComposeLoadTest, LoadsTheProductAndItsItemAttributes) {
  EXPECT_EQ(product_.base_name, L"zr");
  EXPECT_EQ(product_.product_id, 7);
  EXPECT_EQ(product_.compose_folder, L"C:\\work\\Compose\\");
  EXPECT_EQ(WizardComposeFolder(2, L"C:\\P", L"C:\\work\\"), L"C:\\P\\Install\\Compose\\");

  // The recommended load selects the default list. It leaves out Vista and Missing, the package
  // lacks Missing, and appends the resource ScanRes and its parent ResGroup at the end. Scanner's
  // size comes from its compose description.
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kRecommended, sources_));
  EXPECT_EQ(Items(),
            "Top Kernel+b AntiVirus Scanner+ Monitor Lang Lang0409+ "
            "Lang0804 ScanRes ResGroup");
  EXPECT_EQ(product_.item_count, 10);
  const ComposeItem& scanner = product_.items[3];
  EXPECT_EQ(scanner.size, 2048);
  EXPECT_EQ(scanner.depends, L"Kernel");
  EXPECT_EQ(product_.items[1].size, 0);  // no compose description
  EXPECT_EQ(product_.items[2].title, L"Antivirus");
  EXPECT_EQ(product_.items[4].detail, L"Watches||files");

  // With UI language 2052, Title0804 is used, and Detail0409 no longer applies, so the detail is
  // empty.
  sources_.ui_language = 2052;
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kCustom, sources_));
  EXPECT_EQ(product_.items[2].title, L"AV-cn");
  EXPECT_EQ(product_.items[4].detail, L"");

  sources_.system_os_mask = 0x1000002;  // Vista
  EXPECT_FALSE(LoadComposeItems(&product_, LoadType::kMinimum, sources_));
  EXPECT_EQ(Items(), "");  // no small list: no items
}

// The install list names Kernel and Scanner, plus Lang0804 through its LangGroup key. Unlike the
// load above, Missing is listed here, and Vista is still left out.
TEST_F(ComposeLoadTest, MaintenanceMarksInstalledComposes) {
  CIniReader install_list;
  install_list.Parse(
      engine::testing::IniFile(L"[InstallCompose]\r\nComposeList=Kernel,"
                               L"Scanner\r\nLangGroup=Lang0804\r\n"));
  sources_.install_list = &install_list;
  sources_.run_mode = RunMode::Repair;
  sources_.repair = true;
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kInstalled, sources_));
  // An installed compose's parent counts as installed too.
  EXPECT_EQ(Items(),
            "Top+i Kernel+ib AntiVirus+i Scanner+i Monitor Missing "
            "Lang Lang0409 Lang0804+i "
            "ScanRes ResGroup");

  // Under uninstall the same installed items are marked for removal instead of selected. Their
  // parents are only marked installed.
  sources_.repair = false;
  sources_.uninstall = true;
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kInstalled, sources_));
  EXPECT_EQ(Items(),
            "Topi Kerneli-b AntiVirusi Scanneri- Monitor Missing Lang "
            "Lang0409 Lang0804i- "
            "ScanRes ResGroup");
}

// The install list names zr_mul and guard, and guard's installed description holds Monitor.
// Monitor, installed and shared with guard, becomes base. Scanner, held only by zr_mul, does not.
TEST_F(ComposeLoadTest, ComposesSharedWithAnotherInstalledProductBecomeBase) {
  CIniReader install_list;
  install_list.Parse(
      engine::testing::IniFile(L"[InstallProduct]\r\nProductList=zr_mul,guard\r\n"
                               L"[InstallCompose]\r\nComposeList=Scanner,Monitor\r\n"));
  std::wstring products = std::wstring(engine::testing::kRoot) + L"Install\\Product\\";
  machine_.PutFile(products + L"zr_mul.ini",
                   engine::testing::IniFile(L"[HaveCompose]\r\nall=Scanner,Monitor\r\n"));
  machine_.PutFile(products + L"guard.ini",
                   engine::testing::IniFile(L"[HaveCompose]\r\nall=Monitor\r\n"));
  sources_.install_list = &install_list;
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kInstalled, sources_));
  EXPECT_EQ(Items(),
            "Top Kernelb AntiVirusi Scanneri Monitorib Missing Lang "
            "Lang0409 Lang0804 ScanRes "
            "ResGroup");
}

// The offline load lists the package's composes first, in package order, then appends Top,
// AntiVirus, Lang and ResGroup.
TEST_F(ComposeLoadTest, OfflineAndPacketLoadsTakeWhatThePackageCarries) {
  sources_.run_mode = RunMode::OfflinePackageInstall;
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kOfflinePackage, sources_));
  EXPECT_EQ(Items(),
            "Kernel+b Scanner+ Monitor+ Lang0409+ Lang0804+ ScanRes "
            "Top AntiVirus+ Lang+ "
            "ResGroup+");

  CIniReader install_list;
  install_list.Parse(
      engine::testing::IniFile(L"[InstallProduct]\r\nProductList=zr_mul\r\n["
                               L"InstallCompose]\r\nComposeList=Scanner\r\n"));
  machine_.PutFile(std::wstring(engine::testing::kRoot) + L"Install\\Product\\zr_mul.ini",
                   engine::testing::IniFile(L"[HaveCompose]\r\nall=Kernel,Scanner\r\n"));
  sources_.install_list = &install_list;
  sources_.run_mode = RunMode::ComposePacketInstall;
  // The packet load selects only Scanner from the install list's ComposeList. Kernel comes back as
  // base, and both composes are in the installed zr_mul description.
  ASSERT_TRUE(LoadComposeItems(&product_, LoadType::kComposePacket, sources_));
  EXPECT_EQ(Items(), "Kernelb Scanner+ ScanRes Top AntiVirus ResGroup");
  std::string log = machine_.FileText(base::SetupLogPath());
  EXPECT_NE(log.find("Scanner"), std::string::npos);

  // The package no longer carries Scanner, which the install list names, and the load fails.
  sources_.package_composes = {L"Monitor"};
  EXPECT_FALSE(LoadComposeItems(&product_, LoadType::kComposePacket, sources_));
}

}  // namespace
}  // namespace config
