/*
 * Checks how install locations are chosen and recorded on a simulated machine, from default
 * install and backup paths through data folders, shell folders, the UI language, exported settings
 * and helper libraries to removing an installed product. Each test runs on the integration fixture
 * with the product key deleted first. It then arranges registry values, special folders, drives,
 * files or loaded libraries on machine_, and checks what the function under test returns or leaves
 * behind.
 */
#include "integration/install_locations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "hive/hive_access.h"
#include "hive/sim_hive_library.h"
#include "integration_test_util.h"
#include "platform/drives.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace integration {
namespace {

using testing::IntegrationTest;
using testing::kWorkFolder;

// The simulated shell answers a folder request from machine_.special_folders under these keys, so
// setting an entry makes the shell report that folder.
constexpr int kCsidlProgramFiles = 0x26;
constexpr int kCsidlAppData = 0x1A;
constexpr int kCsidlCommonAppData = 0x23;

// Fixture shared by the plain and parameterised tests; setup_file_ holds the setup file's
// settings, such as [Main] InstallFolder and InstallLevel, that some functions read.
class InstallLocationsTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    // The engine's fixture records an install path; these tests start without one.
    ASSERT_EQ(platform::DeleteKeyTree(platform::kHkeyLocalMachine, kProductKey), 0u);
  }

  // Creates the key if it is absent and writes a string value. An ASSERT inside a void helper only
  // returns from the helper, so a failure is reported but the calling test goes on.
  void SetValue(platform::RootKey root, const std::wstring& key, const std::wstring& name,
                const std::wstring& value) {
    platform::RegKey opened;
    ASSERT_EQ(opened.Create(root, key, platform::kKeyAllAccess), 0u);
    ASSERT_EQ(opened.SetString(name, value), 0u);
  }

  std::wstring ProductValue(const std::wstring& name) {
    platform::RegKey key;
    std::wstring value;
    if (key.Open(platform::kHkeyLocalMachine, kProductKey, platform::kKeyRead) != 0 ||
        key.QueryString(name, &value) != 0) {
      return L"<none>";
    }
    return value;
  }

  config::CIniReader setup_file_;
};

// One row of DefaultInstallPathTest; each null source is left unset, so the rows show which source
// wins when several are present.
struct InstallPathCase {
  const char* what;
  const wchar_t* recorded;         // InstallPath, or null
  const wchar_t* shell_folder;     // the shell's Program Files, or null
  const wchar_t* registry_folder;  // ProgramFilesDir, or null
  const wchar_t* folder_name;      // [Main] InstallFolder, or null
  const wchar_t* expected;
};

// Lets gtest name a failing row by its what text instead of printing the structure's bytes.
void PrintTo(const InstallPathCase& c, std::ostream* os) { *os << c.what; }

class DefaultInstallPathTest : public InstallLocationsTest,
                               public ::testing::WithParamInterface<InstallPathCase> {};

TEST_P(DefaultInstallPathTest, Chooses) {
  const InstallPathCase& c = GetParam();
  if (c.recorded != nullptr)
    SetValue(platform::kHkeyLocalMachine, kProductKey, L"InstallPath", c.recorded);
  if (c.shell_folder != nullptr) machine_.special_folders[kCsidlProgramFiles] = c.shell_folder;
  if (c.registry_folder != nullptr) {
    SetValue(platform::kHkeyLocalMachine, L"Software\\Microsoft\\Windows\\CurrentVersion",
             L"ProgramFilesDir", c.registry_folder);
  }
  // Only the registry row sets InstallFolder; there it takes the place of the folder name the
  // other rows end with.
  if (c.folder_name != nullptr) setup_file_.SetValue(L"Main", L"InstallFolder", c.folder_name);
  EXPECT_EQ(GetDefaultInstallPath(setup_file_), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DefaultInstallPathTest,
    ::testing::Values(InstallPathCase{"recorded", L"E:\\Tools\\ZR", L"C:\\Programs", nullptr,
                                      nullptr, L"E:\\Tools\\ZR"},
                      InstallPathCase{"empty record: the shell", L"", L"C:\\Programs", L"D:\\Apps",
                                      nullptr, L"C:\\Programs\\Morvanta"},
                      InstallPathCase{"the registry", nullptr, nullptr, L"D:\\Apps\\", L"ZR2008",
                                      L"D:\\Apps\\ZR2008"},
                      InstallPathCase{"neither: C:\\Program Files", nullptr, nullptr, nullptr,
                                      nullptr, L"C:\\Program Files\\Morvanta"}));

// One row of DefaultBackupPathTest; the drives are added beside the machine's C drive, and kinds
// overrides the type of the letters it lists.
struct BackupCase {
  const char* what;
  std::wstring drives;  // letters of extra drives
  std::map<wchar_t, uint32_t> kinds;
  const wchar_t* expected;
};

void PrintTo(const BackupCase& c, std::ostream* os) { *os << c.what; }

class DefaultBackupPathTest : public InstallLocationsTest,
                              public ::testing::WithParamInterface<BackupCase> {};

// The rows show that the fixed drive with the highest letter wins. C and D both fixed give
// D:\ZR-Back.vir. A CD-ROM D leaves C. A removable A beside fixed C and E gives E. A remote C
// gives D.
TEST_P(DefaultBackupPathTest, ChoosesAFixedDrive) {
  const BackupCase& c = GetParam();
  for (wchar_t letter : c.drives) machine_.AddDrive(letter);
  // Replaces the whole type map; in these rows a letter missing from kinds behaves as a fixed
  // drive.
  machine_.drive_types = c.kinds;
  EXPECT_EQ(GetDefaultBackupPath(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, DefaultBackupPathTest,
    ::testing::Values(BackupCase{"one fixed drive", L"", {}, L"C:\\ZR-Back.vir"},
                      BackupCase{"a second fixed drive", L"D", {}, L"D:\\ZR-Back.vir"},
                      BackupCase{"the second drive is a CD-ROM",
                                 L"D",
                                 {{L'D', platform::kDriveCdRom}},
                                 L"C:\\ZR-Back.vir"},
                      BackupCase{"a removable drive comes first",
                                 L"AE",
                                 {{L'A', platform::kDriveRemovable}},
                                 L"E:\\ZR-Back.vir"},
                      BackupCase{"system drive not fixed",
                                 L"D",
                                 {{L'C', platform::kDriveRemote}},
                                 L"D:\\ZR-Back.vir"}));

// A saved backup path takes precedence over the drive choice made just before. InstallLevel is
// stored as a DWORD parsed from the setup file's string 7. SavePackRecord with no path records the
// running setup program, which on this machine is C:\setup\setup.exe. A second call overwrites it
// in the Pack_ value named after the product.
TEST_F(InstallLocationsTest, RecordsPathsLevelAndPackage) {
  EXPECT_EQ(GetDefaultBackupPath(), L"C:\\ZR-Back.vir");
  EXPECT_TRUE(SaveBackupPath(L"D:\\Keep\\ZR-Back.vir"));
  EXPECT_EQ(GetDefaultBackupPath(), L"D:\\Keep\\ZR-Back.vir");
  EXPECT_TRUE(SaveInstallPath(L"D:\\Morvanta"));
  EXPECT_EQ(ProductValue(L"InstallPath"), L"D:\\Morvanta");

  setup_file_.SetValue(L"Main", L"InstallLevel", L"7");
  EXPECT_TRUE(SaveInstallLevel(setup_file_));
  platform::RegKey key;
  uint32_t level = 0;
  ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, kProductKey, platform::kKeyRead), 0u);
  ASSERT_EQ(key.QueryDword(L"InstallLevel", &level), 0u);
  EXPECT_EQ(level, 7u);

  std::wstring pack;
  // No Pack_ value exists yet, so the lookup fails before anything is saved.
  EXPECT_FALSE(GetPackRecord(L"zr2008_mul", &pack));
  EXPECT_TRUE(SavePackRecord(L"zr2008_mul"));  // the running setup bundle
  ASSERT_TRUE(GetPackRecord(L"zr2008_mul", &pack));
  EXPECT_EQ(pack, L"C:\\setup\\setup.exe");
  EXPECT_TRUE(SavePackRecord(L"zr2008_mul", L"D:\\ZrInstall.exe"));
  EXPECT_EQ(ProductValue(L"Pack_zr2008_mul"), L"D:\\ZrInstall.exe");
}

TEST_F(InstallLocationsTest, DataFoldersFromTheShellOrTheRegistry) {
  EXPECT_EQ(GetDataFolders().user, L"");
  SetValue(platform::kHkeyCurrentUser,
           L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
           L"AppData", L"C:\\Profile\\AppData");
  SetValue(platform::kHkeyLocalMachine,
           L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
           L"Common AppData", L"C:\\Common\\");
  UserFolders folders = GetDataFolders();
  EXPECT_EQ(folders.user, L"C:\\Profile\\AppData\\MorVanta\\");
  EXPECT_EQ(folders.all_users, L"C:\\Common\\MorVanta\\");
  machine_.special_folders[kCsidlAppData] = L"C:\\Users\\me\\AppData";
  machine_.special_folders[kCsidlCommonAppData] = L"C:\\All\\AppData";
  folders = GetDataFolders();
  EXPECT_EQ(folders.user, L"C:\\Users\\me\\AppData\\MorVanta\\");
  EXPECT_EQ(folders.all_users, L"C:\\All\\AppData\\MorVanta\\");

  // Hive folders come from the hive library, so clearing machine_.libraries leaves the user hive
  // folder empty rather than falling back to the data folders found above.
  EXPECT_EQ(GetHiveFolders().user, std::wstring(hive::kSimUserAppData) + L"\\MorVanta\\Hive\\");
  machine_.libraries.clear();
  EXPECT_EQ(GetHiveFolders().user, L"");
}

// On the first call both values are missing, so each gets a default under C:\windows, which is
// also created as a folder. After the user key is deleted, its AppData is filled from the machine
// key's AppData, while the machine's existing Common AppData stays as written.
TEST_F(InstallLocationsTest, EnsureShellFoldersFillsOnlyWhatIsMissing) {
  const std::wstring user_key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  const std::wstring machine_key =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  EnsureShellFolders();
  std::wstring value;
  platform::RegKey key;
  ASSERT_EQ(key.Open(platform::kHkeyCurrentUser, user_key, platform::kKeyRead), 0u);
  ASSERT_EQ(key.QueryString(L"AppData", &value), 0u);
  EXPECT_EQ(value, L"C:\\windows\\Profile\\AppData");
  EXPECT_TRUE(platform::IsFolder(value));
  ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, machine_key, platform::kKeyRead), 0u);
  ASSERT_EQ(key.QueryString(L"Common AppData", &value), 0u);
  EXPECT_EQ(value, L"C:\\windows\\AppData");
  EXPECT_TRUE(platform::IsFolder(value));

  // A machine value is taken over; present values are left alone.
  ASSERT_EQ(platform::DeleteKeyTree(platform::kHkeyCurrentUser, user_key), 0u);
  SetValue(platform::kHkeyLocalMachine, machine_key, L"AppData", L"C:\\Machine\\AppData");
  SetValue(platform::kHkeyLocalMachine, machine_key, L"Common AppData", L"C:\\Kept");
  EnsureShellFolders();
  ASSERT_EQ(key.Open(platform::kHkeyCurrentUser, user_key, platform::kKeyRead), 0u);
  ASSERT_EQ(key.QueryString(L"AppData", &value), 0u);
  EXPECT_EQ(value, L"C:\\Machine\\AppData");
  ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, machine_key, platform::kKeyRead), 0u);
  ASSERT_EQ(key.QueryString(L"Common AppData", &value), 0u);
  EXPECT_EQ(value, L"C:\\Kept");
}

// A successful write leaves no WriteUILang line in the setup log. With the hive library gone the
// write fails, and the log gets a WriteUILang line carrying the requested value.
TEST_F(InstallLocationsTest, WriteUiLanguageLogsOnlyItsFailure) {
  EXPECT_TRUE(WriteUiLanguage(2052));
  hive::HiveAccess access;
  uint32_t language = 0;
  ASSERT_EQ(access.OpenKey(platform::kHkeyLocalMachine, L"UI", platform::kKeyRead), 0u);
  ASSERT_EQ(access.QueryLanguage(&language), 0u);
  EXPECT_EQ(language, 2052u);
  EXPECT_EQ(SetupLogText().find("WriteUILang"), std::string::npos);
  machine_.libraries.clear();
  EXPECT_FALSE(WriteUiLanguage(1033));
  EXPECT_NE(SetupLogText().find("WriteUILang 1033"), std::string::npos);
}

// The size FakeExport reports; each step of the export test sets it before the call to pick the
// case.
uint32_t g_settings_size = 0;
// Follows a size-query protocol: a call with no buffer, or with one smaller than the size, only
// returns the size. Otherwise it copies at most the 12 text bytes of kSettings, so a larger size
// leaves the rest of the buffer unwritten.
uint32_t FakeExport(uint8_t* buffer, uint32_t size) {
  static const char kSettings[] = "Consumer=1\r\n";
  if (buffer != nullptr && size >= g_settings_size) {
    for (uint32_t i = 0; i < g_settings_size && i < sizeof(kSettings) - 1; ++i)
      buffer[i] = kSettings[i];
  }
  return g_settings_size;
}

// Steps: without an export from prefset.dll the call fails. A reported size of 0 fails and creates
// no file. One more than kMaxConsumerSettingsBytes fails as too large. A size of 12 succeeds, and
// the file under the common data folder then holds exactly those bytes.
TEST_F(InstallLocationsTest, ExportConsumerSettingsWritesTheHostsBytes) {
  machine_.special_folders[kCsidlCommonAppData] = L"C:\\All\\AppData";
  const std::wstring file = L"C:\\All\\AppData\\MorVanta\\UserOptions\\UserOptions.Dat";
  EXPECT_FALSE(ExportConsumerSettings());  // no host
  // Registers the fake under the export's name, so the code under test finds it through the
  // simulated library lookup.
  machine_.libraries[L"prefset.dll"].exports["ExportConsumerSetting"] =
      reinterpret_cast<platform::ProcAddress>(&FakeExport);
  g_settings_size = 0;
  EXPECT_FALSE(ExportConsumerSettings());  // nothing to export
  EXPECT_FALSE(machine_.Exists(file));
  g_settings_size = kMaxConsumerSettingsBytes + 1;
  EXPECT_FALSE(ExportConsumerSettings());  // more than any settings file
  g_settings_size = 12;
  EXPECT_TRUE(ExportConsumerSettings());
  EXPECT_EQ(machine_.FileText(file), "Consumer=1\r\n");
}

// One row of CopySystemHelpersTest; the flag and the texts describe the system folder and the
// setup program's folder after CopySystemHelpers runs.
struct HelperCase {
  const char* what;
  HelperCopyRun run;
  bool quillbase_present;  // the system folder holds an old copy
  bool shfolder_copied;
  const char* system_quillbase;   // the system folder's copy afterwards ("" for none)
  const char* program_quillbase;  // the copy beside the setup program ("" for none)
};

void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.what; }

class CopySystemHelpersTest : public InstallLocationsTest,
                              public ::testing::WithParamInterface<HelperCase> {};

// Both libraries sit in the work folder's ZrUpdatePack subfolder with distinct contents, so each
// expectation shows which copy ended up where. An ordinary run copies shfolder.dll and
// Quillbase.dll into system32 but leaves an existing Quillbase.dll as it was. A repair run copies
// neither. A compose-packet run puts Quillbase.dll beside the setup program instead of in
// system32.
TEST_P(CopySystemHelpersTest, CopiesByRunMode) {
  const HelperCase& c = GetParam();
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\shfolder.dll", "shfolder");
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Quillbase.dll", "quill-new");
  if (c.quillbase_present) machine_.PutFile(L"C:\\windows\\system32\\Quillbase.dll", "quill-old");
  CopySystemHelpers(kWorkFolder, c.run);
  EXPECT_EQ(machine_.Exists(L"C:\\windows\\system32\\shfolder.dll"), c.shfolder_copied);
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\system32\\Quillbase.dll"), c.system_quillbase);
  EXPECT_EQ(machine_.FileText(L"C:\\setup\\Quillbase.dll"), c.program_quillbase);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CopySystemHelpersTest,
    ::testing::Values(HelperCase{"ordinary", HelperCopyRun::kOrdinary, false, true, "quill-new",
                                 ""},
                      HelperCase{"ordinary, library present", HelperCopyRun::kOrdinary, true, true,
                                 "quill-old", ""},
                      HelperCase{"repair", HelperCopyRun::kRepair, false, false, "", ""},
                      HelperCase{"compose packet", HelperCopyRun::kComposePacket, false, false, "",
                                 "quill-new"}));

// Afterwards both product keys are gone. The install folder is removed, but its parent Program
// Files stays. The product folders under the user and all-users data folders go, while unrelated
// folders there stay. The setup log names the removed install folder.
TEST_F(InstallLocationsTest, RemoveProductTracesDeletesKeysAndFolders) {
  SetValue(platform::kHkeyLocalMachine, kProductKey, L"InstallPath",
           L"C:\\Program Files\\Morvanta");
  SetValue(platform::kHkeyCurrentUser, kProductKey, L"X", L"y");
  machine_.PutFile(L"C:\\Program Files\\Morvanta\\Kernel\\ZRCore.exe", "x");
  machine_.PutFile(std::wstring(hive::kSimUserAppData) + L"\\MorVanta\\Hive\\user.hiv", "x");
  machine_.PutFile(std::wstring(hive::kSimAllUsersAppData) + L"\\MorVanta\\Hive\\all.hiv", "x");
  machine_.PutFile(std::wstring(hive::kSimUserAppData) + L"\\Other\\keep.txt", "x");
  RemoveProductTraces(L"C:\\Program Files\\Morvanta\\");
  platform::RegKey key;
  EXPECT_NE(key.Open(platform::kHkeyLocalMachine, kProductKey, platform::kKeyRead), 0u);
  EXPECT_NE(key.Open(platform::kHkeyCurrentUser, kProductKey, platform::kKeyRead), 0u);
  EXPECT_FALSE(machine_.Exists(L"C:\\Program Files\\Morvanta"));
  EXPECT_TRUE(machine_.Exists(L"C:\\Program Files"));
  EXPECT_FALSE(machine_.Exists(std::wstring(hive::kSimUserAppData) + L"\\MorVanta"));
  EXPECT_FALSE(machine_.Exists(std::wstring(hive::kSimAllUsersAppData) + L"\\MorVanta"));
  EXPECT_TRUE(machine_.Exists(std::wstring(hive::kSimUserAppData) + L"\\Other\\keep.txt"));
  EXPECT_NE(SetupLogText().find("RemoveFolder C:\\Program Files\\Morvanta"), std::string::npos);
}

// A symbolic link inside the install folder points to D:\Data. Removing the tree deletes the link
// itself without following it, so the file behind it survives.
TEST_F(InstallLocationsTest, RemoveProductTracesRemovesAJunctionButNotWhereItLeads) {
  machine_.PutFile(L"D:\\Data\\mine.txt", "x");
  machine_.PutFile(L"C:\\Program Files\\Morvanta\\Kernel\\ZRCore.exe", "x");
  ASSERT_EQ(symlink(machine_.HostPath(L"D:\\Data").c_str(),
                    machine_.HostPath(L"C:\\Program Files\\Morvanta\\Kernel\\Data").c_str()),
            0);
  RemoveProductTraces(L"C:\\Program Files\\Morvanta");
  EXPECT_FALSE(machine_.Exists(L"C:\\Program Files\\Morvanta"));
  EXPECT_TRUE(machine_.Exists(L"D:\\Data\\mine.txt"));
}

// The install path here has no trailing backslash, unlike the first removal test. D:\Apps itself
// stays because it still holds the user's files.
TEST_F(InstallLocationsTest, RemoveProductTracesSparesAFolderNotItsOwn) {
  // Installed straight into a folder of the user's: only the engine's folders go.
  machine_.PutFile(L"D:\\Apps\\Install\\install.ini", "x");
  machine_.PutFile(L"D:\\Apps\\Temp\\t.tmp", "x");
  machine_.PutFile(L"D:\\Apps\\Notes\\mine.txt", "x");
  machine_.PutFile(L"D:\\Apps\\ZRCore.exe", "x");
  // Without the hive library there is no data folder to remove, and nothing
  // at the root of the current drive is touched.
  machine_.libraries.clear();
  machine_.PutFile(L"C:\\MorVanta\\keep.txt", "x");
  RemoveProductTraces(L"D:\\Apps");
  EXPECT_FALSE(machine_.Exists(L"D:\\Apps\\Install"));
  EXPECT_FALSE(machine_.Exists(L"D:\\Apps\\Temp"));
  EXPECT_TRUE(machine_.Exists(L"D:\\Apps\\Notes\\mine.txt"));
  EXPECT_TRUE(machine_.Exists(L"D:\\Apps\\ZRCore.exe"));
  EXPECT_TRUE(machine_.Exists(L"C:\\MorVanta\\keep.txt"));
}

}  // namespace
}  // namespace integration
