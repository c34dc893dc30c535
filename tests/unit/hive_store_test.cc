/*
 * Tests the hive store at two levels: HiveTree, the in-memory key tree with its byte format, and
 * the file-backed hive that the simulated library serves to HiveAccess. Key paths match regardless
 * of case and tolerate extra backslashes. Names keep their first spelling, and the serialized form
 * must parse back to the same bytes. The file tests check that objects share one store, so a write
 * or delete by one is seen at once by another. They also check that an unreadable file, an unknown
 * root or a held store mutex fails without touching the file.
 */
#include "hive/hive_store.h"

#include <gtest/gtest.h>

#include <string>

#include "hive/hive_access.h"
#include "hive/sim_hive_library.h"
#include "platform/errors.h"
#include "platform/posix/sim_machine.h"

namespace hive {
namespace {

using platform::kHkeyCurrentUser;
using platform::kHkeyLocalMachine;
using platform::kKeyRead;

// Creating an existing key in another case returns false. Deleting a key removes its whole
// subtree, but not a sibling whose name merely begins the same, and the root cannot be deleted.
TEST(HiveTreeTest, KeysNestAndDeleteWithEverythingBelow) {
  HiveTree tree;
  // The empty path names the root, which exists in a new tree.
  EXPECT_TRUE(tree.HasKey(L""));
  EXPECT_TRUE(tree.CreateKey(L"FileMap\\Kernel\\drivers"));
  EXPECT_FALSE(tree.CreateKey(L"filemap\\KERNEL"));
  EXPECT_TRUE(tree.CreateKey(L"FileMap\\Kernel x"));  // sorts between Kernel and Kernel\...
  // Leading, doubled and trailing separators are ignored and case is folded.
  EXPECT_TRUE(tree.HasKey(L"\\FileMap\\\\kernel\\"));
  ASSERT_EQ(tree.SetValue(L"FileMap\\Kernel\\drivers", L"a.sys", kHiveString, "x"), 0u);
  EXPECT_EQ(tree.DeleteKey(L"FileMap\\Kernel"), 0u);
  EXPECT_FALSE(tree.HasKey(L"FileMap\\Kernel"));
  EXPECT_FALSE(tree.HasKey(L"FileMap\\Kernel\\drivers"));
  EXPECT_TRUE(tree.HasKey(L"FileMap\\Kernel x"));
  EXPECT_EQ(tree.DeleteKey(L"FileMap\\Kernel"), platform::kErrorFileNotFound);
  EXPECT_EQ(tree.DeleteKey(L""), platform::kErrorAccessDenied);
  uint32_t type = 0;
  std::string data;
  // A value under a deleted key reports key-deleted rather than not-found.
  EXPECT_EQ(tree.QueryValue(L"FileMap\\Kernel\\drivers", L"a.sys", &type, &data), kErrorKeyDeleted);
}

TEST(HiveTreeTest, RoundTripsThroughItsFileFormat) {
  HiveTree tree;
  tree.CreateKey(L"UI");
  tree.CreateKey(L"Empty\\Key");
  ASSERT_EQ(tree.SetValue(L"UI", L"Language", kHiveDword, std::string("\x04\x08\0\0", 4)), 0u);
  ASSERT_EQ(tree.SetValue(L"UI", L"Skin", kHiveString, std::string("b\0\0\0", 4)), 0u);
  ASSERT_EQ(tree.SetValue(L"ui", L"SKIN", kHiveString, "new"), 0u);  // keeps its first spelling
  // Serialization must be deterministic: re-serializing the parsed copy gives identical bytes.
  const std::string bytes = tree.Serialize();

  HiveTree copy;
  ASSERT_TRUE(copy.Parse(bytes));
  EXPECT_EQ(copy.Serialize(), bytes);
  EXPECT_TRUE(copy.HasKey(L"empty\\key"));
  uint32_t type = 0;
  std::string data;
  ASSERT_EQ(copy.QueryValue(L"UI", L"skin", &type, &data), 0u);
  EXPECT_EQ(type, kHiveString);
  EXPECT_EQ(data, "new");
  // The stored name is the first spelling; a later write in another case replaces only the data.
  EXPECT_NE(bytes.find("Skin"), std::string::npos);
  EXPECT_EQ(bytes.find("SKIN"), std::string::npos);

  // Every cut of the file, and a length that runs past its end, is refused.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    // Parse rejects every proper prefix, so a truncated file is never taken for a smaller valid
    // tree.
    EXPECT_FALSE(copy.Parse(bytes.substr(0, cut))) << cut;
  }
  std::string bad = bytes;
  bad[12] = '\x7F';  // the first key's path length
  EXPECT_FALSE(copy.Parse(bad));
  // Trailing bytes after the last record are refused as well.
  EXPECT_FALSE(copy.Parse(bytes + "x"));
  // Empty input parses as an empty tree, unlike any cut of a non-empty file.
  EXPECT_TRUE(copy.Parse(""));
}

class FileHiveTest : public ::testing::Test {
 protected:
  // Installs the file-backed library on the simulated machine so HiveAccess works on real store
  // files.
  void SetUp() override { AddSimHiveLibrary(&machine_); }
  platform::sim::Machine machine_;
  // File that holds the local-machine root; the current-user root has its own file under the
  // user's folder.
  const std::wstring machine_file_ =
      std::wstring(kSimAllUsersAppData) + L"\\MorVanta\\Hive\\LocalMachine.hive";
};

// A value written by one HiveAccess is read by another after the first is gone, so it reached the
// file. The type check still applies, and a DWORD read as a string fails.
TEST_F(FileHiveTest, ValuesReadBackAsWrittenByAnotherObject) {
  {
    HiveAccess writer;
    ASSERT_EQ(writer.CreateKey(kHkeyLocalMachine, L"UI"), 0u);
    ASSERT_EQ(writer.SetDword(L"Language", 0x804), 0u);
    ASSERT_EQ(writer.CreateKey(kHkeyCurrentUser, L"FileMap\\Kernel"), 0u);
    ASSERT_EQ(writer.SetString(L"a.dll", L"a_1.dll"), 0u);
  }
  EXPECT_TRUE(machine_.Exists(machine_file_));
  EXPECT_TRUE(
      machine_.Exists(std::wstring(kSimUserAppData) + L"\\MorVanta\\Hive\\CurrentUser.hive"));

  HiveAccess reader;
  uint32_t language = 0;
  ASSERT_EQ(reader.OpenKey(kHkeyLocalMachine, L"ui", kKeyRead), 0u);
  ASSERT_EQ(reader.QueryLanguage(&language), 0u);
  EXPECT_EQ(language, 0x804u);
  std::wstring value;
  EXPECT_EQ(reader.QueryString(L"Language", &value), kErrorInvalidData);
  // Roots are apart.
  EXPECT_EQ(reader.OpenKey(kHkeyLocalMachine, L"FileMap\\Kernel", kKeyRead),
            platform::kErrorFileNotFound);
  ASSERT_EQ(reader.OpenKey(kHkeyCurrentUser, L"FileMap\\Kernel", kKeyRead), 0u);
  ASSERT_EQ(reader.QueryString(L"A.DLL", &value), 0u);
  EXPECT_EQ(value, L"a_1.dll");
}

// Two objects share one store, and a delete through one is visible at once to the other. A key
// deleted under another object's open handle makes that object's writes fail with key-deleted, and
// DeleteKey closes the deleting object's own handle.
TEST_F(FileHiveTest, DeletesTakeEffectAtOnceForEveryObject) {
  HiveAccess first;
  HiveAccess second;
  ASSERT_EQ(first.CreateKey(kHkeyLocalMachine, L"FileMap\\Kernel\\bin"), 0u);
  ASSERT_EQ(first.SetString(L"a.dll", L"a_1.dll"), 0u);
  ASSERT_EQ(second.OpenKey(kHkeyLocalMachine, L"FileMap\\Kernel\\bin", kKeyRead), 0u);
  ASSERT_EQ(first.DeleteValue(L"a.dll"), 0u);
  std::wstring value;
  EXPECT_EQ(second.QueryString(L"a.dll", &value), platform::kErrorFileNotFound);
  EXPECT_EQ(first.DeleteValue(L"a.dll"), platform::kErrorFileNotFound);

  ASSERT_EQ(first.CreateKey(kHkeyLocalMachine, L"FileMap"), 0u);
  ASSERT_EQ(first.DeleteKey(), 0u);
  EXPECT_EQ(second.SetString(L"b.dll", L"b_1.dll"), kErrorKeyDeleted);
  EXPECT_EQ(second.OpenKey(kHkeyLocalMachine, L"FileMap\\Kernel", kKeyRead),
            platform::kErrorFileNotFound);
  EXPECT_EQ(first.DeleteKey(), platform::kErrorInvalidHandle);  // deleting closed it
}

// A file that does not parse yields the bad-database error and stays byte for byte as it was, not
// overwritten with an empty tree. The failed CreateKey leaves no key open.
TEST_F(FileHiveTest, AnUnreadableStoreIsLeftAlone) {
  machine_.PutFile(machine_file_, "not a hive");
  HiveAccess access;
  EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L"UI"), kErrorBadDatabase);
  EXPECT_EQ(machine_.FileText(machine_file_), "not a hive");
  EXPECT_EQ(access.SetDword(L"Language", 1), platform::kErrorInvalidHandle);      // no key open
  EXPECT_EQ(access.CreateKey(0x80000005, L"UI"), platform::kErrorInvalidHandle);  // no such root
}

// The store is guarded by a named mutex; when it is held elsewhere, the call gives up with the
// timeout code instead of blocking.
TEST_F(FileHiveTest, ABusyStoreTimesOut) {
  machine_.mutexes_held_elsewhere.insert(L"QuillbaseHiveStore");
  HiveAccess access;
  EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L"UI"), kErrorTimeout);
}

// Each folder export fills a caller buffer of kHiveFolderBufferChars and returns nonzero on
// success; the hive folders end with a separator, the app-data folders do not.
TEST_F(FileHiveTest, FolderExports) {
  platform::sim::FakeLibrary& library = machine_.libraries[L"quillbase.dll"];
  struct Case {
    const char* name;
    std::wstring folder;
  };
  for (const Case& c :
       {Case{"GetUserHiveFolder", std::wstring(kSimUserAppData) + L"\\MorVanta\\Hive\\"},
        Case{"GetAllUserHiveFolder", std::wstring(kSimAllUsersAppData) + L"\\MorVanta\\Hive\\"},
        Case{"GetUserAppData", kSimUserAppData}, Case{"GetAllUserAppData", kSimAllUsersAppData}}) {
    // at throws if the library lacks the export, so the test fails instead of calling a null
    // function.
    auto function = reinterpret_cast<HiveFolderFunction>(library.exports.at(c.name));
    wchar_t buffer[kHiveFolderBufferChars] = {};
    ASSERT_NE(function(buffer), 0) << c.name;
    EXPECT_EQ(std::wstring(buffer), c.folder) << c.name;
  }
}

}  // namespace
}  // namespace hive
