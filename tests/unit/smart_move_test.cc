/*
 * Checks SmartMoveFile and RestartDeleteFile on the simulated machine that EngineTest provides. On
 * the NT family each call appends one pending move in call order, and a delete is a move with an
 * empty target. On the Windows 95 family the calls write lines under [rename] in wininit.ini
 * instead. A target on another drive first receives a copy named target plus ".tmp", and that copy
 * is what gets scheduled. A failing scheduling call, a missing source for the copy and a repeated
 * wininit.ini line all make the calls return false.
 */
#include "engine/smart_move.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_test_util.h"

namespace engine {
namespace {

using testing::EngineTest;

class SmartMoveTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Every test moves this file; the cross-drive tests expect its bytes "new" to appear in the
    // copy beside the target.
    machine_.PutFile(L"C:\\work\\new.dll", "new");
  }
  // The Win32Windows platform id with version 4.10 switches both functions to their wininit.ini
  // path.
  void UseWindows98() {
    machine_.version = platform::OsVersion{4, 10, 1998, platform::kPlatformWin32Windows, 0, 1};
  }
  std::string Wininit() const { return machine_.FileText(L"C:\\windows\\wininit.ini"); }
};

TEST_F(SmartMoveTest, NtFamilySchedulesADelayedMove) {
  EXPECT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", L"C:\\app\\a.dll"));
  EXPECT_TRUE(RestartDeleteFile(L"C:\\app\\old.dll"));
  // Both calls land in one list in call order, and the delete is the entry whose target is empty.
  ASSERT_EQ(machine_.pending_moves.size(), 2u);
  EXPECT_EQ(machine_.pending_moves[0].from, L"C:\\work\\new.dll");
  EXPECT_EQ(machine_.pending_moves[0].to, L"C:\\app\\a.dll");
  EXPECT_EQ(machine_.pending_moves[1].from, L"C:\\app\\old.dll");
  EXPECT_EQ(machine_.pending_moves[1].to, L"");
  // The NT path never creates wininit.ini.
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\wininit.ini"));
}

// The NT family schedules with the wide call: names outside the ANSI code
// page (Greek, Chinese) arrive whole, also through the copy on another drive.
TEST_F(SmartMoveTest, NtFamilyKeepsNamesOutsideTheAnsiCodePage) {
  // Drive D must exist on the machine, or the copy beside the Chinese target could not be written.
  machine_.AddDrive(L'D');
  const std::wstring greek = L"C:\\Program Files\\Morvanta \u03A9\u03BC\u03AD\u03B3\u03B1\\a.dll";
  const std::wstring chinese = L"D:\\\u5B89\u5168\\b.dll";
  machine_.PutFile(greek, "old");
  machine_.PutFile(chinese, "old");
  EXPECT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", greek));
  EXPECT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", chinese));
  EXPECT_TRUE(RestartDeleteFile(greek));
  ASSERT_EQ(machine_.pending_moves.size(), 3u);
  EXPECT_EQ(machine_.pending_moves[0].to, greek);
  // The Chinese target lies on D, so its scheduled source is the ".tmp" copy beside it rather than
  // the work file, while the Greek one on C is moved directly.
  EXPECT_EQ(machine_.pending_moves[1].from, chinese + L".tmp");
  EXPECT_EQ(machine_.FileText(chinese + L".tmp"), "new");
  EXPECT_EQ(machine_.pending_moves[1].to, chinese);
  EXPECT_EQ(machine_.pending_moves[2].from, greek);
}

TEST_F(SmartMoveTest, NtFamilyReportsAFailingDelayedMove) {
  // Makes every scheduling call on the machine fail, and the failure must reach the caller as
  // false.
  machine_.fail_delayed_moves = true;
  EXPECT_FALSE(SmartMoveFile(L"C:\\work\\new.dll", L"C:\\app\\a.dll"));
  EXPECT_FALSE(RestartDeleteFile(L"C:\\app\\old.dll"));
}

TEST_F(SmartMoveTest, AnotherDriveMovesACopyBesideTheDestination) {
  machine_.AddDrive(L'D');
  machine_.PutFile(L"D:\\app\\a.dll", "old");
  // The lower-case drive letter still names D: the scheduled source keeps the caller's spelling,
  // while the machine finds the copy under either case.
  EXPECT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", L"d:\\app\\a.dll"));
  ASSERT_EQ(machine_.pending_moves.size(), 1u);
  EXPECT_EQ(machine_.pending_moves[0].from, L"d:\\app\\a.dll.tmp");
  EXPECT_EQ(machine_.FileText(L"D:\\app\\a.dll.tmp"), "new");
  // The same drive written in another case is not another drive.
  EXPECT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", L"c:\\app\\a.dll"));
  // On the source's own drive no copy is made, so the work file itself is scheduled.
  EXPECT_EQ(machine_.pending_moves[1].from, L"C:\\work\\new.dll");
}

TEST_F(SmartMoveTest, AnotherDriveWithoutTheCopyIsNotScheduled) {
  machine_.AddDrive(L'D');
  // The copy cannot be made because the source does not exist, so nothing is scheduled and false
  // comes back.
  EXPECT_FALSE(SmartMoveFile(L"C:\\work\\missing.dll", L"D:\\app\\a.dll"));
  EXPECT_TRUE(machine_.pending_moves.empty());
}

TEST_F(SmartMoveTest, Windows95FamilyWritesWininitLines) {
  UseWindows98();
  EXPECT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", L"C:\\app\\a.dll"));
  // Lines end in CR LF and take the form target=source.
  EXPECT_EQ(Wininit(), "[rename]\r\nC:\\app\\a.dll=C:\\work\\new.dll\r\n");
  EXPECT_TRUE(RestartDeleteFile(L"C:\\app\\old.dll"));
  // The delete line uses NUL as its target and goes right after the header, ahead of the older
  // line.
  EXPECT_EQ(Wininit(),
            "[rename]\r\nNUL=C:\\app\\old.dll\r\nC:\\app\\a.dll=C:\\work\\new.dll\r\n");
  EXPECT_TRUE(machine_.pending_moves.empty());
}

TEST_F(SmartMoveTest, Windows95FamilyRefusesTheSameLineTwice) {
  UseWindows98();
  ASSERT_TRUE(SmartMoveFile(L"C:\\work\\new.dll", L"C:\\app\\a.dll"));
  const std::string once = Wininit();
  // A line already present is refused, and the file stays byte for byte the same.
  EXPECT_FALSE(SmartMoveFile(L"C:\\work\\new.dll", L"C:\\app\\a.dll"));
  EXPECT_EQ(Wininit(), once);
}

TEST_F(SmartMoveTest, Windows95FamilyKeepsOtherSections) {
  UseWindows98();
  machine_.PutFile(L"C:\\windows\\wininit.ini", "[other]\r\nx=1\r\n");
  EXPECT_TRUE(RestartDeleteFile(L"C:\\app\\old.dll"));
  // A missing [rename] section is put first, ahead of the existing sections, which keep their
  // content.
  EXPECT_EQ(Wininit(), "[rename]\r\nNUL=C:\\app\\old.dll\r\n[other]\r\nx=1\r\n");
}

}  // namespace
}  // namespace engine
