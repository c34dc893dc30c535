/*
 * Checks how the summary page is built from the compose items. BuildSummaryLists walks the item
 * tree into tab-indented chosen and removed lists with their sizes, and it cuts a long list back
 * to its last whole line. BuildSummary then puts those lists and the path blocks together into the
 * page's header and text, choosing by run mode and maintenance choice.
 */
#include "wizard/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/utf16.h"
#include "wizard/page_flow.h"

namespace wizard {
namespace {

using config::ComposeItem;

// Turns a text id into "id;", so expected text shows which label was used.
std::wstring IdText(uint32_t id) { return std::to_wstring(id) + L";"; }

// The title is the name plus "T", so expected lists show titles, not names. The optional fields
// follow the ComposeItem field of the same name.
ComposeItem Item(const std::wstring& name, int type, const std::wstring& parent,
                 int selected = 0, int remove = 0, int size = 0, int hide = 0) {
  ComposeItem item;
  item.name = name;
  item.title = name + L"T";
  item.type = type;
  item.parent = parent;
  item.selected = selected;
  item.remove = remove;
  item.size = size;
  item.hide = hide;
  return item;
}

// A product like the sample one under one root group: Kernel and Scanner
// chosen, the language group all unchosen, a hidden chosen compose, a
// chosen group without chosen children, and an installed Monitor to remove.
std::vector<ComposeItem> SampleItems() {
  return {
      Item(L"Suite", 2, L""),
      Item(L"Kernel", 1, L"Suite", 1, 0, 3000),
      Item(L"Skinlet", 1, L"Suite", 1, 0, 2048, 1),
      Item(L"Hidden", 2, L"Suite", 0, 0, 0, 1),
      Item(L"UnderHidden", 1, L"Hidden", 1, 1),
      Item(L"AntiVirus", 2, L"Suite"),
      Item(L"Scanner", 1, L"AntiVirus", 1, 0, 5000),
      Item(L"Monitor", 1, L"AntiVirus", 0, 1, 4096),
      Item(L"Lang", 2, L"Suite"),
      Item(L"Lang0409", 1, L"Lang"),
      Item(L"Lang0804", 1, L"Lang"),
      Item(L"Tools", 2, L"Suite", 1),
      Item(L"Tool1", 1, L"Tools"),
  };
}

// Each level adds one tab. Hidden and everything under it are left out, and so are Skinlet
// (hidden) and Lang (nothing in it chosen). Tools is listed because the group itself is selected,
// even though Tool1 is not.
const std::wstring kChosenList =
    L"SuiteT\r\n\tKernelT\r\n\tAntiVirusT\r\n\t\tScannerT\r\n\tToolsT\r\n";
// Only Monitor is marked to remove, so only it appears, under its group and root.
const std::wstring kRemovedList = L"SuiteT\r\n\tAntiVirusT\r\n\t\tMonitorT\r\n";
// The 13381 label, then the install path on its own tab-indented line.
const std::wstring kPathBlock = L"13381;\r\n\tC:\\Morvanta\r\n";

TEST(WizardSummaryTest, ListsWalkTheTreeAndLeaveOutWhatIsHiddenOrUnchosen) {
  const SummaryLists lists = BuildSummaryLists(SampleItems());
  EXPECT_EQ(lists.chosen, kChosenList);
  EXPECT_EQ(lists.removed, kRemovedList);
  // Sizes count every Type 1 item, hidden ones too.
  EXPECT_EQ(lists.chosen_size, 3000 + 2048 + 5000);
  EXPECT_EQ(lists.removed_size, 4096);
}

struct SummaryCase {
  const char* what;
  RunMode mode;
  int maintenance_choice;
  uint32_t header;
  std::wstring text;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.what; }

class WizardSummaryModeTest : public ::testing::TestWithParam<SummaryCase> {};

// Every mode starts with the path block. The header is 13311 except for compose packets (13388)
// and the offline installer (13393).
TEST_P(WizardSummaryModeTest, BlocksByRunMode) {
  const SummaryCase& c = GetParam();
  const Summary summary = BuildSummary(c.mode, c.maintenance_choice, SampleItems(),
                                       L"C:\\Morvanta", L"D:\\Backup\\setup.exe", IdText);
  EXPECT_EQ(summary.header, c.header);
  EXPECT_EQ(summary.text, c.text);
}

// 10048 bytes are 9 KB here: rounded down.
INSTANTIATE_TEST_SUITE_P(
    Modes, WizardSummaryModeTest,
    ::testing::Values(
        SummaryCase{"install", RunMode::Install, kMaintainAddRemove, 13311,
                    kPathBlock + L"13386;\r\n\t9 KB\r\n13382;\r\n" + kChosenList + L"\r\n"},
        SummaryCase{"offline package", RunMode::OfflinePackageInstall, kMaintainAddRemove, 13311,
                    kPathBlock + L"13386;\r\n\t9 KB\r\n13382;\r\n" + kChosenList + L"\r\n"},
        SummaryCase{"add/remove", RunMode::Repair, kMaintainAddRemove, 13311,
                    kPathBlock + L"13383;\r\n" + kChosenList + L"\r\n13384;\r\n" + kRemovedList +
                        L"\r\n"},
        SummaryCase{"repair", RunMode::Repair, kMaintainRepair, 13311,
                    kPathBlock + L"13386;\r\n\t9 KB\r\n13385;\r\n" + kChosenList + L"\r\n"},
        SummaryCase{"uninstall", RunMode::Repair, kMaintainUninstall, 13311,
                    kPathBlock + L"13386;\r\n\t4 KB\r\n13384;\r\n" + kRemovedList + L"\r\n"},
        SummaryCase{"compose packet", RunMode::ComposePacketInstall, kMaintainAddRemove, 13388,
                    kPathBlock + L"13387;\r\n" + kChosenList + L"\r\n"},
        SummaryCase{"offline installer", RunMode::Resetup, kMaintainAddRemove, 13393,
                    kPathBlock + L"13392;\r\n\tD:\\Backup\\setup.exe\r\n13391;\r\n" + kChosenList +
                        L"\r\n"},
        SummaryCase{"silent modes show nothing more", RunMode::SilentInstall, kMaintainAddRemove,
                    13311, kPathBlock}));

// Kernel is installed and still unselected, and Scanner is neither installed nor selected, so
// add/remove has nothing to list and only the path block remains.
TEST(WizardSummaryTest, AddRemoveWithNothingToDoShowsOnlyThePath) {
  std::vector<ComposeItem> items = {Item(L"Suite", 2, L""),
                                    Item(L"Kernel", 1, L"Suite", 0, 0, 5000),
                                    Item(L"Scanner", 1, L"Suite", 0, 0, 5000)};
  items[1].installed = 1;
  const Summary summary = BuildSummary(RunMode::Repair, kMaintainAddRemove, items,
                                       L"C:\\Morvanta", L"", IdText);
  EXPECT_EQ(summary.text, kPathBlock);
  // Without an install path there is no path block either.
  EXPECT_EQ(BuildSummary(RunMode::Repair, kMaintainAddRemove, items, L"", L"", IdText).text, L"");
}

TEST(WizardSummaryTest, ALongListEndsAtItsLastWholeLineBeforeAPairAtTheLimit) {
  // Root line 26 units; each child line "\t" + 20 letters + U+1F600 + CR LF
  // is 25 units, so the 40th child's pair takes units 1022 and 1023: a cut
  // at 1023 units would split it.
  std::vector<ComposeItem> items = {Item(L"Root", 2, L"")};
  items[0].title = std::wstring(24, L'R');
  const std::wstring title = std::wstring(20, L'a') + config::Utf16ToWide(u"\U0001F600");
  for (int i = 0; i < 45; ++i) {
    items.push_back(Item(L"C" + std::to_wstring(i), 1, L"Root", 1));
    items.back().title = title;
  }
  const SummaryLists lists = BuildSummaryLists(items);
  std::wstring expected = items[0].title + L"\r\n";
  for (int i = 0; i < 39; ++i) expected += L"\t" + title + L"\r\n";
  // 26 + 39 × 25 = 1001 units. The 40th line would run to 1026, so it and the five after it are
  // dropped rather than cut.
  EXPECT_EQ(config::Utf16Length(expected), 1001u);
  EXPECT_EQ(lists.chosen, expected);
  EXPECT_EQ(lists.removed, L"");
}

TEST(WizardSummaryTest, AListOfExactlyTheLimitIsKept) {
  // 1 root line of 3 units and 68 lines of 15 units: 1023 units.
  std::vector<ComposeItem> items = {Item(L"R", 2, L"")};
  items[0].title = L"R";
  for (int i = 0; i < 68; ++i) {
    items.push_back(Item(L"C" + std::to_wstring(i), 1, L"R", 0, 1));
    // Each line is a tab, 12 letters and CR LF, 15 units; 3 + 68 × 15 = 1023.
    items.back().title = std::wstring(12, L'b');
  }
  const SummaryLists lists = BuildSummaryLists(items);
  EXPECT_EQ(config::Utf16Length(lists.removed), 1023u);
  items.push_back(Item(L"Last", 1, L"R", 0, 1));
  // One more line would pass the limit, so it is dropped and the list stays as it was.
  EXPECT_EQ(BuildSummaryLists(items).removed, lists.removed);
}

}  // namespace
}  // namespace wizard
