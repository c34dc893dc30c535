/*
 * Tests for the product hooks against the simulated machine: library exports, devices, registry,
 * message boxes, shell executes and files. Fake exports are plain functions that record their
 * arguments in a global, which the fixture clears before each test. Hooks call into optional
 * libraries, offer the download site, write the update list and style name, copy folder
 * decorations and load the skin library. They also detect WOW64 and other installed editions and
 * write the carried side libraries. Each test sets up only the machine state it needs, then checks
 * the hook's return and the side effects the simulation recorded.
 */
#include "integration/product_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/local_install.h"
#include "integration_test_util.h"
#include "platform/files.h"
#include "platform/posix/sim_text.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace integration {
namespace {

using testing::IntegrationTest;

// What the fake exports were called with; reset by each test.
struct ExportCalls {
  // Paths passed to the fake trust export, in call order.
  std::vector<std::wstring> trust_paths;
  // Flags passed alongside each path, same index.
  std::vector<int> trust_flags;
  // Flags passed to the fake protect export.
  std::vector<int> protect_flags;
};
// A global because the fakes are handed out as bare function addresses and cannot carry state of
// their own.
ExportCalls g_calls;

// Stands in for the trust library's ordinal-20 export; records its arguments and reports 0.
int FakeTrustRegister(const wchar_t* path, int flags) {
  g_calls.trust_paths.push_back(path);
  g_calls.trust_flags.push_back(flags);
  return 0;
}

// Answers 0 to the resetup flag and 7 otherwise.
int FakeProtectControl(int flags) {
  // Different answers per flag let the test see that the library's answer is passed straight
  // through.
  g_calls.protect_flags.push_back(flags);
  return flags == kProtectResetup ? 0 : 7;
}

// Casts a function to the ProcAddress type the simulated export table holds; the hook under test
// must cast it back to the matching signature.
template <typename Function>
platform::ProcAddress Export(Function function) {
  return reinterpret_cast<platform::ProcAddress>(function);
}

// Gives "<no key>" or "<no value>" markers so tests can tell a missing key from a missing value,
// or the string itself.
std::wstring RegistryText(const std::wstring& key_name, const std::wstring& value) {
  platform::RegKey key;
  std::wstring text;
  if (key.Open(platform::kHkeyLocalMachine, key_name, platform::kKeyRead) != 0) return L"<no key>";
  if (key.QueryString(value, &text) != 0) return L"<no value>";
  return text;
}

class ProductHooksTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    // Clears the recorded calls so no test sees another's.
    g_calls = {};
  }
};

// --- JoinTrustBase ---

TEST_F(ProductHooksTest, JoinTrustBaseRegistersTheSetupAndOpensTheMonitorDevice) {
  // Registers the trust compose so the hook finds its folder. The library map is keyed by the
  // lowercase file name, while the load path keeps the compose's case.
  InstallCompose(L"ZRTrust", L"ZRTrust");
  // "#20" is the ordinal form of the export name.
  machine_.libraries[L"zrtrust.dll"].exports["#20"] = Export(&FakeTrustRegister);
  machine_.devices.insert(L"zsysmon");

  EXPECT_EQ(JoinTrustBase(), 1);

  // The running setup is registered with flags -1.
  EXPECT_EQ(g_calls.trust_paths, std::vector<std::wstring>{L"C:\\setup\\setup.exe"});
  EXPECT_EQ(g_calls.trust_flags, std::vector<int>{-1});
  EXPECT_EQ(machine_.libraries_loaded.front(),
            L"C:\\Program Files\\Morvanta\\ZRTrust\\ZRTrust.dll");
  EXPECT_EQ(machine_.devices_opened, std::vector<std::wstring>{L"zsysmon"});
}

// With no trust compose, the device is still opened and nothing is registered.
TEST_F(ProductHooksTest, JoinTrustBaseWithoutTrustBaseStillOpensTheDevice) {
  machine_.devices.insert(L"zsysmon");
  EXPECT_EQ(JoinTrustBase(), 1);
  EXPECT_TRUE(g_calls.trust_paths.empty());
  EXPECT_EQ(machine_.devices_opened, std::vector<std::wstring>{L"zsysmon"});
}

TEST_F(ProductHooksTest, JoinTrustBaseAnswersOneWithNothingOfTheProductPresent) {
  InstallCompose(L"ZRTrust", L"ZRTrust");
  // Touching the map entry makes the library loadable with no exports.
  machine_.libraries[L"zrtrust.dll"];  // loads, but has no ordinal 20
  // The hook answers 1 even when neither the export nor the device is present.
  EXPECT_EQ(JoinTrustBase(), 1);
  EXPECT_TRUE(g_calls.trust_paths.empty());
  EXPECT_TRUE(machine_.devices_opened.empty());
}

// --- ProtectControl ---

TEST_F(ProductHooksTest, ProtectControlIsOneWithoutTheProtectionLibrary) {
  EXPECT_EQ(ProtectControl(kProtectRepair), 1);  // AntiVirus not installed
  EXPECT_TRUE(machine_.libraries_loaded.empty());

  InstallCompose(L"AntiVirus", L"AntiVirus");
  EXPECT_EQ(ProtectControl(kProtectRepair), 1);  // no Wardlet.dll
  EXPECT_EQ(machine_.libraries_loaded.back(),
            L"C:\\Program Files\\Morvanta\\AntiVirus\\Wardlet.dll");

  machine_.libraries[L"wardlet.dll"].exports["Other"] = Export(&FakeProtectControl);
  EXPECT_EQ(ProtectControl(kProtectRepair), 1);  // no ordinal 5
  EXPECT_TRUE(g_calls.protect_flags.empty());
}

TEST_F(ProductHooksTest, ProtectControlPassesTheFlagsAndGivesTheLibrarysAnswer) {
  InstallCompose(L"AntiVirus", L"AntiVirus");
  machine_.libraries[L"wardlet.dll"].exports["#5"] = Export(&FakeProtectControl);
  // 7 is the fake's answer to anything but resetup, returned unchanged.
  EXPECT_EQ(ProtectControl(kProtectRepair), 7);
  EXPECT_EQ(ProtectControl(kProtectResetup), 0);
  // kProtectRepair and kProtectResetup reach the library as 0x1 and 0x20.
  EXPECT_EQ(g_calls.protect_flags, (std::vector<int>{0x1, 0x20}));
}

// --- OfferDownSite ---

struct DownSiteCase {
  // Text for message 16106, the question template.
  const wchar_t* text;
  // Answer queued for the single box.
  int answer;
  // Expected box text after substitution.
  const wchar_t* question;
  // Whether the site should be opened.
  bool opened;
};

class OfferDownSiteTest : public ProductHooksTest,
                          public ::testing::WithParamInterface<DownSiteCase> {};

TEST_P(OfferDownSiteTest, AsksWithNameAndSiteAndOpensOnYes) {
  // The product name comes from text 0 of the language section and becomes the caption; DownSite
  // is the site offered.
  LoadProduct(std::wstring(L"[Main]\r\nLangID=1033\r\nDownSite=http://dl.example/zr\r\n"
                           L"[1033]\r\n0=Morvanta Antivirus\r\n16106=") +
              GetParam().text + L"\r\n");
  machine_.message_box_answers.push_back(GetParam().answer);

  OfferDownSite(product_);

  ASSERT_EQ(machine_.message_boxes.size(), 1u);
  EXPECT_EQ(machine_.message_boxes[0].text, GetParam().question);
  EXPECT_EQ(machine_.message_boxes[0].caption, L"Morvanta Antivirus");
  // Only the low four bits, the button set, are compared; the other flag bits are left unchecked.
  EXPECT_EQ(machine_.message_boxes[0].flags & 0xF, platform::kMbYesNo);
  if (GetParam().opened) {
    ASSERT_EQ(machine_.shell_executes.size(), 1u);
    EXPECT_EQ(machine_.shell_executes[0].verb, L"open");
    EXPECT_EQ(machine_.shell_executes[0].file, L"http://dl.example/zr");
  } else {
    EXPECT_TRUE(machine_.shell_executes.empty());
  }
}

// %s and %ls both take the name and then the site. %% becomes %, while %d and %n stay as written.
// A third %s stays literal because only two values exist. "||" becomes a line break.
INSTANTIATE_TEST_SUITE_P(
    Texts, OfferDownSiteTest,
    ::testing::Values(DownSiteCase{L"Get %s from %s?", platform::kIdYes,
                                   L"Get Morvanta Antivirus from http://dl.example/zr?", true},
                      DownSiteCase{L"Get %ls from %ls?", platform::kIdNo,
                                   L"Get Morvanta Antivirus from http://dl.example/zr?", false},
                      // The text is data: other conversions stay as written, extra ones too.
                      DownSiteCase{L"100%% %d %n %s %s %s", platform::kIdYes,
                                   L"100% %d %n Morvanta Antivirus http://dl.example/zr %s", true},
                      DownSiteCase{L"Visit||the site", platform::kIdYes, L"Visit\r\nthe site",
                                   true}));

// With no DownSite the hook shows nothing and opens nothing.
TEST_F(ProductHooksTest, OfferDownSiteWithoutSiteAsksNothing) {
  LoadProduct(L"[Main]\r\nLangID=1033\r\n[1033]\r\n16106=Get %s from %s?\r\n");
  OfferDownSite(product_);
  EXPECT_TRUE(machine_.message_boxes.empty());
  EXPECT_TRUE(machine_.shell_executes.empty());
}

// --- WriteUpdateList ---

struct UpdateListCase {
  // Installed product codes, in order.
  std::vector<std::wstring> installed;
  // Expected list text, also the expected registry value.
  const wchar_t* list;
};

class WriteUpdateListTest : public ProductHooksTest,
                            public ::testing::WithParamInterface<UpdateListCase> {};

TEST_P(WriteUpdateListTest, ListsTheUpdateNamesOfTheInstalledProductsInOrder) {
  // The first and third keys differ only in case; both match "Zr2008_Mul", so matching is
  // case-insensitive and a product can add several names.
  LoadProduct(
      L"[UpdateProduct]\r\nzr2008_mul=ZR2008\r\nfw2008_mul=FW2008\r\nZR2008_MUL=ZRBase\r\n");
  std::wstring expected = GetParam().list;

  // Each matching name is followed by a comma. Order follows the installed list first, then the
  // section's order.
  EXPECT_EQ(WriteUpdateList(product_.setup_file(), GetParam().installed), expected);

  // An empty list writes no value at all.
  EXPECT_EQ(RegistryText(L"Software\\Morvanta", L"UpdateList"),
            expected.empty() ? L"<no value>" : expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, WriteUpdateListTest,
                         ::testing::Values(UpdateListCase{{}, L""}, UpdateListCase{{L"other"}, L""},
                                           UpdateListCase{{L"Zr2008_Mul"}, L"ZR2008,ZRBase,"},
                                           UpdateListCase{{L"fw2008_mul", L"zr2008_mul"},
                                                          L"FW2008,ZR2008,ZRBase,"}));

// Without [UpdateProduct], nothing is returned or written.
TEST_F(ProductHooksTest, WriteUpdateListWithoutSectionWritesNothing) {
  LoadProduct(L"[Main]\r\nLangID=1033\r\n");
  EXPECT_EQ(WriteUpdateList(product_.setup_file(), {L"zr2008_mul"}), L"");
  EXPECT_EQ(RegistryText(L"Software\\Morvanta", L"UpdateList"), L"<no value>");
}

// --- DecorateFolders ---

TEST_F(ProductHooksTest, DecorateFoldersCopiesTheIconsAndMarksTheFolders) {
  // The pack folder under the work folder supplies one ini and one icon per target folder.
  std::wstring pack = std::wstring(testing::kWorkFolder) + L"ZrUpdatePack\\";
  machine_.PutFile(pack + L"DesktopZR.ini", "zr");
  machine_.PutFile(pack + L"ZrXP.ico", "zr icon");
  machine_.PutFile(pack + L"DesktopVB.ini", "vb");
  machine_.PutFile(pack + L"ZidorEzu.ico", "vb icon");
  // An existing Desktop.ini in the first target is overwritten, as the "zr" text check below
  // shows.
  machine_.PutFile(L"C:\\Program Files\\Morvanta\\Desktop.ini", "old");
  machine_.AddDrive(L'D');
  engine::testing::MakeFolders(L"D:\\ZR-Back.vir\\");
  // The first path ends with a backslash and the second does not; both must resolve to the same
  // file names.
  RunPaths paths{L"C:\\Program Files\\Morvanta\\", L"D:\\ZR-Back.vir"};

  // Four: one ini and one icon copied to each of two folders.
  EXPECT_EQ(DecorateFolders(testing::kWorkFolder, paths), 4);

  struct Copy {
    const wchar_t* path;
    const char* text;
  };
  for (const Copy& copy : {Copy{L"C:\\Program Files\\Morvanta\\Desktop.ini", "zr"},
                           Copy{L"C:\\Program Files\\Morvanta\\ZrXP.ico", "zr icon"},
                           Copy{L"D:\\ZR-Back.vir\\Desktop.ini", "vb"},
                           Copy{L"D:\\ZR-Back.vir\\ZidorEzu.ico", "vb icon"}}) {
    EXPECT_EQ(machine_.FileText(copy.path), copy.text) << copy.path;
    // Each copied file must carry attributes 7.
    EXPECT_EQ(platform::GetAttributes(copy.path), 7u) << copy.path;
  }
  // Each target folder gets bit 0x4 set; its other bits are not checked.
  EXPECT_EQ(platform::GetAttributes(L"C:\\Program Files\\Morvanta") & 0x4, 0x4u);
  EXPECT_EQ(platform::GetAttributes(L"D:\\ZR-Back.vir") & 0x4, 0x4u);
}

// A missing source skips only that copy, and an empty path skips its folder entirely, so its ini
// is not written to the drive root.
TEST_F(ProductHooksTest, DecorateFoldersSkipsMissingSourcesAndEmptyPaths) {
  std::wstring pack = std::wstring(testing::kWorkFolder) + L"ZrUpdatePack\\";
  machine_.PutFile(pack + L"ZrXP.ico", "zr icon");
  machine_.PutFile(pack + L"DesktopVB.ini", "vb");
  engine::testing::MakeFolders(L"C:\\Program Files\\Morvanta\\");
  RunPaths paths{L"C:\\Program Files\\Morvanta", L""};

  // Only the first target's icon is copied.
  EXPECT_EQ(DecorateFolders(testing::kWorkFolder, paths), 1);
  EXPECT_EQ(machine_.FileText(L"C:\\Program Files\\Morvanta\\ZrXP.ico"), "zr icon");
  EXPECT_FALSE(machine_.Exists(L"C:\\Program Files\\Morvanta\\Desktop.ini"));
  EXPECT_FALSE(machine_.Exists(L"C:\\Desktop.ini"));
}

// --- SaveDefaultStyle ---

TEST_F(ProductHooksTest, SaveDefaultStyleWritesTheStyleName) {
  // The style text is written under a Skinlet key as StyleName.
  LoadProduct(L"[Main]\r\nDefaultStyle=Blue Steel\r\n");
  EXPECT_TRUE(SaveDefaultStyle(product_));
  EXPECT_EQ(RegistryText(L"Software\\Morvanta\\Skinlet", L"StyleName"), L"Blue Steel");
}

TEST_F(ProductHooksTest, SaveDefaultStyleWithoutStyleTouchesNothing) {
  LoadProduct(L"[Main]\r\nLangID=1033\r\n");
  // Without DefaultStyle the hook answers false and does not even create the key.
  EXPECT_FALSE(SaveDefaultStyle(product_));
  EXPECT_EQ(RegistryText(L"Software\\Morvanta\\Skinlet", L"StyleName"), L"<no key>");
}

// --- LoadSkin ---

// The skin library's object: any address the fake hands out will do.
int g_window_style;
void* FakeGetWindowStyle() { return &g_window_style; }
void* FakeGetNoWindowStyle() { return nullptr; }

// Skin library inside the installed compose folder.
constexpr wchar_t kInstalledSkin[] = L"C:\\Program Files\\Morvanta\\Skinlet\\Skinlet.dll";
// Unpacked copy, tried when the installed file is missing.
constexpr wchar_t kUnpackedSkin[] = L"C:\\windows\\temp\\MORVANTA\\Skinlet.dll";

// One LoadSkin scenario: which of the compose, file, library and export are present, and what must
// result.
struct LoadSkinCase {
  const char* label;
  bool compose_installed;
  bool installed_file_present;
  // Whether the simulated library loads under any path.
  bool library_loads;
  // Address placed in the GetWindowStyle export, or nullptr to leave it out.
  platform::ProcAddress export_address;
  std::vector<std::wstring> loads;  // names given to LoadLibraryExW, in order
  // Whether LoadSkin must return the fake's object.
  bool gives_object;
  // Text that must appear somewhere in the setup log.
  const char* log_line;
};

class LoadSkinTest : public ProductHooksTest, public ::testing::WithParamInterface<LoadSkinCase> {};

TEST_P(LoadSkinTest, FindsLoadsAndAsksTheSkinLibrary) {
  const LoadSkinCase& test = GetParam();
  if (test.compose_installed) InstallCompose(L"Skinlet", L"Skinlet");
  if (test.installed_file_present) machine_.PutFile(kInstalledSkin, "skin library");
  if (test.library_loads) {
    auto& exports = machine_.libraries[L"skinlet.dll"].exports;
    // A null address leaves the export out rather than storing a null entry.
    if (test.export_address != nullptr) exports["GetWindowStyle"] = test.export_address;
  }

  void* style = LoadSkin(testing::kWorkFolder);

  EXPECT_EQ(style, test.gives_object ? &g_window_style : nullptr);
  EXPECT_EQ(machine_.libraries_loaded, test.loads);
  // The whole log is printed on failure to show what was written.
  EXPECT_NE(SetupLogText().find(test.log_line), std::string::npos) << SetupLogText();
}

// Load order: the installed file when the compose and file exist, else the unpacked path, then the
// bare name last. When nothing loads, both later attempts are recorded. A missing export or a null
// object gives nullptr with its own log line. The last lambda names each case by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSkinTest,
    ::testing::Values(
        LoadSkinCase{"InstalledCompose", true, true, true, Export(&FakeGetWindowStyle),
                     {kInstalledSkin}, true,
                     "skin library C:\\Program Files\\Morvanta\\Skinlet\\Skinlet.dll"},
        LoadSkinCase{"ComposeWithoutTheFile", true, false, true, Export(&FakeGetWindowStyle),
                     {kUnpackedSkin}, true,
                     "skin library C:\\windows\\temp\\MORVANTA\\Skinlet.dll"},
        LoadSkinCase{"UnpackedInTheWorkFolder", false, false, true, Export(&FakeGetWindowStyle),
                     {kUnpackedSkin}, true,
                     "skin library C:\\windows\\temp\\MORVANTA\\Skinlet.dll"},
        LoadSkinCase{"NoLibraryAnywhere", false, false, false, nullptr,
                     {kUnpackedSkin, L"Skinlet.dll"}, false, "no skin library, plain pages"},
        LoadSkinCase{"NoExport", true, true, true, nullptr, {kInstalledSkin}, false,
                     "has no GetWindowStyle"},
        LoadSkinCase{"NoObject", false, false, true, Export(&FakeGetNoWindowStyle),
                     {kUnpackedSkin}, false, "gave no window style"}),
    [](const ::testing::TestParamInfo<LoadSkinCase>& param) { return param.param.label; });

// --- IsWow64 ---

struct Wow64Case {
  // Whether the simulated system offers IsWow64Process.
  bool has_function;
  // What that function reports.
  bool is_wow64;
  // Expected answer: true only when the function exists and reports true.
  bool answer;
};

class IsWow64Test : public ProductHooksTest, public ::testing::WithParamInterface<Wow64Case> {};

TEST_P(IsWow64Test, AnswersAndLogsOnlyA64BitSystem) {
  machine_.has_is_wow64_process = GetParam().has_function;
  machine_.is_wow64 = GetParam().is_wow64;
  EXPECT_EQ(IsWow64(), GetParam().answer);
  // The log mentions IsWow64 exactly when the answer is true.
  EXPECT_EQ(SetupLogText().find("IsWow64") != std::string::npos, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Systems, IsWow64Test,
                         ::testing::Values(Wow64Case{true, true, true},
                                           Wow64Case{true, false, false},
                                           Wow64Case{false, true, false},
                                           Wow64Case{false, false, false}));

// --- IsOtherEditionInstalled ---

TEST(EditionFamilyTest, IsTheNameUpToItsFirstUnderscore) {
  // The family is the name up to and including its first underscore; a name with none gets one
  // appended.
  EXPECT_EQ(EditionFamily(L"zr2008_mul"), L"zr2008_");
  EXPECT_EQ(EditionFamily(L"zr2008_mul_x"), L"zr2008_");
  EXPECT_EQ(EditionFamily(L"zr2008"), L"zr2008_");
  EXPECT_EQ(EditionFamily(L"_x"), L"_");
}

struct EditionCase {
  std::vector<std::wstring> installed;
  const wchar_t* product;
  bool other;
};

class OtherEditionTest : public ::testing::TestWithParam<EditionCase> {};

// Matching is case-insensitive and the family may appear anywhere in an installed name. The last
// two cases show that only the first installed entry containing the family counts: if it is this
// product, the answer is false.
TEST_P(OtherEditionTest, FindsAnInstalledProductOfTheFamilyThatIsNotThisOne) {
  EXPECT_EQ(IsOtherEditionIn(GetParam().installed, GetParam().product), GetParam().other);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OtherEditionTest,
    ::testing::Values(EditionCase{{}, L"zr2008_mul", false},
                      EditionCase{{L"zr2008_mul"}, L"zr2008_mul", false},
                      EditionCase{{L"ZR2008_MUL"}, L"zr2008_mul", false},
                      EditionCase{{L"zr2008_chs"}, L"zr2008_mul", true},
                      EditionCase{{L"fw2008_mul"}, L"zr2008_mul", false},
                      EditionCase{{L"new_ZR2008_pro"}, L"zr2008_mul", true},  // anywhere
                      EditionCase{{L"zr2008"}, L"zr2008_mul", false},         // lacks the "_"
                      EditionCase{{L"zr2008_mul"}, L"zr2008", true},
                      EditionCase{{L"zr2008_mul", L"zr2008_chs"}, L"zr2008_mul", false},
                      EditionCase{{L"zr2008_chs", L"zr2008_mul"}, L"zr2008_mul", true}));

// The installed products come from ProductList under [InstallProduct] in install.ini,
// comma-separated. With no file the answer is false.
TEST_F(ProductHooksTest, IsOtherEditionInstalledReadsTheInstalledProducts) {
  EXPECT_FALSE(IsOtherEditionInstalled(L"zr2008_mul"));  // no install.ini
  machine_.PutFile(
      engine::GetInstallIniPath(),
      engine::testing::IniFile(L"[InstallProduct]\r\nProductList=fw2008_mul,zr2008_chs\r\n"));
  EXPECT_TRUE(IsOtherEditionInstalled(L"zr2008_mul"));
  // The only family member listed is the product itself.
  EXPECT_FALSE(IsOtherEditionInstalled(L"zr2008_chs"));
  EXPECT_FALSE(IsOtherEditionInstalled(L"av2008_mul"));
}

// --- WriteSideLibraries ---

TEST_F(ProductHooksTest, WriteSideLibrariesWritesTheCarriedBytesUnchanged) {
  // Both carried libraries land in system32 byte for byte; the data is non-empty and differs
  // between the two.
  EXPECT_TRUE(WriteSideLibraries());
  for (SideLibrary library : {SideLibrary::kUnicows, SideLibrary::kMsawt}) {
    std::wstring path = std::wstring(L"C:\\windows\\system32\\") + SideLibraryName(library);
    EXPECT_EQ(machine_.FileText(path), std::string(SideLibraryData(library))) << path;
    EXPECT_FALSE(SideLibraryData(library).empty());
  }
  EXPECT_NE(SideLibraryData(SideLibrary::kUnicows), SideLibraryData(SideLibrary::kMsawt));
}

TEST_F(ProductHooksTest, ALibraryTheBuildDoesNotCarryIsNeverWritten) {
  // Empty data means the build does not carry the library, so the hook reports that and writes
  // nothing.
  EXPECT_EQ(WriteSideLibrary(SideLibrary::kMsawt, std::string_view()),
            SideLibraryResult::kNotCarried);
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\system32\\msawt.dll"));
}

TEST_F(ProductHooksTest, WriteSideLibraryLeavesAPresentLibraryAlone) {
  // An existing file under an upper-case name counts as present, so the lookup ignores case and
  // the file is left alone.
  machine_.PutFile(L"C:\\windows\\system32\\MSAWT.DLL", "the system's own");
  EXPECT_EQ(WriteSideLibrary(SideLibrary::kMsawt), SideLibraryResult::kPresent);
  EXPECT_EQ(WriteSideLibrary(SideLibrary::kUnicows), SideLibraryResult::kWritten);
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\system32\\MSAWT.DLL"), "the system's own");
}

TEST_F(ProductHooksTest, WriteSideLibrariesGoesToTheRedirectedSystemFolderOn64Bit) {
  // Under WOW64 the file goes to SysWOW64 and not to system32.
  machine_.is_wow64 = true;
  EXPECT_EQ(WriteSideLibrary(SideLibrary::kUnicows), SideLibraryResult::kWritten);
  EXPECT_TRUE(machine_.Exists(L"C:\\windows\\SysWOW64\\unicows.dll"));
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\system32\\unicows.dll"));
}

TEST_F(ProductHooksTest, WriteSideLibrariesFailsForAFileItCannotCreate) {
  // The locked-file set holds a lowercase path, and the lock still applies to the mixed-case
  // target.
  machine_.locked_files.insert(L"c:\\windows\\system32\\unicows.dll");
  EXPECT_EQ(WriteSideLibrary(SideLibrary::kUnicows), SideLibraryResult::kFailed);
  // One failure makes the batch return false, but the other library is still written.
  EXPECT_FALSE(WriteSideLibraries());
  EXPECT_TRUE(machine_.Exists(L"C:\\windows\\system32\\msawt.dll"));
}

}  // namespace
}  // namespace integration
