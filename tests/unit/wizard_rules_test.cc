/*
 * Checks the path page's pure rules: free space in megabytes, the answer to a folder-browser
 * selection, building install and backup paths from a chosen folder, and the layout of the option
 * check boxes.
 */
#include "wizard/page_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace wizard {
namespace {

// Turns a text id into "id;", so expected strings show which text was used; 13452 becomes
// "13452;".
std::wstring IdText(uint32_t id) { return std::to_wstring(id) + L";"; }

TEST(WizardRulesTest, FreeSpaceIsComputedIn64Bits) {
  // 8 sectors of 512 bytes, 51199 free clusters: 199.99 MB, shown as 199.
  EXPECT_EQ(FreeMegabytes(8, 512, 51199), 199u);
  EXPECT_EQ(FreeMegabytes(8, 512, 51200), 200u);
  // 4 KB clusters, all 32 bits of clusters free: 16 TB, no overflow.
  EXPECT_EQ(FreeMegabytes(8, 512, 0xFFFFFFFFu), 16383u * 1024u + 1023u);
  EXPECT_EQ(FreeSpaceLabel(199), L"199MB");
}

struct BrowseCase {
  const char* what;
  std::wstring path;
  bool fixed;
  uint64_t free_mb;
  bool set_ok;
  bool ok_enabled;
  std::wstring status;
  bool set_path;
  bool set_status_path;
};

void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.what; }

class WizardBrowseTest : public ::testing::TestWithParam<BrowseCase> {};

// Each answer says whether to set the OK button and to what, the status text, and whether the path
// and status path are shown.
TEST_P(WizardBrowseTest, SelectionCallbackAnswers) {
  const BrowseCase& c = GetParam();
  const BrowseAnswer answer = OnBrowseSelection(c.path, c.fixed, c.free_mb, IdText);
  EXPECT_EQ(answer.set_ok, c.set_ok);
  // ok_enabled is checked only when the answer sets OK; otherwise OK keeps its state and the flag
  // carries nothing.
  if (answer.set_ok) {
    EXPECT_EQ(answer.ok_enabled, c.ok_enabled);
  }
  EXPECT_EQ(answer.status, c.status);
  EXPECT_EQ(answer.set_path, c.set_path);
  EXPECT_EQ(answer.set_status_path, c.set_status_path);
}

// "D:\" is 3 characters, plus 124 gives 127, the longest path the rows accept.
const std::wstring k127 = L"D:\\" + std::wstring(124, L'f');  // 127 characters
const std::wstring k128 = k127 + L"g";
const std::wstring k130 = k128 + L"hi";

// The rows show which check wins. Under 200 MB leaves OK alone and shows 13452, even when the path
// is also too long. A removable drive or an empty path turns OK off with 13451. A path of 128 or
// more characters turns OK off with 13453 and shows neither path.
INSTANTIATE_TEST_SUITE_P(
    Rules, WizardBrowseTest,
    ::testing::Values(
        BrowseCase{"fixed drive with room", L"D:\\Apps", true, 500, true, true,
                   L"D13454;500 MB", true, true},
        BrowseCase{"exactly 200 MB is enough", L"D:\\Apps", true, 200, true, true,
                   L"D13454;200 MB", true, true},
        BrowseCase{"199 MB: the path shows, OK stays as it was", L"D:\\Apps", true, 199, false,
                   false, L"13452;", true, false},
        BrowseCase{"removable drive", L"A:\\", false, 5000, true, false, L"13451;", true, false},
        BrowseCase{"no file-system path", L"", true, 5000, true, false, L"13451;", true, false},
        BrowseCase{"127 characters pass", k127, true, 500, true, true, L"D13454;500 MB", true,
                   true},
        BrowseCase{"128 characters are refused", k128, true, 500, true, false, L"13453;", false,
                   false},
        BrowseCase{"130 characters are refused", k130, true, 500, true, false, L"13453;", false,
                   false},
        BrowseCase{"too long and too little room: the room speaks", k130, true, 100, false, false,
                   L"13452;", true, false}));

// The folder name is joined with one backslash, with none added after a drive root. An empty
// choice keeps the old path.
TEST(WizardRulesTest, InstallPathFromTheChosenFolder) {
  EXPECT_EQ(InstallPathFromChoice(L"D:\\", L"Morvanta", L"C:\\old"), L"D:\\Morvanta");
  EXPECT_EQ(InstallPathFromChoice(L"D:\\Apps", L"Morvanta", L"C:\\old"), L"D:\\Apps\\Morvanta");
  EXPECT_EQ(InstallPathFromChoice(L"", L"Morvanta", L"C:\\old"), L"C:\\old");
}

// The old backup path's file name is kept and moved into the chosen folder. An empty choice puts
// it at the root of the old path's drive.
TEST(WizardRulesTest, BackupPathFromTheChosenFolder) {
  EXPECT_EQ(BackupPathFromChoice(L"D:\\", L"C:\\ZR-Back.vir"), L"D:\\ZR-Back.vir");
  EXPECT_EQ(BackupPathFromChoice(L"D:\\Keep", L"C:\\ZR-Back.vir"), L"D:\\Keep\\ZR-Back.vir");
  EXPECT_EQ(BackupPathFromChoice(L"", L"E:\\Data\\ZR-Back.vir"), L"E:\\ZR-Back.vir");
  // A bare drive never becomes a path relative to the drive's current folder.
  EXPECT_EQ(BackupPathFromChoice(L"D:", L"C:\\ZR-Back.vir"), L"D:\\ZR-Back.vir");
}

// From the expected values, each box sits 50 pixels in from the client's left and right edges. The
// first top is 90 below the client top, and boxes are 50 high, stacked with no gap. Zero boxes
// give no rects.
TEST(WizardRulesTest, OptionBoxesStackFiftyPixelsApart) {
  const Rect client{10, 20, 410, 320};
  const std::vector<Rect> rects = OptionBoxRects(client, 3);
  ASSERT_EQ(rects.size(), 3u);
  const int expected[3][4] = {{60, 110, 360, 160}, {60, 160, 360, 210}, {60, 210, 360, 260}};
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(rects[i].left, expected[i][0]) << i;
    EXPECT_EQ(rects[i].top, expected[i][1]) << i;
    EXPECT_EQ(rects[i].right, expected[i][2]) << i;
    EXPECT_EQ(rects[i].bottom, expected[i][3]) << i;
  }
  EXPECT_TRUE(OptionBoxRects(client, 0).empty());
}

}  // namespace
}  // namespace wizard
