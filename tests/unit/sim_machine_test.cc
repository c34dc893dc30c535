/*
 * Checks the test machine that the platform layer runs on in tests. It covers how Windows paths
 * map to host paths below the machine's root, and how files, attributes, locks, sharing modes,
 * delayed moves, registry keys, message boxes, mutexes, atoms, the clock and system facts behave.
 * A Machine becomes current when built and makes the previous one current again when destroyed.
 * Platform calls such as ReadWholeFile or RegKey::Open therefore act on it. Its public fields,
 * such as locked_files, pending_moves, is_admin and version, let a test set up or inspect its
 * state.
 */
#include "platform/posix/sim_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace platform {
namespace {

using sim::Machine;

// Every test runs on a fresh machine of its own.
class SimMachineTest : public ::testing::Test {
 protected:
  Machine machine_;
};

TEST_F(SimMachineTest, HostPathMapsDrivesAndMatchesExistingNamesWithoutCase) {
  machine_.PutFile(L"C:\\Program Files\\Morvanta\\App.exe", "x");
  machine_.PutFile(L"C:\\\u00c4rger\\f", "x");  // a Latin-1 capital folds too
  struct Case {
    std::wstring path;
    bool under_root;
    std::string expected;
  } cases[] = {
      {L"c:\\PROGRAM FILES\\morvanta\\app.EXE", true, "/c/Program Files/Morvanta/App.exe"},
      {L"C:\\program files\\MORVANTA\\New Dir\\x.txt", true,
       "/c/Program Files/Morvanta/New Dir/x.txt"},
      {L"C:/Windows/SYSTEM32/", true, "/c/windows/system32"},
      {L"C:\\.\\windows\\..\\..\\..\\setup", true, "/c/setup"},
      {L"\\\\?\\C:\\WINDOWS\\Temp", true, "/c/windows/temp"},
      {L"C:\\\u00e4RGER\\F", true, "/c/\u00c4rger/f"},
      {L"d:\\Data", true, "/d/Data"},
      {L"C:", true, "/c"},
      {L"out\\bundle\\Setup.exe", false, "out/bundle/Setup.exe"},
      {L"/tmp/x\\y", false, "/tmp/x/y"},
  };
  for (const Case& c : cases) {
    std::string expected = c.under_root ? machine_.root() + c.expected : c.expected;
    EXPECT_EQ(machine_.HostPath(c.path), expected) << c.expected;
  }
}

TEST_F(SimMachineTest, FilesAreFoundWithoutCaseAndListedAsStored) {
  machine_.PutFile(L"C:\\App\\Data.bin", "payload");
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(L"c:\\APP\\data.BIN", &bytes), kErrorSuccess);
  EXPECT_EQ(bytes, "payload");
  ASSERT_EQ(WriteWholeFile(L"C:\\app\\second.txt", "2"), kErrorSuccess);
  ASSERT_EQ(MakeFolder(L"C:\\APP\\sub"), kErrorSuccess);
  // Making a folder that already exists under another case reports already exists.
  EXPECT_EQ(MakeFolder(L"c:\\app\\SUB"), kErrorAlreadyExists);

  std::vector<FindEntry> entries;
  ASSERT_EQ(ListFolder(L"C:\\app\\", &entries), kErrorSuccess);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, L"Data.bin");
  // Size 7 is the length of payload, and a new file carries only the archive attribute.
  EXPECT_EQ(entries[0].size, 7u);
  EXPECT_EQ(entries[0].attributes, kAttrArchive);
  EXPECT_EQ(entries[1].name, L"second.txt");
  // Names come back as stored, not as they were asked for.
  EXPECT_EQ(entries[2].name, L"sub");
  EXPECT_EQ(entries[2].attributes, kAttrDirectory);
  EXPECT_EQ(ListFolder(L"C:\\missing", &entries), kErrorPathNotFound);
}

TEST_F(SimMachineTest, OpenHonoursDispositions) {
  struct Case {
    const wchar_t* path;
    uint32_t access;
    uint32_t disposition;
    uint32_t expected;
    const char* content_after;  // nullptr: the file does not exist afterwards
  } cases[] = {
      {L"C:\\f.txt", kGenericWrite, kCreateNew, kErrorFileExists, "old"},
      {L"C:\\new.txt", kGenericWrite, kCreateNew, kErrorSuccess, ""},
      {L"C:\\f.txt", kGenericRead, kOpenExisting, kErrorSuccess, "old"},
      {L"C:\\none.txt", kGenericRead, kOpenExisting, kErrorFileNotFound, nullptr},
      {L"C:\\nodir\\none.txt", kGenericRead, kOpenExisting, kErrorPathNotFound, nullptr},
      {L"C:\\nodir\\none.txt", kGenericWrite, kCreateAlways, kErrorPathNotFound, nullptr},
      {L"C:\\f.txt", kGenericRead, kOpenAlways, kErrorSuccess, "old"},
      {L"C:\\new.txt", kGenericRead, kOpenAlways, kErrorSuccess, ""},
      {L"C:\\f.txt", kGenericWrite, kCreateAlways, kErrorSuccess, ""},
      {L"C:\\f.txt", kGenericWrite, kTruncateExisting, kErrorSuccess, ""},
      {L"C:\\none.txt", kGenericWrite, kTruncateExisting, kErrorFileNotFound, nullptr},
      {L"C:\\windows", kGenericRead, kOpenExisting, kErrorAccessDenied, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)) + " disposition " +
                 std::to_string(c.disposition));
    // Each case starts from f.txt holding old and no new.txt, so the cases do not depend on one
    // another.
    machine_.PutFile(L"C:\\f.txt", "old");
    (void)RemoveFile(L"C:\\new.txt");
    File file;
    EXPECT_EQ(file.Open(c.path, c.access, 0, c.disposition), c.expected);
    EXPECT_EQ(file.IsOpen(), c.expected == kErrorSuccess);
    file.Close();
    if (c.content_after == nullptr) {
      // A folder such as C:\windows may still exist; only a file at the path would break the case.
      EXPECT_FALSE(PathExists(c.path) && !IsFolder(c.path));
    } else {
      EXPECT_EQ(machine_.FileText(c.path), c.content_after);
    }
  }
}

TEST_F(SimMachineTest, FileReadsWritesAndSeeks) {
  File file;
  ASSERT_EQ(file.Open(L"C:\\data.bin", kGenericRead | kGenericWrite, 0, kCreateAlways), 0u);
  ASSERT_EQ(file.Write("abcdef", 6), 0u);
  // Six bytes are written, so reading from offset 2 gives cdef with done 4. The next read, at the
  // end, succeeds with done 0.
  ASSERT_EQ(file.SeekTo(2), 0u);
  char buffer[8] = {};
  size_t done = 0;
  ASSERT_EQ(file.Read(buffer, sizeof(buffer), &done), 0u);
  EXPECT_EQ(std::string(buffer, done), "cdef");
  ASSERT_EQ(file.Read(buffer, sizeof(buffer), &done), 0u);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(file.SeekToEnd(), 0u);
  ASSERT_EQ(file.Write("g", 1), 0u);
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  // Writing g at the end grows the file from 6 to 7 bytes.
  EXPECT_EQ(size, 7u);
  file.Close();

  File reader;
  ASSERT_EQ(reader.Open(L"C:\\data.bin", kGenericRead, kShareRead, kOpenExisting), 0u);
  EXPECT_EQ(reader.Write("x", 1), kErrorAccessDenied);  // opened for reading only
}

// A file another process holds without sharing, named in another case than on disk.
TEST_F(SimMachineTest, LockedFileRefusesOpenDeleteRenameAndCopy) {
  machine_.PutFile(L"C:\\App\\Core.dll", "core");
  machine_.PutFile(L"C:\\App\\other.dll", "other");
  // The lock is given in lower case while the calls use other cases, so locks are matched without
  // case.
  machine_.locked_files.insert(L"c:\\app\\core.dll");
  File file;
  EXPECT_EQ(file.Open(L"C:\\App\\Core.dll", kGenericRead, kShareRead, kOpenExisting),
            kErrorSharingViolation);
  EXPECT_EQ(RemoveFile(L"C:\\APP\\CORE.DLL"), kErrorSharingViolation);
  EXPECT_EQ(MoveFileTo(L"C:\\App\\Core.dll", L"C:\\App\\Core.old", 0), kErrorSharingViolation);
  EXPECT_EQ(MoveFileTo(L"C:\\App\\other.dll", L"C:\\App\\Core.dll", kMoveReplaceExisting),
            kErrorSharingViolation);
  // The lock refuses the file both as source and as target of a move or copy.
  EXPECT_EQ(CopyFileTo(L"C:\\App\\Core.dll", L"C:\\App\\copy.dll", false), kErrorSharingViolation);
  EXPECT_EQ(CopyFileTo(L"C:\\App\\other.dll", L"C:\\App\\core.dll", false), kErrorSharingViolation);
  EXPECT_EQ(machine_.FileText(L"C:\\App\\Core.dll"), "core");
  EXPECT_NE(GetAttributes(L"C:\\App\\Core.dll"), kInvalidAttributes);  // still visible

  machine_.locked_files.clear();
  EXPECT_EQ(MoveFileTo(L"C:\\App\\Core.dll", L"C:\\App\\Core.old", 0), kErrorSuccess);
}

// Handles this process holds follow the sharing rules of CreateFile, as they would on Windows.
TEST_F(SimMachineTest, OpenHandlesApplySharingModes) {
  machine_.PutFile(L"C:\\log.txt", "x");
  File writer;
  ASSERT_EQ(writer.Open(L"C:\\log.txt", kGenericWrite, kShareRead, kOpenExisting), 0u);
  File reader;
  // The reader asks only for read, which the writer shares, and it shares write itself, which the
  // writer already holds.
  EXPECT_EQ(reader.Open(L"C:\\LOG.txt", kGenericRead, kShareRead | kShareWrite, kOpenExisting),
            kErrorSuccess);
  File second_writer;
  // A second writer is refused because the first shares only read.
  EXPECT_EQ(
      second_writer.Open(L"C:\\log.txt", kGenericWrite, kShareRead | kShareWrite, kOpenExisting),
      kErrorSharingViolation);
  // An open handle also blocks deletion until both handles are closed.
  EXPECT_EQ(RemoveFile(L"C:\\log.txt"), kErrorSharingViolation);
  writer.Close();
  reader.Close();
  EXPECT_EQ(RemoveFile(L"C:\\log.txt"), kErrorSuccess);
}

TEST_F(SimMachineTest, ReadOnlyFileRefusesDeleteAndWriteUntilCleared) {
  machine_.PutFile(L"C:\\ro.txt", "keep");
  ASSERT_EQ(SetAttributes(L"C:\\ro.txt", kAttrReadOnly), kErrorSuccess);
  EXPECT_EQ(GetAttributes(L"C:\\ro.txt"), kAttrReadOnly);
  EXPECT_EQ(RemoveFile(L"C:\\ro.txt"), kErrorAccessDenied);
  EXPECT_EQ(WriteWholeFile(L"C:\\ro.txt", "new"), kErrorAccessDenied);
  EXPECT_EQ(RemoveFile(L"C:\\windows"), kErrorAccessDenied);  // a folder
  EXPECT_EQ(RemoveFile(L"C:\\none.txt"), kErrorFileNotFound);
  EXPECT_EQ(machine_.FileText(L"C:\\ro.txt"), "keep");

  ASSERT_EQ(SetAttributes(L"C:\\ro.txt", kAttrNormal), kErrorSuccess);
  EXPECT_EQ(GetAttributes(L"C:\\ro.txt"), kAttrNormal);
  EXPECT_EQ(RemoveFile(L"C:\\ro.txt"), kErrorSuccess);
}

TEST_F(SimMachineTest, AttributesFollowRenamesAndDoNotOutliveTheFile) {
  machine_.PutFile(L"C:\\App\\sub\\hidden.dat", "h");
  ASSERT_EQ(SetAttributes(L"C:\\App\\sub\\hidden.dat", kAttrHidden | kAttrSystem), 0u);
  ASSERT_EQ(SetAttributes(L"C:\\App", kAttrReadOnly), 0u);
  // A folder keeps its directory bit beside the read-only bit that was set.
  EXPECT_EQ(GetAttributes(L"C:\\App"), kAttrDirectory | kAttrReadOnly);

  // The source is named in another case than stored, and the new name keeps its own spelling.
  ASSERT_EQ(MoveFileTo(L"C:\\app\\sub\\hidden.dat", L"C:\\App\\sub\\Moved.dat", 0), 0u);
  EXPECT_EQ(GetAttributes(L"C:\\App\\sub\\moved.dat"), kAttrHidden | kAttrSystem);
  // The old path has no attributes left after the move.
  EXPECT_EQ(GetAttributes(L"C:\\App\\sub\\hidden.dat"), kInvalidAttributes);

  // A folder takes the attributes of everything below it along.
  ASSERT_EQ(MoveFileTo(L"C:\\App\\sub", L"C:\\App\\Renamed", 0), 0u);
  EXPECT_EQ(GetAttributes(L"C:\\App\\renamed\\moved.dat"), kAttrHidden | kAttrSystem);

  // A case-only rename changes the name on disk.
  ASSERT_EQ(MoveFileTo(L"C:\\App\\Renamed\\moved.dat", L"C:\\App\\Renamed\\MOVED.DAT", 0), 0u);
  std::vector<FindEntry> entries;
  ASSERT_EQ(ListFolder(L"C:\\App\\Renamed", &entries), 0u);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, L"MOVED.DAT");
  EXPECT_EQ(entries[0].attributes, kAttrHidden | kAttrSystem);

  ASSERT_EQ(SetAttributes(L"C:\\App\\Renamed\\moved.dat", kAttrNormal), 0u);
  ASSERT_EQ(RemoveFile(L"C:\\App\\Renamed\\moved.dat"), 0u);
  // Recreating the removed file gives the fresh archive attribute, not the hidden and system bits
  // of the file that was there before.
  ASSERT_EQ(WriteWholeFile(L"C:\\App\\Renamed\\moved.dat", "new"), 0u);
  EXPECT_EQ(GetAttributes(L"C:\\App\\Renamed\\moved.dat"), kAttrArchive);

  // A copy takes the attributes of its original.
  ASSERT_EQ(SetAttributes(L"C:\\App\\Renamed\\moved.dat", kAttrReadOnly), 0u);
  ASSERT_EQ(CopyFileTo(L"C:\\App\\Renamed\\moved.dat", L"C:\\copy.dat", true), 0u);
  // The copy adds archive to the original's read-only bit.
  EXPECT_EQ(GetAttributes(L"C:\\copy.dat"), kAttrReadOnly | kAttrArchive);
  // With true, the copy refuses an existing target.
  EXPECT_EQ(CopyFileTo(L"C:\\App\\Renamed\\moved.dat", L"C:\\copy.dat", true), kErrorFileExists);
}

TEST_F(SimMachineTest, MovesAndFolders) {
  machine_.PutFile(L"C:\\a.txt", "a");
  machine_.PutFile(L"C:\\b.txt", "b");
  // Without kMoveReplaceExisting, an existing target is refused.
  EXPECT_EQ(MoveFileTo(L"C:\\a.txt", L"C:\\b.txt", 0), kErrorAlreadyExists);
  EXPECT_EQ(MoveFileTo(L"C:\\missing.txt", L"C:\\c.txt", 0), kErrorFileNotFound);
  EXPECT_EQ(MoveFileTo(L"C:\\a.txt", L"C:\\nodir\\a.txt", 0), kErrorPathNotFound);
  // With it, a target named in another case is replaced.
  ASSERT_EQ(MoveFileTo(L"C:\\a.txt", L"C:\\B.TXT", kMoveReplaceExisting), kErrorSuccess);
  EXPECT_EQ(machine_.FileText(L"C:\\b.txt"), "a");
  EXPECT_FALSE(machine_.Exists(L"C:\\a.txt"));

  EXPECT_EQ(RemoveFolder(L"C:\\windows"), kErrorDirNotEmpty);
  // A missing folder reports file not found, while MakeFolder with a missing parent reports path
  // not found.
  EXPECT_EQ(RemoveFolder(L"C:\\nothing"), kErrorFileNotFound);
  ASSERT_EQ(MakeFolderAnsi("C:\\empty"), kErrorSuccess);
  EXPECT_EQ(MakeFolder(L"C:\\no\\such"), kErrorPathNotFound);
  EXPECT_EQ(RemoveFolder(L"C:\\EMPTY"), kErrorSuccess);
}

TEST_F(SimMachineTest, DelayedMovesAreRecordedAsGivenOrFailWhenInjected) {
  machine_.PutFile(L"C:\\App\\a.dll", "a");
  // A delayed move is recorded as given, even though a.dll.new does not exist.
  ASSERT_EQ(MoveFileTo(L"C:\\App\\a.dll.new", L"C:\\App\\a.dll",
                       kMoveDelayUntilReboot | kMoveReplaceExisting),
            kErrorSuccess);
  // An empty target is recorded as an empty string.
  ASSERT_EQ(MoveFileToAnsi("C:\\App\\old.dll", "", kMoveDelayUntilReboot), kErrorSuccess);
  ASSERT_EQ(machine_.pending_moves.size(), 2u);
  EXPECT_EQ(machine_.pending_moves[0].from, L"C:\\App\\a.dll.new");
  EXPECT_EQ(machine_.pending_moves[0].to, L"C:\\App\\a.dll");
  EXPECT_EQ(machine_.pending_moves[1].from, L"C:\\App\\old.dll");
  EXPECT_EQ(machine_.pending_moves[1].to, L"");
  EXPECT_EQ(machine_.FileText(L"C:\\App\\a.dll"), "a");  // nothing moves before the restart

  machine_.fail_delayed_moves = true;
  EXPECT_EQ(MoveFileTo(L"C:\\App\\a.dll", L"", kMoveDelayUntilReboot), kErrorAccessDenied);
  // An injected failure records nothing.
  EXPECT_EQ(machine_.pending_moves.size(), 2u);
}

TEST_F(SimMachineTest, RunningImageCannotBeDeletedButCanBeRenamed) {
  machine_.PutFile(machine_.module_path, "exe");
  EXPECT_EQ(RemoveFile(L"C:\\SETUP\\setup.exe"), kErrorAccessDenied);
  EXPECT_EQ(WriteWholeFile(L"C:\\setup\\setup.exe", "new"), kErrorSharingViolation);
  EXPECT_EQ(MoveFileTo(L"C:\\setup\\setup.exe", L"C:\\setup\\setup.old", 0), kErrorSuccess);
}

TEST_F(SimMachineTest, RegistryKeepsValuesAndKeysWithoutCase) {
  RegKey key;
  ASSERT_EQ(key.Create(kHkeyCurrentUser, L"Software\\Morvanta\\Setup", kKeyAllAccess), 0u);
  ASSERT_EQ(key.SetString(L"InstallPath", L"C:\\Program Files\\Morvanta"), 0u);
  ASSERT_EQ(key.SetDword(L"Version", 0x01020304), 0u);
  // An empty name sets the key's default value.
  ASSERT_EQ(key.SetString(L"", L"default"), 0u);

  RegKey reader;
  ASSERT_EQ(reader.Open(kHkeyCurrentUser, L"SOFTWARE\\morvanta\\SETUP", kKeyRead), 0u);
  std::wstring text;
  ASSERT_EQ(reader.QueryString(L"installpath", &text), 0u);
  EXPECT_EQ(text, L"C:\\Program Files\\Morvanta");
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // The default value is REG_SZ stored as UTF-16LE with its terminator: seven characters plus a
  // NUL give 16 bytes.
  ASSERT_EQ(reader.QueryRaw(L"", &type, &data), 0u);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(data,
            (std::vector<uint8_t>{'d', 0, 'e', 0, 'f', 0, 'a', 0, 'u', 0, 'l', 0, 't', 0, 0, 0}));
  uint32_t number = 0;
  ASSERT_EQ(reader.QueryDword(L"VERSION", &number), 0u);
  EXPECT_EQ(number, 0x01020304u);
  EXPECT_EQ(reader.QueryDword(L"InstallPath", &number), 13u);  // ERROR_INVALID_DATA
  EXPECT_EQ(reader.QueryString(L"Version", &text), 13u);
  EXPECT_EQ(reader.QueryString(L"Missing", &text), kErrorFileNotFound);
  EXPECT_EQ(reader.SetString(L"x", L"y"), kErrorAccessDenied);  // opened for reading

  std::vector<std::wstring> names;
  ASSERT_EQ(reader.ValueNames(&names), 0u);
  // The default value is listed under an empty name.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"InstallPath", L"Version"}));
  ASSERT_EQ(key.DeleteValue(L"version"), 0u);
  // Deleting a value twice reports not found the second time.
  EXPECT_EQ(key.DeleteValue(L"version"), kErrorFileNotFound);

  RegKey other;
  // The key is created under a parent named in lower case, yet the listing shows Another in its
  // own spelling beside Setup.
  ASSERT_EQ(other.Create(kHkeyCurrentUser, L"software\\morvanta\\Another", kKeyWrite), 0u);
  RegKey parent;
  ASSERT_EQ(parent.Open(kHkeyCurrentUser, L"Software\\Morvanta", kKeyRead), 0u);
  ASSERT_EQ(parent.SubkeyNames(&names), 0u);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Another", L"Setup"}));

  // Keys left open on a deleted tree fail instead of reaching freed nodes.
  ASSERT_EQ(DeleteKeyTree(kHkeyCurrentUser, L"SOFTWARE\\MORVANTA"), 0u);
  EXPECT_NE(reader.QueryString(L"InstallPath", &text), 0u);
  EXPECT_NE(key.SetString(L"a", L"b"), 0u);
  EXPECT_EQ(reader.Open(kHkeyCurrentUser, L"Software\\Morvanta\\Setup", kKeyRead),
            kErrorFileNotFound);
  // A second delete of the same tree reports not found.
  EXPECT_EQ(DeleteKeyTree(kHkeyCurrentUser, L"Software\\Morvanta"), kErrorFileNotFound);
  EXPECT_EQ(parent.Open(kHkeyCurrentUser, L"Software", kKeyRead), 0u);  // the parent stays
}

TEST_F(SimMachineTest, UserWithoutAdministratorRightsCannotChangeLocalMachine) {
  machine_.is_admin = false;
  RegKey key;
  // For a non-admin, any write access to the local machine hive is refused, even when mixed with
  // query access. Read access, and the current user hive, are allowed.
  EXPECT_EQ(key.Open(kHkeyLocalMachine, L"SoftWare", kKeyAllAccess), kErrorAccessDenied);
  EXPECT_EQ(key.Open(kHkeyLocalMachine, L"Software", kKeyQueryValue | kKeySetValue),
            kErrorAccessDenied);
  EXPECT_EQ(key.Create(kHkeyLocalMachine, L"Software\\Morvanta", kKeyRead), kErrorAccessDenied);
  EXPECT_EQ(key.Open(kHkeyLocalMachine, L"Software", kKeyRead), kErrorSuccess);
  EXPECT_EQ(key.Create(kHkeyCurrentUser, L"Software\\Morvanta", kKeyAllAccess), kErrorSuccess);

  machine_.is_admin = true;
  // Turning is_admin back on grants the same access through the same key object.
  EXPECT_EQ(key.Open(kHkeyLocalMachine, L"SoftWare", kKeyAllAccess), kErrorSuccess);
}

TEST_F(SimMachineTest, MessageBoxesAnswerFromTheScript) {
  machine_.message_box_answers = {kIdYes, kIdNo};
  // Answers are taken from message_box_answers in order.
  EXPECT_EQ(ShowMessageBox(L"first", L"Setup", kMbYesNo), kIdYes);
  EXPECT_EQ(ShowMessageBox(L"second", L"", kMbYesNo | kMbIconQuestion), kIdNo);
  // Once the list is used up, an OK box answers kIdOk.
  EXPECT_EQ(ShowMessageBox(L"third", L"", kMbOk), kIdOk);
  // Every box is recorded with its text, caption and flags.
  ASSERT_EQ(machine_.message_boxes.size(), 3u);
  EXPECT_EQ(machine_.message_boxes[1].text, L"second");
  EXPECT_EQ(machine_.message_boxes[1].flags, kMbYesNo | kMbIconQuestion);
  EXPECT_EQ(machine_.message_boxes[0].caption, L"Setup");
}

TEST_F(SimMachineTest, MutexHeldElsewhereOrByAnotherObjectTimesOut) {
  // Names held elsewhere are stored in lower case. Creation still succeeds; only waiting times
  // out.
  machine_.mutexes_held_elsewhere.insert(L"morvantasetup");
  NamedMutex blocked;
  ASSERT_TRUE(blocked.Create(L"MorvantaSetup", true));
  EXPECT_EQ(blocked.Wait(0), kWaitTimeout);

  NamedMutex first;
  ASSERT_TRUE(first.Create(L"Other", false));
  EXPECT_EQ(first.Wait(0), kWaitObject0);
  EXPECT_EQ(first.Wait(0), kWaitObject0);  // ownership is recursive
  // mutexes_held records owned names in lower case.
  EXPECT_EQ(machine_.mutexes_held.count(L"other"), 1u);
  NamedMutex second;
  ASSERT_TRUE(second.Create(L"OTHER", true));  // not owned: the name is taken
  EXPECT_EQ(second.Wait(0), kWaitTimeout);
  // Releasing and closing frees the name for the second object.
  first.ReleaseAndClose();
  EXPECT_EQ(machine_.mutexes_held.count(L"other"), 0u);
  EXPECT_EQ(second.Wait(0), kWaitObject0);
}

TEST_F(SimMachineTest, AtomsIgnoreCaseAndAreNumberedFromC000) {
  EXPECT_EQ(GlobalFindAtomName(L"PendingRestart"), 0);
  uint16_t atom = GlobalAddAtomName(L"PendingRestart");
  EXPECT_EQ(atom, 0xC000);
  // Adding the name again in another case returns the same atom, not a new one.
  EXPECT_EQ(GlobalAddAtomName(L"PENDINGRESTART"), atom);
  EXPECT_EQ(GlobalAddAtomName(L"Another"), 0xC001);
  EXPECT_EQ(GlobalFindAtomName(L"pendingrestart"), atom);
  // After deletion the name is unknown again.
  GlobalDeleteAtomName(atom);
  EXPECT_EQ(GlobalFindAtomName(L"PendingRestart"), 0);
}

TEST_F(SimMachineTest, SystemFactsComeFromTheMachine) {
  machine_.clock = LocalTime{2008, 2, 29, 23, 59, 59, 500};
  // Sleeping moves the machine clock and adds to slept_ms. One second from the last second of a
  // leap-year February carries the date into the next month.
  SleepMs(1000);
  LocalTime now = GetLocalTime();
  EXPECT_EQ(now.year, 2008);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.milliseconds, 500);
  EXPECT_EQ(machine_.slept_ms, 1000u);

  // Characters the single-byte code page lacks become a question mark, while é keeps its single
  // byte in both directions.
  EXPECT_EQ(WideToAnsi(L"A\u00e9\u20ac"), "A\xE9?");
  EXPECT_EQ(AnsiToWide("A\xE9"), L"A\u00e9");
  // Known codes give the system message with its CRLF, and unknown codes give an empty string.
  EXPECT_EQ(SystemErrorText(2), "The system cannot find the file specified.\r\n");
  EXPECT_EQ(SystemErrorText(123456), "");

  // The default version belongs to the NT family.
  EXPECT_TRUE(IsNtFamily());
  machine_.version = OsVersion{4, 10, 2222, kPlatformWin32Windows};
  EXPECT_FALSE(IsNtFamily());

  machine_.environment[L"SETUP_EXIT_PAUSE_MS"] = L"250";
  // Environment names are matched without case, and an unset one reads as empty.
  EXPECT_EQ(GetEnvironment(L"setup_exit_pause_ms"), L"250");
  EXPECT_EQ(GetEnvironment(L"SIM_MACHINE_TEST_SURELY_UNSET"), L"");
}

// Each Machine has its own root folder and file tree. The inner one sees none of the outer's files
// but has its own C:\windows\system32, and when destroyed it makes the outer current again and
// deletes its root.
TEST(SimMachineNestingTest, InnerMachineRestoresTheOuterOneAndRemovesItsRoot) {
  Machine outer;
  outer.PutFile(L"C:\\outer.txt", "o");
  std::string inner_root;
  {
    Machine inner;
    inner_root = inner.root();
    EXPECT_EQ(&Machine::Current(), &inner);
    EXPECT_NE(inner.root(), outer.root());
    EXPECT_FALSE(PathExists(L"C:\\outer.txt"));
    EXPECT_TRUE(IsFolder(L"C:\\windows\\system32"));
    ASSERT_EQ(access(inner_root.c_str(), F_OK), 0);
  }
  EXPECT_EQ(&Machine::Current(), &outer);
  EXPECT_NE(access(inner_root.c_str(), F_OK), 0);
  EXPECT_TRUE(PathExists(L"C:\\outer.txt"));
}

// Without a machine of its own the process uses the default one, whose host paths reach
// the host's files unchanged: the package tool works this way.
TEST(SimMachineDefaultTest, HostPathsReachTheHostFiles) {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used when set and not empty, otherwise /tmp. mkdtemp fills in the XXXXXX in place,
  // which is why the buffer must be writable.
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/sim-host-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  ASSERT_NE(mkdtemp(buffer.data()), nullptr);
  std::string folder = buffer.data();
  std::wstring wide_folder(folder.begin(), folder.end());

  // A host path joined with a backslash reaches the host file folder/out.bin.
  ASSERT_EQ(WriteWholeFile(wide_folder + L"\\out.bin", "bytes"), kErrorSuccess);
  FILE* host = std::fopen((folder + "/out.bin").c_str(), "rb");
  ASSERT_NE(host, nullptr);
  char read_back[8] = {};
  size_t n = std::fread(read_back, 1, sizeof(read_back), host);
  std::fclose(host);
  EXPECT_EQ(std::string(read_back, n), "bytes");
  // Mixed separators reach the same file.
  ASSERT_EQ(RemoveFile(wide_folder + L"/out.bin"), kErrorSuccess);
  ASSERT_EQ(RemoveFolder(wide_folder), kErrorSuccess);
}

}  // namespace
}  // namespace platform
