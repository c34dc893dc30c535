/*
 * Exercises the setup actions against the simulated machine that IntegrationTest provides. Each
 * test first loads a product setup INI text with LoadProduct, because every action reads product_.
 * It then calls one action and checks its count or flag result. It also checks the files, registry
 * keys, started programs, loaded libraries and setup log lines the action left behind.
 * CopyExtraFilesTest runs one copy scenario over a table of destination paths to show which
 * entries are copied and which are passed over.
 */
#include "integration/setup_actions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/ini_reader.h"
#include "integration_test_util.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace integration {
namespace {

using engine::testing::kRoot;
using testing::IntegrationTest;
using testing::kWorkFolder;

using SetupActionsTest = IntegrationTest;

// Builds the UTF-16LE bytes a marker file is expected to hold, so FileText comparisons check the
// raw file content byte for byte.
std::string Utf16(const std::wstring& text) {
  std::string bytes;
  config::AppendUtf16Le(text, &bytes);
  return bytes;
}

// The suffix is the language ID as four uppercase hex digits. 2052 is 0x804, padded to 0804; 1033
// is 0x409, padded to 0409; 0x0A pads to 000A.
TEST(UpdateComposeListKeyTest, EndsInTheLanguageDigits) {
  EXPECT_EQ(UpdateComposeListKey(2052), L"UpdateComposeList0804");
  EXPECT_EQ(UpdateComposeListKey(1033), L"UpdateComposeList0409");
  EXPECT_EQ(UpdateComposeListKey(0x0A), L"UpdateComposeList000A");
}

// All three loads share one update.ini. The first writes the language key's list, the second
// merges into what is already there, and the third finds no list at all.
TEST_F(SetupActionsTest, UpdateComposeListPrefersTheLanguageKey) {
  const std::wstring update_ini = std::wstring(kRoot) + L"Install\\update.ini";
  engine::testing::MakeFolders(std::wstring(kRoot) + L"Install\\");  // the engine made it
  LoadProduct(
      L"[Main]\r\nLangID=2052\r\nUpdateComposeList=Plain\r\nUpdateComposeList0804=Scanner,"
      L"Monitor\r\n"
      L"[2052]\r\n1=x\r\n");
  EXPECT_EQ(UpdateComposeList(product_), 1);
  config::CIniReader update;
  ASSERT_TRUE(update.LoadFile(update_ini));
  EXPECT_EQ(update.GetValue(L"Update", L"Composes"), L"Scanner,Monitor");
  EXPECT_NE(SetupLogText().find("Update: UpdateComposeList0804=Scanner,Monitor, 1"),
            std::string::npos);

  // LangID 1033 looks for UpdateComposeList0409, which is absent, so the plain key's value is
  // used. It is appended after the entries the first run left, giving Scanner,Monitor,Plain.
  LoadProduct(L"[Main]\r\nLangID=1033\r\nUpdateComposeList=Plain\r\n[1033]\r\n1=x\r\n");
  EXPECT_EQ(UpdateComposeList(product_), 1);
  ASSERT_TRUE(update.LoadFile(update_ini));
  EXPECT_EQ(update.GetValue(L"Update", L"Composes"), L"Scanner,Monitor,Plain");

  LoadProduct(L"[Main]\r\n");
  EXPECT_EQ(UpdateComposeList(product_), 1);  // no list: nothing to do
}

// With ISWriteVirusDBPath on, two markers are written. D:\ZRbackPath.dat holds the backup path
// relative to its drive root, with forward slashes. C:\ZRvirusDataBase.dat holds the Kernel
// compose folder relative to C:\. Both are marked read-only, hidden and system.
TEST_F(SetupActionsTest, PathMarkersAtTheDriveRoots) {
  machine_.AddDrive(L'D');
  InstallCompose(L"Kernel", L"Kernel");
  LoadProduct(L"[Main]\r\nISWriteVirusDBPath=1\r\n");
  // The result 2 counts both markers written.
  EXPECT_EQ(WritePathMarkers(product_, L"D:\\Data\\ZR-Back.vir"), 2);
  EXPECT_EQ(machine_.FileText(L"D:\\ZRbackPath.dat"), Utf16(L"Data/ZR-Back.vir"));
  EXPECT_EQ(machine_.FileText(L"C:\\ZRvirusDataBase.dat"),
            Utf16(L"Program Files/Morvanta/Kernel/"));
  EXPECT_EQ(platform::GetAttributes(L"D:\\ZRbackPath.dat"),
            platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem);
  EXPECT_NE(SetupLogText().find("VirusDBPath D:\\ZRbackPath.dat Data/ZR-Back.vir"),
            std::string::npos);

  // Written again over the read-only markers.
  EXPECT_EQ(WritePathMarkers(product_, L"D:\\Other"), 2);
  // The second write replaces the content even though the first left the file read-only.
  EXPECT_EQ(machine_.FileText(L"D:\\ZRbackPath.dat"), Utf16(L"Other"));

  // Deleting takes the install root and the same backup path, and removes both markers, returning
  // 2.
  EXPECT_EQ(DeletePathMarkers(product_, kRoot, L"D:\\Other"), 2);
  EXPECT_FALSE(machine_.Exists(L"D:\\ZRbackPath.dat"));
  EXPECT_FALSE(machine_.Exists(L"C:\\ZRvirusDataBase.dat"));
}

// The switch off gives 0 and no marker. The switch on with a backup path that has no drive root
// gives 1, and still no marker is written.
TEST_F(SetupActionsTest, NoPathMarkerWithoutTheSwitchOrADriveRoot) {
  InstallCompose(L"Kernel", L"Kernel");
  LoadProduct(L"[Main]\r\n");
  EXPECT_EQ(WritePathMarkers(product_, L"C:\\ZR-Back.vir"), 0);
  EXPECT_FALSE(machine_.Exists(L"C:\\ZRbackPath.dat"));

  LoadProduct(L"[Main]\r\nISWriteVirusDBPath=1\r\n");
  // A network or relative backup path has no drive root to hold a marker.
  EXPECT_EQ(WritePathMarkers(product_, L"\\\\server\\share\\ZR-Back.vir"), 1);
  EXPECT_EQ(WritePathMarkers(product_, L"ZR-Back.vir"), 1);
  EXPECT_EQ(WritePathMarkers(product_, L""), 1);
  EXPECT_FALSE(machine_.Exists(L"C:\\ZRbackPath.dat"));
}

// One row of the parameterized copy test; what names the row in test output.
struct CopyFileCase {
  const char* what;
  const wchar_t* file_name;
  const wchar_t* dest_path;
  const wchar_t* expected;  // the copy, or null when the entry is passed over
};

// Lets gtest print a failing row by its what text instead of dumping the struct's bytes.
void PrintTo(const CopyFileCase& c, std::ostream* os) { *os << c.what; }

class CopyExtraFilesTest : public IntegrationTest,
                           public ::testing::WithParamInterface<CopyFileCase> {};

// Each row puts the source file in the work folder's ZrUpdatePack and lists it once under
// [CopyFile]. Only a DestPath that starts with a whole %Morvanta% macro, in any case, and stays
// inside the install folder is copied; that gives 1, and a passed-over row gives 0.
TEST_P(CopyExtraFilesTest, CopiesIntoTheInstallFolder) {
  const CopyFileCase& c = GetParam();
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\" + c.file_name, "new");
  LoadProduct(std::wstring(L"[Main]\r\n[CopyFile]\r\ncount=1\r\nFileName1=") + c.file_name +
              L"\r\nDestPath1=" + c.dest_path + L"\r\n");
  const std::wstring install_path = L"C:\\Program Files\\Morvanta";
  EXPECT_EQ(CopyExtraFiles(product_, install_path, kWorkFolder), c.expected != nullptr ? 1 : 0);
  if (c.expected != nullptr) {
    EXPECT_EQ(machine_.FileText(c.expected), "new");
    EXPECT_NE(SetupLogText().find("CopyFile: "), std::string::npos);
  }
  // The climbing rows would resolve to this path, so it must be absent whatever the row.
  EXPECT_FALSE(machine_.Exists(L"C:\\Program Files\\Data\\tool.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyExtraFilesTest,
    ::testing::Values(CopyFileCase{"macro and sub-folder", L"tool.dat", L"%Morvanta%\\Data\\Deep",
                                   L"C:\\Program Files\\Morvanta\\Data\\Deep\\tool.dat"},
                      CopyFileCase{"macro in any case, no sub-folder", L"tool.dat", L"%MORVANTA%",
                                   L"C:\\Program Files\\Morvanta\\tool.dat"},
                      CopyFileCase{"only one %", L"tool.dat", L"%Morvanta\\Data", nullptr},
                      CopyFileCase{"another macro", L"tool.dat", L"%SystemRoot%\\Data", nullptr},
                      CopyFileCase{"no macro", L"tool.dat", L"C:\\Data", nullptr},
                      CopyFileCase{"climbing out of the install folder", L"tool.dat",
                                   L"%Morvanta%\\..\\Data", nullptr},
                      CopyFileCase{"a file name with a folder", L"..\\tool.dat",
                                   L"%Morvanta%\\Data", nullptr}));

// Only one of the two entries is copied. The Old entry is passed over because the destination file
// exists, so "old" survives. New\Sub is created, and each folder made on the way is recorded
// lowercased as opened to all users.
TEST_F(SetupActionsTest, CopyExtraFilesKeepsAnExistingFileAndOpensNewFolders) {
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\tool.dat", "new");
  machine_.PutFile(L"C:\\Program Files\\Morvanta\\Old\\tool.dat", "old");
  LoadProduct(
      L"[CopyFile]\r\ncount=2\r\nFileName1=tool.dat\r\nDestPath1=%Morvanta%\\Old\r\n"
      L"FileName2=tool.dat\r\nDestPath2=%Morvanta%\\New\\Sub\r\n");
  // The install path here ends in a backslash, unlike the parameterized test, and the targets come
  // out the same.
  EXPECT_EQ(CopyExtraFiles(product_, L"C:\\Program Files\\Morvanta\\", kWorkFolder), 1);
  EXPECT_EQ(machine_.FileText(L"C:\\Program Files\\Morvanta\\Old\\tool.dat"), "old");
  EXPECT_EQ(machine_.FileText(L"C:\\Program Files\\Morvanta\\New\\Sub\\tool.dat"), "new");
  EXPECT_EQ(machine_.folders_open_to_all.count(L"c:\\program files\\morvanta\\new"), 1u);
  EXPECT_EQ(machine_.folders_open_to_all.count(L"c:\\program files\\morvanta\\new\\sub"), 1u);
}

// Three entries; Missing is not an installed compose, so it is skipped and logged, and the result
// 2 counts only started programs. The program path is the compose folder under kRoot plus
// FileName. The command line quotes that path and adds CmdLine after a space. bWait1=1 gives the
// all-ones wait value, while a missing bWait gives 0.
TEST_F(SetupActionsTest, StartAppsRunsTheListedPrograms) {
  InstallCompose(L"Kernel", L"Kernel");
  const std::wstring core = std::wstring(kRoot) + L"Kernel\\ZRCore.exe";
  const std::wstring tray = std::wstring(kRoot) + L"Kernel\\ZRTray.exe";
  // The simulated machine only starts programs registered here, keyed by lowercased full path.
  machine_.programs[L"c:\\program files\\morvanta\\kernel\\zrcore.exe"] = {};
  machine_.programs[L"c:\\program files\\morvanta\\kernel\\zrtray.exe"] = {};
  LoadProduct(
      L"[StartApp]\r\ncount=3\r\n"
      L"Compose1=Kernel\r\nFileName1=ZRCore.exe\r\nCmdLine1=-Start\r\nbWait1=1\r\n"
      L"Compose2=Missing\r\nFileName2=Other.exe\r\n"
      L"Compose3=Kernel\r\nFileName3=ZRTray\r\n");  // ".exe" is added, as Windows does
  EXPECT_EQ(StartApps(product_), 2);
  ASSERT_EQ(machine_.programs_started.size(), 2u);
  EXPECT_EQ(machine_.programs_started[1].application, tray);
  EXPECT_EQ(machine_.programs_started[0].command_line, L"\"" + core + L"\" -Start");
  EXPECT_EQ(machine_.programs_started[0].wait_ms, 0xFFFFFFFFu);
  EXPECT_EQ(machine_.programs_started[1].command_line,
            L"\"" + std::wstring(kRoot) + L"Kernel\\ZRTray\"");
  EXPECT_EQ(machine_.programs_started[1].wait_ms, 0u);  // bWait absent: not waited for
  EXPECT_NE(SetupLogText().find("StartApp Missing Other.exe"), std::string::npos);
}

// Captures the level the fake export receives. It is reset to -1 before the call, so seeing 3
// proves the export ran.
int g_user_level = -1;
void FakeSetUserLevel(int level) { g_user_level = level; }

// Without a registered library, SetUserLevel returns false. Once prefset.dll exports SetUserLevel,
// the action loads the DLL from the Options compose folder under kRoot and passes SetLevel, here
// 3.
TEST_F(SetupActionsTest, SetUserLevelCallsTheOptionHost) {
  InstallCompose(L"Options", L"Options");
  LoadProduct(L"[UserLevel]\r\nCompose=Options\r\nFileName=Prefset.dll\r\nSetLevel=3\r\n");
  EXPECT_FALSE(SetUserLevel(product_));  // no library yet
  // Libraries are looked up by lowercased file name, and exports by name.
  machine_.libraries[L"prefset.dll"].exports["SetUserLevel"] =
      reinterpret_cast<platform::ProcAddress>(&FakeSetUserLevel);
  g_user_level = -1;
  EXPECT_TRUE(SetUserLevel(product_));
  EXPECT_EQ(g_user_level, 3);
  EXPECT_EQ(machine_.libraries_loaded.back(), std::wstring(kRoot) + L"Options\\Prefset.dll");
}

// false copies the product's setup file into install\product under kRoot with a fixed name,
// keeping its content. true removes that copy; both calls return true.
TEST_F(SetupActionsTest, CopySetupFileInstallsAndRemovesTheCopy) {
  LoadProduct(L"[Main]\r\nIsSilent=1\r\n");
  const std::wstring copy = std::wstring(kRoot) + L"install\\product\\Setup_zr2008_mul.ini";
  EXPECT_TRUE(CopySetupFile(product_, L"C:\\Program Files\\Morvanta", false));
  EXPECT_EQ(machine_.FileText(copy), machine_.FileText(product_.setup_file_path()));
  EXPECT_TRUE(CopySetupFile(product_, L"C:\\Program Files\\Morvanta", true));
  EXPECT_FALSE(machine_.Exists(copy));
}

// Each IFEO entry gets a child key Sub, so deletion must remove keys that have children. The
// DeleteIFEO list is split on commas, trimmed and matched without case. Empty items, a lone
// backslash and absent names are skipped, so the result is 2 and only notepad.exe remains.
TEST_F(SetupActionsTest, DeleteIfeoRemovesOnlyTheNamedPrograms) {
  for (const wchar_t* name : {L"ZRCore.exe", L"ZRTray.exe", L"notepad.exe"}) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::kHkeyLocalMachine,
                         std::wstring(kIfeoKey) + L"\\" + name + L"\\Sub", platform::kKeyAllAccess),
              0u);
  }
  LoadProduct(L"[Main]\r\nDeleteIFEO=ZRCore.exe, zrtray.exe ,,\\,Absent.exe\r\n");
  EXPECT_EQ(DeleteIfeo(product_), 2);
  platform::RegKey options;
  ASSERT_EQ(options.Open(platform::kHkeyLocalMachine, kIfeoKey, platform::kKeyRead), 0u);
  std::vector<std::wstring> left;
  ASSERT_EQ(options.SubkeyNames(&left), 0u);
  EXPECT_EQ(left, std::vector<std::wstring>{L"notepad.exe"});
}

// Of four options, two survive. Monitor is dropped because its selection entry has every flag
// false. Scanner is kept, matched to the lowercased selection name. Option 3 has no compose and
// its file, up to the comma, exists in ZrUpdatePack, so it is kept with its function cleared.
// Option 4's file is absent, so it is dropped.
TEST_F(SetupActionsTest, LoadOptionsKeepsSelectedComposesAndCarriedFiles) {
  machine_.PutFile(std::wstring(kWorkFolder) + L"ZrUpdatePack\\Toolbar.exe", "x");
  LoadProduct(
      L"[ZROption]\r\ncount=4\r\n"
      L"Compose1=Scanner\r\nFileName1=Scan.dll\r\nFunName1=EnableScan\r\nOpDesc1="
      L"13801\r\nOpChecked1=1\r\n"
      L"Compose2=Monitor\r\nFileName2=Mon.dll\r\nFunName2=EnableMon\r\nOpDesc2=13802\r\n"
      L"FileName3=Toolbar.exe,-install\r\nFunName3=Ignored\r\nOpDesc3=13803\r\nOpChecked3=1\r\n"
      L"FileName4=Absent.exe\r\nOpDesc4=13804\r\n");
  product_.set_selection(
      {{L"scanner", false, false, true, false}, {L"Monitor", false, false, false, false}});
  const std::vector<OptionRecord> options = LoadOptions(product_, kWorkFolder);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].compose, L"Scanner");
  EXPECT_EQ(options[0].file_name, L"Scan.dll");
  EXPECT_EQ(options[0].function, L"EnableScan");
  EXPECT_EQ(options[0].description_id, 13801);
  EXPECT_EQ(options[0].checked, 1);
  EXPECT_EQ(options[1].compose, L"");
  EXPECT_EQ(options[1].file_name, L"Toolbar.exe,-install");
  EXPECT_EQ(options[1].function, L"");
  EXPECT_EQ(options[1].description_id, 13803);
}

// Keys and values come back in file order, and each value is kept whole, commas included.
TEST_F(SetupActionsTest, UpdateProductsInFileOrder) {
  LoadProduct(L"[UpdateProduct]\r\nzr2008=Kernel\r\nzrfw=Firewall,Kernel\r\n");
  const UpdateProducts products = GetUpdateProducts(product_);
  EXPECT_EQ(products.keys, (std::vector<std::wstring>{L"zr2008", L"zrfw"}));
  EXPECT_EQ(products.values, (std::vector<std::wstring>{L"Kernel", L"Firewall,Kernel"}));
}

// With the first argument true, Lang0409 is written as LangGroup in install.ini under kRoot, and
// the call does not initialize COM. With false and Lang0409's flags changed, LangGroup becomes
// empty.
TEST_F(SetupActionsTest, LanguagePacksReachTheInstalledState) {
  LoadProduct(L"[Main]\r\n");
  product_.set_selection(
      {{L"Lang0409", true, false, true, false}, {L"Lang0804", true, true, false, false}});
  EXPECT_EQ(ApplyLanguagePacks(product_, true, nullptr), 0);
  config::CIniReader install;
  ASSERT_TRUE(install.LoadFile(std::wstring(kRoot) + L"Install\\install.ini"));
  EXPECT_EQ(install.GetValue(L"InstallCompose", L"LangGroup"), L"Lang0409");
  EXPECT_EQ(machine_.com_initializations, 0);

  product_.set_selection({{L"Lang0409", true, true, false, false}});
  EXPECT_EQ(ApplyLanguagePacks(product_, false, nullptr), 0);
  ASSERT_TRUE(install.LoadFile(std::wstring(kRoot) + L"Install\\install.ini"));
  EXPECT_EQ(install.GetValue(L"InstallCompose", L"LangGroup"), L"");
}

}  // namespace
}  // namespace integration
