/*
 * Checks the wizard's text-composition functions without real resources, using IdText as the text
 * loader so that each composed string spells out the ids and codes it used. A parameterized suite
 * drives ComposeFinish over run modes, maintenance choices, result codes and restart flags. Table
 * tests cover FinishExitStatus, ProgressHeader and the status-text lookups, and single checks
 * cover AgreementText, ItemInformation and CutToBuffer. Each case states its expected ids and
 * texts, so a changed mapping shows up as one failing case with its own label.
 */
#include "wizard/page_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "config/utf16.h"
#include "wizard/page_flow.h"

namespace wizard {
namespace {

// Every text is "<id>;" so that a composed text shows which ids it took.
std::wstring IdText(uint32_t id) { return std::to_wstring(id) + L";"; }

// One row of the finish-page table: the inputs to ComposeFinish, then the expected title id, the
// result text (loaded ids joined by ";", then the code) and whether the restart choice is shown.
struct FinishCase {
  const char* what;
  RunMode mode;
  int maintenance_choice;
  int result_code;
  bool restart_needed;
  uint32_t title;
  const wchar_t* result_text;
  bool show_restart_choice;
};

// GoogleTest finds this overload by argument lookup, so a failing case prints its label instead of
// a byte dump of the struct.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.what; }

class WizardFinishTest : public ::testing::TestWithParam<FinishCase> {};

TEST_P(WizardFinishTest, TitleResultTextAndRestartChoice) {
  const FinishCase& c = GetParam();
  // With IdText as the loader, a result text such as "13652;13655;44" reads as a first id, a
  // detail id, then the result code 44.
  const FinishView view =
      ComposeFinish(c.mode, c.maintenance_choice, c.result_code, c.restart_needed, IdText);
  EXPECT_EQ(view.title, c.title);
  EXPECT_EQ(view.result_text, c.result_text);
  EXPECT_EQ(view.show_restart_choice, c.show_restart_choice);
}

constexpr int kAdd = kMaintainAddRemove;
constexpr int kUninstall = kMaintainUninstall;

// The rows pin the code ranges: 44 and 46 load the same detail id while 47 loads none and gives
// "13652;47"; 50 and 55 load different ids. A nonzero code never shows the restart choice, and a
// code of -1 composes nothing at all. Only the uninstall and Resetup rows expect a nonzero title.
INSTANTIATE_TEST_SUITE_P(
    Finish, WizardFinishTest,
    ::testing::Values(
        FinishCase{"install done", RunMode::Install, kAdd, 0, false, 0, L"", false},
        FinishCase{"fresh install never offers the restart", RunMode::Install, kAdd, 0, true, 0,
                   L"", false},
        FinishCase{"install, corrupted package", RunMode::Install, kAdd, 44, false, 0,
                   L"13652;13655;44", false},
        FinishCase{"install, code range ends 42 and 46", RunMode::OfflinePackageInstall, kAdd, 46,
                   false, 0, L"13652;13655;46", false},
        FinishCase{"install, incomplete components", RunMode::Install, kAdd, 27, true, 0,
                   L"13652;13661;27", false},
        FinishCase{"install, unknown code: only the number", RunMode::Install, kAdd, 60, false, 0,
                   L"13652;60", false},
        FinishCase{"install, 50", RunMode::Install, kAdd, 50, false, 0, L"13652;13658;50", false},
        FinishCase{"install, 55", RunMode::Install, kAdd, 55, false, 0, L"13652;13659;55", false},
        FinishCase{"install, 47 is outside every range", RunMode::Install, kAdd, 47, false, 0,
                   L"13652;47", false},
        FinishCase{"repair needing a restart", RunMode::Repair, kMaintainRepair, 0, true, 0, L"",
                   true},
        FinishCase{"add/remove without restart", RunMode::Repair, kAdd, 0, false, 0, L"", false},
        FinishCase{"uninstall done", RunMode::Repair, kUninstall, 0, true, 13651, L"", true},
        FinishCase{"uninstall failed", RunMode::Repair, kUninstall, 52, true, 13651,
                   L"13653;13659;52", false},
        FinishCase{"repair failed", RunMode::Repair, kMaintainRepair, 60, false, 0, L"13654;60",
                   false},
        FinishCase{"offline installer built", RunMode::Resetup, kAdd, 0, true, 13660, L"", false},
        FinishCase{"offline installer failed", RunMode::Resetup, kAdd, 44, false, 13660,
                   L"13656;13655;44", false},
        FinishCase{"compose packet needing a restart", RunMode::ComposePacketInstall, kAdd, 0,
                   true, 0, L"", true},
        FinishCase{"compose packet failed", RunMode::ComposePacketInstall, kAdd, 27, true, 0,
                   L"13657;13661;27", false},
        FinishCase{"a negative result is no failure here", RunMode::Install, kAdd, -1, false, 0,
                   L"", false}));

// One FinishExitStatus row: the result code, whether a restart is needed, the two radio-button
// states and the status expected back.
struct ExitCase {
  int result_code;
  bool restart_needed;
  bool now;
  bool later;
  ExitStatus expected;
};

// The rows show that a restart status comes only from code 0 with a restart needed and one radio
// checked; "now" without a needed restart still gives Finished.
TEST(WizardFinishExitTest, ExitStatusByResultRestartAndRadioButtons) {
  const ExitCase cases[] = {
      {0, false, false, false, ExitStatus::Finished},
      {0, false, true, false, ExitStatus::Finished},
      {0, true, true, false, ExitStatus::RestartNow},
      {0, true, false, true, ExitStatus::RestartLater},
      // No choice shown (a fresh install): the status stays as it was.
      {0, true, false, false, ExitStatus::NothingToDo},
      {44, false, false, false, ExitStatus::NothingToDo},
      {44, true, true, false, ExitStatus::NothingToDo},
      {-1, false, false, false, ExitStatus::NothingToDo},
  };
  for (const ExitCase& c : cases) {
    // The last argument is the status to return when no rule applies, which is why failed and
    // negative codes expect NothingToDo; the streamed inputs label a failing row, since the loop
    // has no names.
    EXPECT_EQ(FinishExitStatus(c.result_code, c.restart_needed, c.now, c.later,
                               ExitStatus::NothingToDo),
              c.expected)
        << c.result_code << " " << c.restart_needed << c.now << c.later;
  }
}

TEST(WizardProgressTextTest, HeaderByRunModeAndMaintenanceChoice) {
  struct Case {
    RunMode mode;
    int choice;
    uint32_t title;
    uint32_t status;
    bool start_build;
  };
  // Install and OfflinePackageInstall share a header, and Repair splits by choice: uninstall has
  // its own ids while add/remove and repair share theirs. Only Resetup starts a build, and
  // SilentInstall expects 0 for both ids.
  const Case cases[] = {
      {RunMode::Install, kAdd, 15111, 15131, false},
      {RunMode::OfflinePackageInstall, kAdd, 15111, 15131, false},
      {RunMode::Repair, kUninstall, 15112, 15132, false},
      {RunMode::Repair, kAdd, 15113, 15133, false},
      {RunMode::Repair, kMaintainRepair, 15113, 15133, false},
      {RunMode::Resetup, kAdd, 15141, 15142, true},
      {RunMode::ComposePacketInstall, kAdd, 15114, 15134, false},
      {RunMode::SilentInstall, kAdd, 0, 0, false},
  };
  for (const Case& c : cases) {
    const ProgressTexts texts = ProgressHeader(c.mode, c.choice);
    EXPECT_EQ(texts.title, c.title) << static_cast<int>(c.mode) << " " << c.choice;
    EXPECT_EQ(texts.status, c.status) << static_cast<int>(c.mode) << " " << c.choice;
    EXPECT_EQ(texts.start_build, c.start_build) << static_cast<int>(c.mode);
  }
}

// The second argument picks one of two ids for the same code (128 gives 13555 or 13556), and 0
// means the status line is left as it is.
TEST(WizardProgressTextTest, StatusTextsPerCodeAndPart) {
  EXPECT_EQ(StatusTextForCode(128, true), 13555u);
  EXPECT_EQ(StatusTextForCode(128, false), 13556u);
  EXPECT_EQ(StatusTextForCode(170, true), 15143u);
  EXPECT_EQ(StatusTextForCode(171, false), 15144u);
  EXPECT_EQ(StatusTextForCode(133, true), 0u);  // comparing files: no change
  EXPECT_EQ(StatusTextForCode(0, true), 0u);
  // With both flags false no wait text is chosen; the case with both flags true is not pinned
  // here.
  EXPECT_EQ(WaitStatusText(true, false), 13552u);
  EXPECT_EQ(WaitStatusText(false, true), 13551u);
  EXPECT_EQ(WaitStatusText(false, false), 0u);
  // Only the part after the last backslash is appended to the prefix, and a bare name passes
  // through as it is.
  EXPECT_EQ(FileStatusText(L"Copying ", L"C:\\Program Files\\Morvanta\\Kernel\\core.dll"),
            L"Copying core.dll");
  EXPECT_EQ(FileStatusText(L"Copying ", L"core.dll"), L"Copying core.dll");
}

TEST(WizardPageTextTest, AgreementTextFallsBackToTheBuiltInText) {
  // Builds a loader that returns the two given texts for ids 12920 and 12921 and fixed texts for
  // the next two ids, so each case varies only the first pair.
  auto texts = [](const std::wstring& first, const std::wstring& second) {
    return [first, second](uint32_t id) -> std::wstring {
      if (id == 12920) return first;
      if (id == 12921) return second;
      if (id == 12922) return L"C";
      if (id == 12923) return L"D";
      return L"";
    };
  };
  // The four texts are joined in id order; an empty first or second text makes the whole result
  // the built-in text.
  EXPECT_EQ(AgreementText(texts(L"A", L"B"), L"built-in"), L"ABCD");
  EXPECT_EQ(AgreementText(texts(L"", L"B"), L"built-in"), L"built-in");
  EXPECT_EQ(AgreementText(texts(L"A", L""), L"built-in"), L"built-in");
}

TEST(WizardPageTextTest, ItemInformationAddsAKilobyteAndBreaksLines) {
  // "||" becomes CRLF, and one kilobyte is added to the size before it is shown: 2048 bytes is 2,
  // plus 1, giving "3 KB".
  ItemInfo info = ItemInformation(L"Scanner", L"Scans files.||On demand.", 1, 2048);
  EXPECT_EQ(info.title, L"Scanner");
  EXPECT_EQ(info.detail, L"Scans files.\r\nOn demand.");
  EXPECT_EQ(info.size, L"3 KB");
  // Integer division turns 1023 into 0, and the added kilobyte makes "1 KB"; size 0 shows nothing
  // at all.
  EXPECT_EQ(ItemInformation(L"t", L"", 1, 1023).size, L"1 KB");
  EXPECT_EQ(ItemInformation(L"t", L"", 1, 0).size, L"");
  // With 2 as the third argument, the size stays empty even at 4096 bytes.
  EXPECT_EQ(ItemInformation(L"group", L"", 2, 4096).size, L"");
}

TEST(WizardPageTextTest, CutToBufferKeepsRoomForTheEndAndNeverSplitsAPair) {
  // The size counts a terminating unit, so room for 4 keeps 3 characters and room for 0 keeps
  // none.
  EXPECT_EQ(CutToBuffer(L"abcdef", 4), L"abc");
  EXPECT_EQ(CutToBuffer(L"abc", 4), L"abc");
  EXPECT_EQ(CutToBuffer(L"abc", 0), L"");
  // U+1F600 takes two units: with room for three units it does not fit
  // after "ab" and goes whole.
  const std::wstring with_pair = config::Utf16ToWide(u"ab\U0001F600cd");
  EXPECT_EQ(CutToBuffer(with_pair, 4), L"ab");
  // With room for five units, "ab" plus the two-unit pair fills four and leaves the last one for
  // the end, so only "cd" is dropped.
  EXPECT_EQ(CutToBuffer(with_pair, 5), config::Utf16ToWide(u"ab\U0001F600"));
}

}  // namespace
}  // namespace wizard
