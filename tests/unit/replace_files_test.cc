/*
 * Tests ReplaceFiles, the pass that removes files and installs the extracted new copy of each
 * changed or new file, using the simulated machine from EngineTest. Each test builds records
 * through Add, which places the new content at a Temp work path. It then adds locks, a
 * running-module path or an earlier file map, runs ReplaceFiles with 300 and checks file contents,
 * the file map, pending restart moves, the restart and library flags, the view calls and the
 * engine log. Parameterised suites cover the numbered-name sequence, each way of freeing a target,
 * and placement from the same or another drive.
 */
#include "engine/replace_files.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/file_map.h"
#include "engine/paths.h"
#include "engine/run_entries.h"
#include "engine_test_util.h"
#include "package/package_results.h"
#include "package/packed_file.h"
#include "platform/registry.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::kRoot;
using testing::MakeFolders;

// Records with dest "bin" resolve into this folder, so expectations are written as kBin plus the
// installed name.
const std::wstring kBin = std::wstring(kRoot) + L"bin\\";
const std::wstring kTemp = std::wstring(kRoot) + L"Temp\\";

// Records the file calls of the view in order.
class FileCallView : public IUpdateView {
 public:
  void ShowFileStatus(const wchar_t* path) override { calls.push_back(L"status " + Name(path)); }
  void ShowFileAction(int, const wchar_t* path) override {
    calls.push_back(L"action " + Name(path));
  }
  std::vector<std::wstring> calls;

 private:
  // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole text is
  // returned.
  static std::wstring Name(const wchar_t* path) {
    std::wstring text = path;
    return text.substr(text.find_last_of(L'\\') + 1);
  }
};

class ReplaceFilesTest : public EngineTest {
 protected:
  // Both flags are cleared so that NeedRestart() and LibChanged() reflect only what this test's
  // own ReplaceFiles runs set.
  void SetUp() override {
    EngineTest::SetUp();
    SetNeedRestart(false);
    SetLibChanged(false);
    MakeFolders(kBin);
    MakeFolders(kTemp);
    // Hooking the recording view lets RemovalComesFirstThenInstallInOrderId check the order in
    // which records are handled.
    worker_.view = &view_;
  }

  // A record of compose Kernel installed to <root>bin\<name>, its new copy
  // extracted to <root>Temp\<name>.new with `content`.
  FileRecord& Add(const std::wstring& name, FileState state, const std::string& content = "new",
                  int order_id = 0) {
    FileRecord record;
    record.name = name;
    record.compose = L"Kernel";
    record.section = L"Files";
    record.dest = L"bin";
    record.state = state;
    record.order_id = order_id;
    // For dest "bin" this gives kBin + name, the path the tests compare against.
    record.target_path = ResolveDestinationDir(record);
    // Only records that bring a file get a work file; removed and unchanged records have no
    // source.
    if (state == FileState::kNew || state == FileState::kChanged) {
      record.work_path = kTemp + name + L".new";
      machine_.PutFile(record.work_path, content);
    }
    worker_.files.push_back(record);
    // The reference points into the vector, so a later Add may reallocate and invalidate it;
    // callers finish using it before adding again.
    return worker_.files.back();
  }

  // A locked path can be neither deleted nor renamed by the pass, which forces the numbered-name
  // or restart branches.
  void Lock(const std::wstring& path) { machine_.locked_files.insert(base::ToLower(path)); }
  // Reads the name the file is recorded as installed under, for compose Kernel in dest bin.
  std::wstring Mapped(const std::wstring& name) { return GetMappedName(L"Kernel", name, L"bin"); }

  InstallWorker worker_;
  FileCallView view_;
};

// --- numbered names

struct NameCase {
  const wchar_t* from;
  const wchar_t* to;
};

// Gives each parameter a readable name in gtest failure output.
void PrintTo(const NameCase& c, std::ostream* os) { *os << base::WideToUtf8(c.from); }

class NextNumberedNameTest : public ::testing::TestWithParam<NameCase> {};

// a_9 wraps back to a, and so does a_12; a_0 gains a new suffix (a_0_1); the suffix is taken
// before the last dot, so x.y_3.sys becomes x.y_4.sys.
TEST_P(NextNumberedNameTest, CountsUpToNineThenBack) {
  EXPECT_EQ(NextNumberedName(GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NextNumberedNameTest,
    ::testing::Values(NameCase{L"a.dll", L"a_1.dll"}, NameCase{L"a_1.dll", L"a_2.dll"},
                      NameCase{L"a_8.dll", L"a_9.dll"}, NameCase{L"a_9.dll", L"a.dll"},
                      NameCase{L"a_12.dll", L"a.dll"}, NameCase{L"a_0.dll", L"a_0_1.dll"},
                      NameCase{L"my_lib.dll", L"my_lib_1.dll"}, NameCase{L"a_.dll", L"a__1.dll"},
                      NameCase{L"noext", L"noext_1"}, NameCase{L"x.y_3.sys", L"x.y_4.sys"}));

// --- the install pass, one case per way of freeing the target

struct FreeCase {
  const char* label;
  bool locked;        // held open without sharing: neither deleted nor renamed
  bool running_image;  // the running program's own file: renamed, not deleted
  // Copied into the record; with 1 a locked target is sidestepped by installing under the next
  // numbered name.
  int rename_allowed;
  const wchar_t* mapped_before;  // the installed name recorded before, or null
  const wchar_t* installed_as;   // where the new file must end up (now or at restart)
  // Also the expected NeedRestart() value, since only the restart branch sets it here.
  bool replaced_at_restart;
  // Counted as pending moves whose destination is empty.
  size_t restart_deletes;  // pending deletions
};

void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.label; }

class FreeTargetTest : public ReplaceFilesTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeTargetTest, InstallsTheNewFile) {
  const FreeCase& c = GetParam();
  // An earlier map makes the numbered sequence continue from that name: a_4 gives a_5, and a_9
  // wraps to a.
  if (c.mapped_before != nullptr) {
    ASSERT_TRUE(SetFileMap(L"Kernel", L"bin", L"a.dll", c.mapped_before));
  }
  FileRecord& record = Add(L"a.dll", FileState::kChanged);
  record.rename_allowed = c.rename_allowed;
  const std::wstring old_path = record.target_path;
  machine_.PutFile(old_path, "old");
  if (c.locked) Lock(old_path);
  if (c.running_image) machine_.module_path = old_path;

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);

  const FileRecord& done = worker_.files[0];
  EXPECT_EQ(done.target_path, kBin + c.installed_as);
  EXPECT_EQ(Mapped(L"a.dll"), c.installed_as);
  EXPECT_EQ(done.replaced_at_restart, c.replaced_at_restart);
  EXPECT_EQ(NeedRestart(), c.replaced_at_restart);
  size_t deletes = 0;
  // A pending move with an empty destination deletes its source at restart; any other entry moves
  // it.
  for (const auto& move : machine_.pending_moves) {
    if (move.to.empty()) ++deletes;
  }
  EXPECT_EQ(deletes, c.restart_deletes);
  // On the restart branch the work file stays in place, and the last pending move carries it onto
  // the target.
  if (c.replaced_at_restart) {
    ASSERT_EQ(machine_.pending_moves.back().to, done.target_path);
    EXPECT_EQ(machine_.FileText(machine_.pending_moves.back().from), "new");
  } else {
    // An immediate install consumes the work file.
    EXPECT_EQ(machine_.FileText(done.target_path), "new");
    EXPECT_FALSE(machine_.Exists(done.work_path));
  }
}

// Expected outcomes: an unlocked target is deleted at once; a running image is moved aside with
// one restart deletion; a locked target with renaming allowed takes the next numbered name with
// one restart deletion; without renaming, the new file is moved in at restart.
INSTANTIATE_TEST_SUITE_P(
    Branches, FreeTargetTest,
    ::testing::Values(
        FreeCase{"deleted", false, false, 0, nullptr, L"a.dll", false, 0},
        FreeCase{"running_renamed_to_rem", false, true, 0, nullptr, L"a.dll", false, 1},
        FreeCase{"locked_numbered", true, false, 1, nullptr, L"a_1.dll", false, 1},
        FreeCase{"locked_numbered_on", true, false, 1, L"a_4.dll", L"a_5.dll", false, 1},
        FreeCase{"locked_nine_back_to_base", true, false, 1, L"a_9.dll", L"a.dll", false, 1},
        FreeCase{"locked_no_rename_moved_at_restart", true, false, 0, nullptr, L"a.dll", true,
                 0}));

// The running image cannot be deleted, so its old bytes go to a .rem file that is queued as the
// only pending move, a deletion.
TEST_F(ReplaceFilesTest, ARunningProgramIsRenamedToARemFileDeletedAtRestart) {
  FileRecord& record = Add(L"Mon.exe", FileState::kChanged);
  machine_.PutFile(record.target_path, "old");
  machine_.module_path = record.target_path;

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);

  ASSERT_EQ(machine_.pending_moves.size(), 1u);
  const std::wstring rem = machine_.pending_moves[0].from;
  // Only the prefix and the extension of the .rem name are fixed; the part between them is not
  // checked.
  EXPECT_EQ(rem.rfind(kBin + L"Mon.exe_", 0), 0u);
  EXPECT_EQ(rem.substr(rem.size() - 4), L".rem");
  EXPECT_EQ(machine_.FileText(rem), "old");
  EXPECT_EQ(machine_.FileText(kBin + L"Mon.exe"), "new");
  EXPECT_NE(EngineLogText().find("msg ,Rename and restart Delete File tofile=" +
                                 base::WideToUtf8(rem)),
            std::string::npos);
}

TEST_F(ReplaceFilesTest, EveryNumberedNameLockedStopsAfterTwentyOneAndMovesAtRestart) {
  FileRecord& record = Add(L"a.dll", FileState::kChanged);
  record.rename_allowed = 1;
  // Every name in the ten-step cycle is locked, so no numbered attempt frees a target.
  for (const wchar_t* name : {L"a.dll", L"a_1.dll", L"a_2.dll", L"a_3.dll", L"a_4.dll", L"a_5.dll",
                              L"a_6.dll", L"a_7.dll", L"a_8.dll", L"a_9.dll"}) {
    machine_.PutFile(kBin + name, "old");
    Lock(kBin + name);
  }

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);

  // a -> a_1 ... a_9 -> a -> ... : 21 numbered names end at a_1.dll.
  EXPECT_EQ(Mapped(L"a.dll"), L"a_1.dll");
  ASSERT_EQ(machine_.pending_moves.size(), 22u);
  EXPECT_EQ(machine_.pending_moves.back().to, kBin + L"a_1.dll");
  EXPECT_TRUE(worker_.files[0].replaced_at_restart);
}

// a.dll is locked with renaming off and needs a restart move, which fails; b.dll's later order id
// means it would come after and is never placed.
TEST_F(ReplaceFilesTest, AFailingDelayedMoveEndsWith110) {
  const std::wstring target = Add(L"a.dll", FileState::kChanged).target_path;
  // Order id 5 puts b.dll after a.dll, which keeps order id 0.
  Add(L"b.dll", FileState::kNew, "b", 5);
  machine_.PutFile(target, "old");
  Lock(target);
  machine_.fail_delayed_moves = true;

  EXPECT_EQ(ReplaceFiles(&worker_, 300), kReplaceDelayedMoveFailed);
  EXPECT_NE(EngineLogText().find("warning ,__smartmovefile failed ! tofile="), std::string::npos);
  EXPECT_FALSE(machine_.Exists(kBin + L"b.dll"));  // later records are not touched
}

TEST_F(ReplaceFilesTest, AMissingSourceEndsWith106AndRestoresTheMap) {
  FileRecord& record = Add(L"a.dll", FileState::kChanged);
  record.rename_allowed = 1;
  machine_.PutFile(record.target_path, "old");
  Lock(record.target_path);
  // RemoveFile returns 0 on success; the locked target would otherwise be sidestepped to a
  // numbered name.
  ASSERT_EQ(platform::RemoveFile(record.work_path), 0u);

  EXPECT_EQ(ReplaceFiles(&worker_, 300), kReplaceSourceMissing);
  // The map is back to the base name although a numbered name would have been chosen.
  EXPECT_EQ(Mapped(L"a.dll"), L"a.dll");
  // Nothing was moved aside for a file that could not come.
  EXPECT_EQ(machine_.FileText(kBin + L"a.dll"), "old");
  EXPECT_TRUE(machine_.pending_moves.empty());
  EXPECT_NE(EngineLogText().find("error ,Repalce file source file not existing ,file="),
            std::string::npos);
}

TEST_F(ReplaceFilesTest, APackedSourceIsUnpacked) {
  FileRecord& record = Add(L"a.dll", FileState::kNew);
  // 5000 identical bytes give the packer real content to compress.
  std::string plain(5000, 'x');
  machine_.PutFile(kTemp + L"plain", plain);
  ASSERT_EQ(package::PackFile(kTemp + L"plain", record.work_path), 0);
  // Marks the work file as packed, so it is unpacked onto the target instead of being moved.
  record.packed = 1;

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_EQ(machine_.FileText(kBin + L"a.dll"), plain);
  EXPECT_FALSE(machine_.Exists(worker_.files[0].work_path));
}

TEST_F(ReplaceFilesTest, ADamagedPackedSourceEndsWithTheUnpackCodeAndRestoresTheMap) {
  FileRecord& record = Add(L"a.dll", FileState::kChanged);
  record.rename_allowed = 1;
  machine_.PutFile(record.target_path, "old");
  Lock(record.target_path);
  machine_.PutFile(kTemp + L"plain", std::string(5000, 'x'));
  ASSERT_EQ(package::PackFile(kTemp + L"plain", record.work_path), 0);
  std::string packed = machine_.FileText(record.work_path);
  // Flipping one byte inside the packed data makes decompression fail.
  packed[40] = static_cast<char>(packed[40] ^ 0x55);
  machine_.PutFile(record.work_path, packed);
  record.packed = 1;

  EXPECT_EQ(ReplaceFiles(&worker_, 300), package::kPackDecompressFailed);
  EXPECT_EQ(Mapped(L"a.dll"), L"a.dll");
  // The work file is deleted even though unpacking failed.
  EXPECT_FALSE(machine_.Exists(worker_.files[0].work_path));
  EXPECT_EQ(machine_.FileText(kBin + L"a.dll"), "old");
  EXPECT_NE(EngineLogText().find("error,YIP_UnPackFile file error,file name=a.dll"),
            std::string::npos);
}

// --- how the new file reaches its place

struct PlaceCase {
  const char* label;
  const wchar_t* scratch;    // where the extracted file lies
  const char* logged;        // the engine-log line of the way taken
  // A log line that must be absent, proving that the other way was not taken.
  const char* not_logged;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.label; }

class PlaceFileTest : public ReplaceFilesTest, public ::testing::WithParamInterface<PlaceCase> {};

// A scratch file on the target's drive is renamed into place (its bytes are
// not written again); one on another drive is copied and then deleted.
TEST_P(PlaceFileTest, ReachesItsPlaceAndLeavesNoScratchFile) {
  const PlaceCase& c = GetParam();
  // Drive D must exist for the other-drive scratch path.
  machine_.AddDrive(L'D');
  MakeFolders(L"D:\\scratch\\");
  FileRecord& record = Add(L"a.dll", FileState::kChanged);
  machine_.PutFile(record.target_path, "old");
  // Add's Temp work file is removed so that the scratch file is the only source.
  ASSERT_EQ(platform::RemoveFile(record.work_path), 0u);
  record.work_path = c.scratch;
  machine_.PutFile(record.work_path, "new");

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_EQ(machine_.FileText(kBin + L"a.dll"), "new");
  EXPECT_FALSE(machine_.Exists(c.scratch));
  EXPECT_EQ(Mapped(L"a.dll"), L"a.dll");
  const std::string log = EngineLogText();
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  EXPECT_EQ(log.find(c.not_logged), std::string::npos) << log;
}

// The same-drive scratch lies on C:, the drive of kBin, while the other lies on D:.
INSTANTIATE_TEST_SUITE_P(
    Drives, PlaceFileTest,
    ::testing::Values(PlaceCase{"same_drive_renamed", L"C:\\Program Files\\Morvanta\\Temp\\a.new",
                                "a.new ok! moved in place", "a.new ok! \r\n"},
                      PlaceCase{"other_drive_copied", L"D:\\scratch\\a.new",
                                "msg ,CopyFile tofile=C:\\Program Files\\Morvanta\\bin\\a.dll "
                                "fromfile=D:\\scratch\\a.new ok! \r\n",
                                "moved in place"}));

// --- the removal pass

TEST_F(ReplaceFilesTest, RemovalDeletesOrSchedulesAndForgetsTheMap) {
  // Neither record has a work file; both targets already exist.
  Add(L"gone.dll", FileState::kRemove);
  Add(L"held.dll", FileState::kRemove);
  machine_.PutFile(kBin + L"gone.dll", "x");
  machine_.PutFile(kBin + L"held.dll", "x");
  Lock(kBin + L"held.dll");
  ASSERT_TRUE(SetFileMap(L"Kernel", L"bin", L"gone.dll", L"gone.dll"));
  ASSERT_TRUE(SetFileMap(L"Kernel", L"bin", L"held.dll", L"held_1.dll"));

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);

  EXPECT_FALSE(machine_.Exists(kBin + L"gone.dll"));
  // The unlocked file is deleted at once, so only the locked one is queued, as a deletion.
  ASSERT_EQ(machine_.pending_moves.size(), 1u);
  EXPECT_EQ(machine_.pending_moves[0].from, kBin + L"held.dll");
  EXPECT_EQ(machine_.pending_moves[0].to, L"");
  EXPECT_TRUE(NeedRestart());
  // The numbered mapping held_1.dll is dropped and lookups fall back to the base name.
  EXPECT_EQ(Mapped(L"held.dll"), L"held.dll");
  // DeleteFileMap takes dest before compose; false shows that no entry was left for gone.dll.
  EXPECT_FALSE(DeleteFileMap(L"bin", L"Kernel", L"gone.dll"));
  std::string log = EngineLogText();
  EXPECT_NE(log.find("msg , delete file :"), std::string::npos);
  EXPECT_NE(log.find("msg , ZRRestartDeleteFile file :"), std::string::npos);
}

// The removal is handled first even with the lower order id, so the later install must leave no
// queued deletion of the path.
TEST_F(ReplaceFilesTest, AFileRemovedAndLaidAgainAtTheSamePlaceSurvivesTheRestart) {
  // A running program that moved to another compose: the old record removes
  // it, the new one lays it again. No deletion may be queued for its path.
  Add(L"Mon.exe", FileState::kRemove, "", 5);
  FileRecord& laid = Add(L"Mon.exe", FileState::kNew, "new", 10);
  machine_.PutFile(laid.target_path, "old");
  // Makes the existing Mon.exe the running image, so it cannot simply be deleted.
  machine_.module_path = laid.target_path;

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_EQ(machine_.FileText(kBin + L"Mon.exe"), "new");
  for (const auto& move : machine_.pending_moves) {
    EXPECT_FALSE(move.to.empty() && move.from == kBin + L"Mon.exe");
  }
}

TEST_F(ReplaceFilesTest, ALockedRemovedFileOnTheWindows95FamilyGoesToWininit) {
  // On this platform a locked removal is written to wininit.ini as a NUL rename instead of a
  // pending move.
  machine_.version = platform::OsVersion{4, 10, 1998, platform::kPlatformWin32Windows, 0, 1};
  Add(L"held.dll", FileState::kRemove);
  machine_.PutFile(kBin + L"held.dll", "x");
  Lock(kBin + L"held.dll");

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_TRUE(machine_.pending_moves.empty());
  // The path is converted to the ANSI code page before being written.
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\wininit.ini"),
            "[rename]\r\nNUL=" + platform::WideToAnsi(kBin) + "held.dll\r\n");
}

// Removals are reported through ShowFileStatus and sorted by order id (r1 at 10 before r2 at 20);
// installs follow through ShowFileAction (a at 10, c at 30). The unchanged record produces no call
// and no file.
TEST_F(ReplaceFilesTest, RemovalComesFirstThenInstallInOrderId) {
  Add(L"c.dll", FileState::kNew, "c", 30);
  Add(L"r2.dll", FileState::kRemove, "", 20);
  Add(L"a.dll", FileState::kChanged, "a", 10);
  Add(L"same.dll", FileState::kUnchanged, "", 5);
  Add(L"r1.dll", FileState::kRemove, "", 10);

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_EQ(view_.calls, (std::vector<std::wstring>{L"status r1.dll", L"status r2.dll",
                                                    L"action a.dll", L"action c.dll"}));
  EXPECT_FALSE(machine_.Exists(kBin + L"same.dll"));
}

// --- the main program, flags

struct MainCase {
  const wchar_t* running;
  const wchar_t* installed_as;
};

void PrintTo(const MainCase& c, std::ostream* os) { *os << base::WideToUtf8(c.running); }

class MainProgramTest : public ReplaceFilesTest, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainProgramTest, TakesTheNameTheRunningProcessDoesNotHold) {
  // Only the file name is compared, without regard to case: the folder differs and zrol.EXE still
  // matches ZRol.exe, which sends the install to ZRolself.exe.
  machine_.module_path = std::wstring(L"C:\\Somewhere\\") + GetParam().running;
  Add(L"ZRol.exe", FileState::kChanged);
  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_EQ(machine_.FileText(kBin + GetParam().installed_as), "new");
  EXPECT_EQ(Mapped(L"ZRol.exe"), GetParam().installed_as);
  // mapped is set even when the name is unchanged.
  EXPECT_TRUE(worker_.files[0].mapped);
}

INSTANTIATE_TEST_SUITE_P(Programs, MainProgramTest,
                         ::testing::Values(MainCase{L"zrol.EXE", L"ZRolself.exe"},
                                           MainCase{L"setup.exe", L"ZRol.exe"}));

TEST_F(ReplaceFilesTest, LibraryFilesAndRestartPropertySetTheirFlags) {
  // A .VLB extension in upper case still counts as a library and sets LibChanged without requiring
  // a restart.
  Add(L"virus.VLB", FileState::kNew);
  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_TRUE(LibChanged());
  EXPECT_FALSE(NeedRestart());

  // The flags are not reset here, so only NeedRestart, false so far, is checked after the second
  // run.
  worker_.files.clear();
  Add(L"drv.sys", FileState::kChanged).restart_property = 1;
  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  EXPECT_TRUE(NeedRestart());
  EXPECT_NE(EngineLogText().find("msg ,need restart os ,becase file="), std::string::npos);
}

TEST_F(ReplaceFilesTest, TheSixtyFourBitSystemFolderIsReachedWithRedirectionOff) {
  machine_.is_wow64 = true;
  // Built by hand because its dest and os_mask differ from Add's fixed values.
  FileRecord record;
  record.name = L"zrflt.sys";
  record.compose = L"Kernel";
  record.dest = L"$SYSTEM32\\drivers\\";
  record.os_mask = 0x400;
  record.state = FileState::kNew;
  record.target_path = ResolveDestinationDir(record);
  record.work_path = kTemp + L"zrflt.new";
  machine_.PutFile(record.work_path, "64");
  worker_.files.push_back(record);

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  // With is_wow64 set, the file reaches the real system32 folder rather than SysWOW64, and
  // redirection is turned back on afterwards.
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\system32\\drivers\\zrflt.sys"), "64");
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\SysWOW64\\drivers\\zrflt.sys"));
  EXPECT_FALSE(machine_.fs_redirection_disabled);
}

TEST_F(ReplaceFilesTest, RunEntriesAreWrittenAtTheEnd) {
  platform::RegKey run;
  ASSERT_EQ(run.Create(platform::kHkeyLocalMachine, kRunKey, platform::kKeyAllAccess), 0u);
  ASSERT_EQ(run.SetString(L"Old.exe", L"x"), 0u);
  // Per the assertions, Tray.exe's value under the machine Run key becomes its installed path.
  Add(L"Tray.exe", FileState::kNew).file_flags = 0x4 | 0x8;  // HKCU Run does not exist: skipped
  Add(L"Old.exe", FileState::kRemove).file_flags = 0x4;

  ASSERT_EQ(ReplaceFiles(&worker_, 300), 0);
  std::wstring value;
  EXPECT_EQ(run.QueryString(L"Tray.exe", &value), 0u);
  EXPECT_EQ(value, kBin + L"Tray.exe");
  // The removed record's Run value is deleted.
  EXPECT_NE(run.QueryString(L"Old.exe", &value), 0u);
  platform::RegKey user_run;
  // The user Run key is never created by the pass.
  EXPECT_NE(user_run.Open(platform::kHkeyCurrentUser, kRunKey, platform::kKeyRead), 0u);
}

}  // namespace
}  // namespace engine
