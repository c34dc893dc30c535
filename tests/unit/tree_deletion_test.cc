/*
 * Checks DeleteFolderTree and the wininit.ini helpers it uses on the Windows 95 family. Files and
 * folders that can be deleted go at once. Only what stays, such as a locked file and the folders
 * above it, is scheduled for deletion at restart, content before container. On NT these become
 * pending moves; on the 9x family they become nul and dirnul lines in wininit.ini.
 * MergeWininitLine puts each new line right after the [rename] header, creates the section at the
 * front when it is absent, and refuses duplicates.
 */
#include "app/tree_deletion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/wininit.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace app {
namespace {

using platform::sim::PendingMove;

class TreeDeletionTest : public ::testing::Test {
 protected:
  void MakeWorkFolder() {
    machine_.PutFile(L"C:\\tmp\\MORVANTA\\zrbigpack.dat", "pack");
    machine_.PutFile(L"C:\\tmp\\MORVANTA\\lang\\en.ini", "en");
    machine_.PutFile(L"C:\\tmp\\MORVANTA\\Keep\\user.dat", "data");
    // The read-only attribute must not stop the deletion, as the first test shows.
    ASSERT_EQ(platform::SetAttributes(L"C:\\tmp\\MORVANTA\\zrbigpack.dat",
                                      platform::kAttrReadOnly),
              0u);
  }
  // Each test gets a fresh machine that the platform calls act on.
  platform::sim::Machine machine_;
};

TEST_F(TreeDeletionTest, NtFamilyDeletesEverythingAndSchedulesNothing) {
  MakeWorkFolder();
  DeleteFolderTree(L"C:\\tmp\\MORVANTA");
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA"));
  // Only the named folder goes; its parent stays.
  EXPECT_TRUE(machine_.Exists(L"C:\\tmp"));
  // Nothing was left, so nothing waits for a restart that nobody needs.
  EXPECT_TRUE(machine_.pending_moves.empty());
}

TEST_F(TreeDeletionTest, KeptSubFolderKeepsItsParent) {
  MakeWorkFolder();
  // The kept name is given in lower case yet matches Keep, so the match ignores case.
  DeleteFolderTree(L"C:\\tmp\\MORVANTA", L"keep");
  EXPECT_TRUE(machine_.Exists(L"C:\\tmp\\MORVANTA\\Keep\\user.dat"));
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA\\lang"));
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA\\zrbigpack.dat"));
  for (const PendingMove& move : machine_.pending_moves) {
    EXPECT_NE(move.from, L"C:\\tmp\\MORVANTA");
    // Neither the parent that holds the kept folder nor anything under Keep is scheduled for
    // deletion.
    EXPECT_EQ(move.from.find(L"Keep"), std::wstring::npos);
  }
}

TEST_F(TreeDeletionTest, OnlyWhatStaysIsScheduled) {
  MakeWorkFolder();
  // Entries in locked_files are lower-cased paths, while the tree is walked in its own spelling.
  machine_.locked_files.insert(L"c:\\tmp\\morvanta\\lang\\en.ini");
  DeleteFolderTree(L"C:\\tmp\\MORVANTA");
  EXPECT_TRUE(machine_.Exists(L"C:\\tmp\\MORVANTA\\lang\\en.ini"));
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\MORVANTA\\zrbigpack.dat"));
  std::vector<std::wstring> scheduled;
  for (const PendingMove& move : machine_.pending_moves) {
    // Every scheduled entry is a delete, with an empty target.
    EXPECT_EQ(move.to, L"");
    scheduled.push_back(move.from);
  }
  // The held file, then the folders it keeps, each after its content.
  EXPECT_EQ(scheduled, (std::vector<std::wstring>{L"C:\\tmp\\MORVANTA\\lang\\en.ini",
                                                  L"C:\\tmp\\MORVANTA\\lang",
                                                  L"C:\\tmp\\MORVANTA"}));
}

TEST_F(TreeDeletionTest, MissingFolderIsLeftAlone) {
  DeleteFolderTree(L"C:\\nothing");
  EXPECT_TRUE(machine_.pending_moves.empty());
}

TEST_F(TreeDeletionTest, Windows95FamilyWritesWininitLines) {
  // The Win32Windows platform id selects the wininit.ini path.
  machine_.version = {4, 10, 2222, platform::kPlatformWin32Windows, 0, 1};
  machine_.PutFile(L"C:\\tmp\\W\\a.txt", "a");
  machine_.PutFile(L"C:\\tmp\\W\\held.txt", "b");
  machine_.locked_files.insert(L"c:\\tmp\\w\\held.txt");
  DeleteFolderTree(L"C:\\tmp\\W");
  EXPECT_FALSE(machine_.Exists(L"C:\\tmp\\W\\a.txt"));
  EXPECT_TRUE(machine_.pending_moves.empty());
  // Each new line goes right after the header, so the folder written last appears above the file
  // scheduled before it.
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\wininit.ini"),
            "[rename]\r\ndirnul=C:\\tmp\\W\r\nnul=C:\\tmp\\W\\held.txt\r\n");
}

TEST(MergeWininitLine, Rules) {
  struct Case {
    const char* content;
    const char* line;
    bool changed;
    const char* merged;
  } cases[] = {
      // After the section header, ahead of older lines.
      {"[rename]\r\nnul=C:\\A\r\n", "nul=C:\\B\r\n", true, "[rename]\r\nnul=C:\\B\r\nnul=C:\\A\r\n"},
      // Section missing: section and line go before the old content.
      {"[other]\r\nx=1\r\n", "nul=C:\\B\r\n", true, "[rename]\r\nnul=C:\\B\r\n[other]\r\nx=1\r\n"},
      // Section in the middle of the file.
      {"[a]\r\n[rename]\r\nz=y\r\n", "dirnul=C:\\D\r\n", true,
       "[a]\r\n[rename]\r\ndirnul=C:\\D\r\nz=y\r\n"},
      // The same line twice changes nothing.
      {"[rename]\r\nnul=C:\\B\r\n", "nul=C:\\B\r\n", false, ""},
      // A header without CR LF is not the section.
      {"[rename]", "nul=C:\\B\r\n", true, "[rename]\r\nnul=C:\\B\r\n[rename]"},
  };
  for (const Case& c : cases) {
    std::string merged;
    // The merged text is compared only when a change is reported; on a refusal it is not checked.
    EXPECT_EQ(base::MergeWininitLine(c.content, c.line, &merged), c.changed) << c.content;
    if (c.changed) {
      EXPECT_EQ(merged, c.merged) << c.content;
    }
  }
}

TEST(AddWininitRenameLine, CreatesThenInsertsOnce) {
  platform::sim::Machine machine;
  // The first call creates wininit.ini with the section. Repeating the first line leaves the file
  // unchanged and still returns 0.
  ASSERT_EQ(base::AddWininitRenameLine("nul=C:\\A\r\n"), 0u);
  ASSERT_EQ(base::AddWininitRenameLine("nul=C:\\B\r\n"), 0u);
  ASSERT_EQ(base::AddWininitRenameLine("nul=C:\\A\r\n"), 0u);
  // B, added later, sits above A.
  EXPECT_EQ(machine.FileText(L"C:\\windows\\wininit.ini"),
            "[rename]\r\nnul=C:\\B\r\nnul=C:\\A\r\n");
}

}  // namespace
}  // namespace app
