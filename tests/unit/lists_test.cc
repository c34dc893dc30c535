/*
 * Tests the two comma-list splitters and the lookup that ignores case. The engine splitter keeps
 * items as written, spaces and line endings included, and drops only empty items. The wizard
 * splitter trims whitespace, then drops empties.
 */
#include "config/lists.h"

#include <gtest/gtest.h>

namespace config {
namespace {

using Names = std::vector<std::wstring>;

TEST(ListsTest, EngineTakesItemsAsWrittenAndWizardTrimsThem) {
  const std::wstring list = L"Kernel, AntiVirus,,Mail\r\n,  ,Web";
  EXPECT_EQ(SplitEngineList(list), (Names{L"Kernel", L" AntiVirus", L"Mail\r\n", L"  ", L"Web"}));
  EXPECT_EQ(SplitWizardList(list), (Names{L"Kernel", L"AntiVirus", L"Mail", L"Web"}));
  EXPECT_EQ(SplitEngineList(L""), Names{});
  EXPECT_EQ(SplitEngineList(L",,"), Names{});
}

// An item of exactly kMaxListItemLength characters ends the split, losing it and every later item;
// one character shorter is kept.
TEST(ListsTest, AnItemOf512CharactersEndsTheList) {
  const std::wstring long_item(kMaxListItemLength, L'x');
  const std::wstring fits(kMaxListItemLength - 1, L'y');
  EXPECT_EQ(SplitEngineList(L"a," + fits + L"," + long_item + L",b"), (Names{L"a", fits}));
  EXPECT_EQ(SplitWizardList(L"a," + long_item), (Names{L"a"}));
}

TEST(ListsTest, ContainsIgnoresCase) {
  EXPECT_TRUE(ListContainsNoCase({L"Kernel", L"Web"}, L"KERNEL"));
  EXPECT_FALSE(ListContainsNoCase({L" Kernel"}, L"Kernel"));
}

}  // namespace
}  // namespace config
