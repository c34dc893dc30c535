/*
 * Checks that BackupUserData copies the items named in the setup file's BackupFile section into an
 * update store under the install folder, and that RestoreUserData puts them back. Each key
 * (CurrentUserHive, AllUsersHive, CurrentUserData, AllUsersData) gets its own subfolder in the
 * store. The fixture fills a simulated machine with files, calls one function, then inspects the
 * machine's file tree. Restore also copies the carried pack into the store, but only listed items
 * return to their places.
 */
#include "integration/user_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/text.h"
#include "hive/sim_hive_library.h"
#include "integration_test_util.h"

namespace integration {
namespace {

using testing::IntegrationTest;
using testing::kWorkFolder;

constexpr wchar_t kInstall[] = L"C:\\Program Files\\Morvanta";
// The trailing backslash lets the tests append relative names directly.
constexpr wchar_t kStore[] = L"C:\\Program Files\\Morvanta\\ZrUpdatePack\\";

class UserDataTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    // These map two special-folder ids to the user and shared app-data roots that the listed items
    // are resolved against.
    machine_.special_folders[0x1A] = L"C:\\Users\\me\\AppData";
    machine_.special_folders[0x23] = L"C:\\All\\AppData";
    setup_file_.SetValue(L"BackupFile", L"CurrentUserHive", L"user.hiv");
    // An empty list is expected to still produce an empty folder in the store.
    setup_file_.SetValue(L"BackupFile", L"AllUsersHive", L"");
    // The last entry climbs two levels with "..", and the backup is expected not to copy it.
    setup_file_.SetValue(L"BackupFile", L"CurrentUserData",
                         L"Quarantine, Rules\\mine.rul,..\\..\\boot.ini");
    setup_file_.SetValue(L"BackupFile", L"AllUsersData", L"shared.cfg");
  }

  // The hive folder is built from hive::kSimUserAppData rather than the special-folder map.
  const std::wstring user_hive_ = std::wstring(hive::kSimUserAppData) + L"\\MorVanta\\Hive\\";
  config::CIniReader setup_file_;
};

TEST_F(UserDataTest, BackupCopiesEveryListedItemIntoTheStore) {
  machine_.PutFile(user_hive_ + L"user.hiv", "hive");
  machine_.PutFile(L"C:\\Users\\me\\AppData\\MorVanta\\Quarantine\\a\\1.vir", "q1");
  machine_.PutFile(L"C:\\Users\\me\\AppData\\MorVanta\\Rules\\mine.rul", "rule");
  machine_.PutFile(L"C:\\Users\\me\\AppData\\MorVanta\\Rules\\other.rul", "other");
  // Planted so the test can show the "..\..\boot.ini" entry reaches nothing outside the store.
  machine_.PutFile(L"C:\\boot.ini", "boot");
  machine_.PutFile(L"C:\\All\\AppData\\MorVanta\\shared.cfg", "shared");
  // A junction back up the tree would copy without end.
  ASSERT_EQ(symlink(machine_.HostPath(L"C:\\Users\\me\\AppData").c_str(),
                    machine_.HostPath(L"C:\\Users\\me\\AppData\\MorVanta\\Quarantine\\up").c_str()),
            0);
  BackupUserData(setup_file_, kInstall);
  const std::wstring store = kStore;
  EXPECT_EQ(machine_.FileText(store + L"CurrentUserHive\\user.hiv"), "hive");
  EXPECT_TRUE(machine_.Exists(store + L"AllUsersHive"));  // empty list: the empty folder
  EXPECT_EQ(machine_.FileText(store + L"CurrentUserData\\Quarantine\\a\\1.vir"), "q1");
  // The link is not reproduced in the store.
  EXPECT_FALSE(machine_.Exists(store + L"CurrentUserData\\Quarantine\\up"));
  EXPECT_EQ(machine_.FileText(store + L"CurrentUserData\\Rules\\mine.rul"), "rule");
  // Only the named file inside Rules is copied, not its siblings.
  EXPECT_FALSE(machine_.Exists(store + L"CurrentUserData\\Rules\\other.rul"));
  EXPECT_FALSE(machine_.Exists(L"C:\\Program Files\\Morvanta\\ZrUpdatePack\\boot.ini"));
  EXPECT_FALSE(machine_.Exists(L"C:\\Program Files\\boot.ini"));
  EXPECT_EQ(machine_.FileText(store + L"AllUsersData\\shared.cfg"), "shared");
  // The expected set entries are in lower case; only the store root and the AllUsersHive folder
  // are checked.
  for (const wchar_t* folder : {L"c:\\program files\\morvanta\\zrupdatepack",
                                L"c:\\program files\\morvanta\\zrupdatepack\\allusershive"}) {
    EXPECT_EQ(machine_.folders_open_to_all.count(folder), 1u) << base::WideToUtf8(folder);
  }
}

TEST_F(UserDataTest, RestorePutsTheCarriedSettingsInPlace) {
  const std::wstring pack = std::wstring(kWorkFolder) + L"ZrUpdatePack\\";
  machine_.PutFile(pack + L"CurrentUserHive\\user.hiv", "carried hive");
  machine_.PutFile(pack + L"CurrentUserData\\Rules\\mine.rul", "carried rule");
  machine_.PutFile(pack + L"CurrentUserData\\Rules\\new.rul", "carried new");
  machine_.PutFile(pack + L"AllUsersData\\shared.cfg", "carried shared");
  // This file is in no list, yet it is expected in the store.
  machine_.PutFile(pack + L"lang\\2052.ini", "lang");
  // Files already in place are expected to be overwritten by the carried copies.
  machine_.PutFile(L"C:\\Users\\me\\AppData\\MorVanta\\Rules\\mine.rul", "default rule");
  machine_.PutFile(user_hive_ + L"user.hiv", "fresh hive");

  RestoreUserData(setup_file_, kWorkFolder, kInstall);
  EXPECT_EQ(machine_.FileText(std::wstring(kStore) + L"lang\\2052.ini"), "lang");
  EXPECT_EQ(machine_.FileText(user_hive_ + L"user.hiv"), "carried hive");
  EXPECT_EQ(machine_.FileText(L"C:\\Users\\me\\AppData\\MorVanta\\Rules\\mine.rul"), "carried rule");
  // Items in the pack are restored only if they are named in the setup file.
  EXPECT_FALSE(machine_.Exists(L"C:\\Users\\me\\AppData\\MorVanta\\Rules\\new.rul"));  // not listed
  EXPECT_EQ(machine_.FileText(L"C:\\All\\AppData\\MorVanta\\shared.cfg"), "carried shared");
}

}  // namespace
}  // namespace integration
