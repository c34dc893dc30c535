/*
 * Tests the loading of product and compose descriptions. LoadProduct reads a product file and
 * expands its compose list, with parents and resources, into compose records filtered by an OS
 * mask. AddCompose and ExpandComposeList do the single steps. LoadZRFile reads one compose file's
 * version, texts, file sections and option plugins into its record. The fixture writes the install
 * path to the simulated registry, from which compose files are found under Install\Compose, and
 * reads the engine log to check messages; failures return the config result codes.
 */
#include "config/descriptions.h"

#include <gtest/gtest.h>

#include <string>

#include "base/engine_log.h"
#include "config/config_results.h"
#include "ini_test_util.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace config {
namespace {

using testing::EngineLogText;
using testing::Utf16File;

// OS mask passed to the loaders; whether Mail and antivirus0804 are kept depends on it and on
// their SupportOS values.
constexpr uint32_t kXpSp2Mask = 0x400002;

// Keys appear in several cases, and Scan's Parent is an empty quoted string; the tests expect both
// to be read as ordinary values.
const wchar_t kProduct[] =
    L"[Version]\n"
    L"CurrentVer=5\n"
    L"ProductID=7\n"
    L"Conflict=zr2007,zr2006\n"
    L"[HaveCompose]\n"
    L"all=Kernel,AntiVirus,Mail\n"
    L"[Kernel]\n"
    L"Type=1\n"
    L"Base=1\n"
    L"Title0409=Kernel\n"
    L"Detail0804=core\n"
    L"[AntiVirus]\n"
    L"type=1\n"
    L"parent=Scan\n"
    L"resource=antivirus0804,antivirus0409\n"
    L"update=1\n"
    L"MustUpdate=1\n"
    L"NewShow=1\n"
    L"hide=1\n"
    L"depends=Kernel\n"
    L"supportos=0\n"
    L"[Scan]\n"
    L"Type=2\n"
    L"Parent=\"\"\n"
    L"[antivirus0804]\n"
    L"Type=1\n"
    L"Parent=Lang\n"
    L"LangGroup=1\n"
    L"SupportOS=1F00000\n"
    L"[antivirus0409]\n"
    L"Type=1\n"
    L"Parent=Lang\n"
    L"[Lang]\n"
    L"Type=2\n"
    L"LangGroup=1\n"
    L"[Mail]\n"
    L"Type=1\n"
    L"SupportOS=1\n"
    L"[End]\n"
    L"CheckString=MorvantaProductIniCheckStringEnd\n";

// [HaveSection] lists the file sections per key, with main repeating Main; [OptionPlugin] lines
// give parent,plugin pairs for a file, including one for an unlisted file and two with the wrong
// item count.
const wchar_t kKernelCompose[] =
    L"[Version]\n"
    L"CurVersion=0\n"
    L"Size=123456\n"
    L"Path=Kernel\n"
    L"[Info]\n"
    L"Title0409=Kernel files\n"
    L"Detail0409=Core||parts\n"
    L"[HaveSection]\n"
    L"Kernel=Main,Drivers,main\n"
    L"Extra=Tools\n"
    L"[Main]\n"
    L"zr.exe=,,1,3,4,100,1,1,0,0,,,0000ABCD,Build_0035,1000,0\n"
    L"Common.dll=,,1,1,0,50,1,0,0,0,,,1234,,2000,0\n"
    L"[Drivers]\n"
    L"zrflt.sys=,$SYSTEM32\\drivers\\,1,0,0,10,1,0,1,0,,,1,,2,2000400\n"
    L"[Tools]\n"
    L"General.dll=,,0,1,0,200,1,1,0,0,,,5,,300,0\n"
    L"[OptionPlugin]\n"
    L"General.dll=,{11bf0000-1000-4cfb-8fef-23ee427327d4}\n"
    L"general.DLL={11bf0000-1000-4cfb-8fef-23ee427327d4},{22bf0000-1000-4cfb-8fef-23ee427327d4}\n"
    L"missing.dll=,{33}\n"
    L"General.dll=one,two,three\n"
    L"General.dll=onlyone\n";

class DescriptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::ResetEngineLogForTesting();
    // LoadProduct and AddCompose build compose paths from this InstallPath value plus
    // \Install\Compose\, the name and .ini.
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta",
                         platform::kKeyAllAccess), 0u);
    ASSERT_EQ(key.SetString(L"InstallPath", L"C:\\Morvanta"), 0u);
  }
  void TearDown() override { base::ResetEngineLogForTesting(); }

  void PutCompose(const std::wstring& name, const std::wstring& text) {
    machine_.PutFile(L"C:\\Morvanta\\Install\\Compose\\" + name + L".ini", Utf16File(text));
  }
  static std::vector<std::wstring> ComposeNames(const ProductRecord& product) {
    std::vector<std::wstring> names;
    for (const auto& compose : product.composes) names.push_back(compose->name);
    return names;
  }
  ComposeRecord ComposeAt(const std::wstring& name) {
    ComposeRecord record;
    record.name = name;
    record.type = 1;
    // The same path rule as the loader, so LoadZRFile finds what PutCompose wrote.
    record.path = L"C:\\Morvanta\\Install\\Compose\\" + name + L".ini";
    return record;
  }
  std::string Log() const { return EngineLogText(machine_); }

  platform::sim::Machine machine_;
};

using Names = std::vector<std::wstring>;

TEST_F(DescriptionsTest, LoadProductExpandsTheComposeList) {
  machine_.PutFile(L"C:\\pkg\\zr2008_mul.ini", Utf16File(kProduct));
  ProductRecord product;
  // An empty explicit list means the all= list of [HaveCompose] is used.
  ASSERT_EQ(LoadProduct(&product, L"C:\\pkg\\zr2008_mul.ini", L"", kXpSp2Mask), 0);
  // The name is the file name without folder and extension.
  EXPECT_EQ(product.name, L"zr2008_mul");
  EXPECT_EQ(product.path, L"C:\\pkg\\zr2008_mul.ini");
  EXPECT_EQ(product.compose_path_kind, PathKind::kInstall);
  EXPECT_EQ(product.conflict, L"zr2007,zr2006");
  EXPECT_EQ(product.product_id, 7);
  EXPECT_EQ(product.explicit_composes, L"");
  // Parents after their child, resources with their parents; Mail is for
  // the Windows 95 family only and does not exist on XP.
  EXPECT_EQ(ComposeNames(product),
            (Names{L"Kernel", L"AntiVirus", L"Scan", L"antivirus0804", L"Lang", L"antivirus0409"}));

  // Order above: Kernel, AntiVirus and then its parent Scan, then its resources, antivirus0804
  // with its parent Lang, and antivirus0409, whose parent Lang is already there.
  const ComposeRecord& kernel = *product.composes[0];
  EXPECT_EQ(kernel.path, L"C:\\Morvanta\\Install\\Compose\\Kernel.ini");
  EXPECT_EQ(kernel.type, 1);
  EXPECT_EQ(kernel.base, 1);
  // A Type 1 compose takes the product's path kind; Scan, of Type 2, gets 0 below.
  EXPECT_EQ(kernel.first_path_kind, static_cast<int>(PathKind::kInstall));
  EXPECT_EQ(kernel.texts[1].title, L"Kernel");   // 0409
  EXPECT_EQ(kernel.texts[0].detail, L"core");    // 0804
  EXPECT_EQ(kernel.texts[2].title, L"");
  EXPECT_EQ(kernel.cur_version, 1);
  // The compose file itself is not read until LoadZRFile.
  EXPECT_FALSE(kernel.loaded);

  const ComposeRecord& antivirus = *product.composes[1];  // keys in another case
  EXPECT_EQ(antivirus.parent, L"Scan");
  EXPECT_EQ(antivirus.resource, L"antivirus0804,antivirus0409");
  EXPECT_EQ(antivirus.depends, L"Kernel");
  EXPECT_EQ(antivirus.update, 1);
  EXPECT_EQ(antivirus.must_update, 1);
  EXPECT_EQ(antivirus.new_show, 1);
  EXPECT_EQ(antivirus.hide, 1);
  // AntiVirus's parent Scan has no LangGroup=1, so the member flag stays clear.
  EXPECT_EQ(antivirus.flags & kComposeFlagLangGroupMember, 0u);

  const ComposeRecord& scan = *product.composes[2];
  EXPECT_EQ(scan.type, 2);
  EXPECT_EQ(scan.parent, L"");
  EXPECT_EQ(scan.first_path_kind, 0);

  // Children of a LangGroup=1 parent are language-group members.
  EXPECT_NE(product.composes[3]->flags & kComposeFlagLangGroupMember, 0u);
  // SupportOS is read as hex.
  EXPECT_EQ(product.composes[3]->support_os, 0x1F00000u);
  EXPECT_NE(product.composes[5]->flags & kComposeFlagLangGroupMember, 0u);
  // Lang is the LangGroup=1 parent itself, not a member.
  EXPECT_EQ(product.composes[4]->flags & kComposeFlagLangGroupMember, 0u);

  // On the Windows 95 family Mail exists and antivirus0804 does not.
  ProductRecord old_system;
  // With this mask the SupportOS checks go the other way; AntiVirus, with supportos=0, is kept
  // under both masks.
  ASSERT_EQ(LoadProduct(&old_system, L"C:\\pkg\\zr2008_mul.ini", L"", 0x20001), 0);
  EXPECT_EQ(ComposeNames(old_system),
            (Names{L"Kernel", L"AntiVirus", L"Scan", L"Lang", L"antivirus0409", L"Mail"}));
}

TEST_F(DescriptionsTest, AnExplicitListIsTakenAsWritten) {
  std::wstring without_list = kProduct;
  // [HaveCompose] is 13 characters, so the whole header becomes [Other].
  without_list.replace(without_list.find(L"[HaveCompose]"), 13, L"[Other]");
  machine_.PutFile(L"C:\\pkg\\p.ini", Utf16File(without_list));
  ProductRecord product;
  // Without the section and with no explicit list, the load fails.
  EXPECT_EQ(LoadProduct(&product, L"C:\\pkg\\p.ini", L"", kXpSp2Mask), kConfigNoComposeList);
  // Mail is dropped by the OS mask; " Kernel" keeps its blank.
  ASSERT_EQ(LoadProduct(&product, L"C:\\pkg\\p.ini", L"AntiVirus,Mail, Kernel", kXpSp2Mask), 0);
  // No parents or resources added; the blank-prefixed name finds no section.
  EXPECT_EQ(ComposeNames(product), (Names{L"AntiVirus", L" Kernel"}));
  // No section matches " Kernel", so its type stays 0.
  EXPECT_EQ(product.composes[1]->type, 0);
  EXPECT_EQ(product.explicit_composes, L"AntiVirus,Mail, Kernel");
  // Loading again replaces the composes.
  ASSERT_EQ(LoadProduct(&product, L"C:\\pkg\\p.ini", L"Kernel", kXpSp2Mask), 0);
  EXPECT_EQ(ComposeNames(product), (Names{L"Kernel"}));
}

TEST_F(DescriptionsTest, LoadProductFailures) {
  ProductRecord product;
  EXPECT_EQ(LoadProduct(nullptr, L"C:\\pkg\\p.ini", L"", kXpSp2Mask), kConfigMissingArgument);
  EXPECT_EQ(LoadProduct(&product, L"", L"", kXpSp2Mask), kConfigMissingArgument);
  EXPECT_EQ(LoadProduct(&product, L"C:\\pkg\\none.ini", L"", kXpSp2Mask), kConfigCannotLoad);
  machine_.PutFile(L"C:\\pkg\\empty_all.ini", Utf16File(L"[HaveCompose]\nall=\n"));
  EXPECT_EQ(LoadProduct(&product, L"C:\\pkg\\empty_all.ini", L"", kXpSp2Mask),
            kConfigNoComposeList);
  // The name is set even when the load then fails on an empty all= list.
  EXPECT_EQ(product.name, L"empty_all");

  EXPECT_EQ(AddCompose(nullptr, &product, kXpSp2Mask), kConfigMissingArgument);
  EXPECT_EQ(AddCompose(L"Kernel", nullptr, kXpSp2Mask), kConfigMissingArgument);
  // An empty name counts as success and adds nothing.
  EXPECT_EQ(AddCompose(L"", &product, kXpSp2Mask), 0);
  EXPECT_TRUE(product.composes.empty());
}

TEST_F(DescriptionsTest, AttributesAreCutToTheirLimits) {
  ProductRecord product;
  // Each value is longer than its limit: 300, 200, 300 and 600 characters.
  product.document.Parse(Utf16File(L"[Big]\nDepends=" + std::wstring(300, L'd') +
                                   L"\nParent=" + std::wstring(200, L'p') +
                                   L"\nTitle0404=" + std::wstring(300, L't') +
                                   L"\nDetail000A=" + std::wstring(600, L'x') + L"\n"));
  // A name ending in .ini is cut to its stem, which also names the section read from the document.
  ASSERT_EQ(AddCompose(L"Big.ini", &product, kXpSp2Mask), 0);
  const ComposeRecord& big = *product.composes[0];
  EXPECT_EQ(big.name, L"Big");  // the key of "Big.ini"
  EXPECT_EQ(big.path, L"C:\\Morvanta\\Install\\Compose\\Big.ini");
  EXPECT_EQ(big.depends.size(), kMaxDependsLength);
  EXPECT_EQ(big.parent.size(), kMaxComposeNameLength);
  // Here texts[3] holds 0404 and texts[4] holds 000A.
  EXPECT_EQ(big.texts[3].title.size(), kMaxTitleLength);
  EXPECT_EQ(big.texts[4].detail.size(), kMaxDetailLength);
}

TEST_F(DescriptionsTest, ParentChainsEndOnEveryCycle) {
  ProductRecord product;
  // Cycles of length one, two and three, with the names differing in case.
  product.document.Parse(Utf16File(
      L"[Self]\nParent=self\n"
      L"[A]\nParent=B\n[B]\nParent=A\n"
      L"[X]\nParent=Y\n[Y]\nParent=Z\n[Z]\nParent=x\n"
      L"[R]\nResource=Y,Self,A\n"
      L"[Quoted]\nParent=\"\"\n"
      L"[Top]\n"));
  // Self's parent self matches itself ignoring case, so the chain stops at once.
  EXPECT_EQ(ExpandComposeList(product, L"Self"), (Names{L"Self"}));
  EXPECT_EQ(ExpandComposeList(product, L"A"), (Names{L"A", L"B"}));
  // Z's parent x matches X ignoring case, ending the chain after three names.
  EXPECT_EQ(ExpandComposeList(product, L"X"), (Names{L"X", L"Y", L"Z"}));
  // Z's parent x is already listed, x adds Y, and Y's parent Z is present; the quoted empty parent
  // adds nothing, and Missing stays although it has no section.
  EXPECT_EQ(ExpandComposeList(product, L"Z,x,Quoted,Top,Missing"),
            (Names{L"Z", L"x", L"Y", L"Quoted", L"Top", L"Missing"}));
  // Each resource is followed by its own parent chain: Y brings Z and x, Self nothing, A brings B.
  EXPECT_EQ(ExpandComposeList(product, L"R"), (Names{L"R", L"Y", L"Z", L"x", L"Self", L"A", L"B"}));
  EXPECT_EQ(ExpandComposeList(product, L""), Names{});
}

TEST_F(DescriptionsTest, LoadZRFileReadsFilesAndPlugins) {
  PutCompose(L"Kernel", kKernelCompose);
  ComposeRecord kernel = ComposeAt(L"Kernel");
  // Set to show that loading a Type 1 record replaces the product's texts.
  kernel.texts[0].title = L"from the product";
  ASSERT_EQ(LoadZRFile(&kernel), 0);
  EXPECT_TRUE(kernel.loaded);
  EXPECT_EQ(kernel.cur_version, 1);
  EXPECT_EQ(kernel.size, 123456);
  EXPECT_EQ(kernel.install_path, L"Kernel");
  EXPECT_EQ(kernel.texts[0].title, L"");  // replaced by [Info], which has none
  EXPECT_EQ(kernel.texts[1].title, L"Kernel files");
  EXPECT_EQ(kernel.texts[1].detail, L"Core||parts");
  // "main" repeats "Main": loaded once.
  EXPECT_EQ(kernel.loaded_sections, (Names{L"Main", L"Drivers", L"Tools"}));
  // Four files from three sections; Tools comes in through the Extra key.
  ASSERT_EQ(kernel.files.size(), 4u);
  const wchar_t* names[] = {L"zr.exe", L"Common.dll", L"zrflt.sys", L"General.dll"};
  const wchar_t* sections[] = {L"Main", L"Main", L"Drivers", L"Tools"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(kernel.files[i].name, names[i]);
    EXPECT_EQ(kernel.files[i].section, sections[i]);
    EXPECT_EQ(kernel.files[i].compose, L"Kernel");
    EXPECT_EQ(kernel.files[i].compose_path, L"Kernel");
  }
  // The destination keeps its trailing backslash.
  EXPECT_EQ(kernel.files[2].dest, L"$SYSTEM32\\drivers\\");
  // The last field is read as hex.
  EXPECT_EQ(kernel.files[2].os_mask, 0x2000400u);

  const auto& plugins = kernel.files[3].plugins;
  // A line with an empty first item gives an empty parent.
  EXPECT_EQ(plugins[0].parent, L"");
  EXPECT_EQ(plugins[0].plugin, L"{11bf0000-1000-4cfb-8fef-23ee427327d4}");
  EXPECT_EQ(plugins[1].parent, L"{11bf0000-1000-4cfb-8fef-23ee427327d4}");
  EXPECT_EQ(plugins[1].plugin, L"{22bf0000-1000-4cfb-8fef-23ee427327d4}");
  EXPECT_EQ(plugins.size(), 2u);  // three items, one item: ignored
  EXPECT_EQ(Log(), "");               // the unknown file is ignored silently

  // A record of Type 2 keeps its titles; a second load starts afresh.
  kernel.type = 2;
  kernel.texts[0].title = L"kept";
  ASSERT_EQ(LoadZRFile(&kernel), 0);
  EXPECT_EQ(kernel.texts[0].title, L"kept");
  // The second load replaces the files instead of appending them.
  EXPECT_EQ(kernel.files.size(), 4u);
}

TEST_F(DescriptionsTest, AnEleventhPluginIsDropped) {
  std::wstring text = L"[HaveSection]\nP=Files\n[Files]\nhost.dll=,,0,1,0,1,1,0,0,0,,,0,,1,0\n"
                      L"[OptionPlugin]\n";
  // Eleven lines for the same host file, {0} to {10}.
  for (int i = 0; i < 11; ++i) text += L"host.dll=,{" + std::to_wstring(i) + L"}\n";
  PutCompose(L"P", text);
  ComposeRecord record = ComposeAt(L"P");
  ASSERT_EQ(LoadZRFile(&record), 0);
  // Only kOptionPluginSlots plugins fit; the first ten are kept in order.
  ASSERT_EQ(record.files[0].plugins.size(), kOptionPluginSlots);
  EXPECT_EQ(record.files[0].plugins[9].plugin, L"{9}");
  // The line starts with the time stamp of the simulated clock.
  EXPECT_EQ(Log(),
            "2008-03-07 09:05:12 waring!!! option clsid one file must least then 10, clsid=,{10} \r\n");
}

TEST_F(DescriptionsTest, LoadZRFileFailures) {
  const std::string path = "C:\\Morvanta\\Install\\Compose\\Bad.ini";
  struct {
    const char* what;
    const wchar_t* text;  // null: no file
    int code;
    std::string log;
  } cases[] = {
      {"missing", nullptr, kConfigCannotLoad, "Error,LoadZRFile file=" + path + " \r\n"},
      {"no [HaveSection]", L"[Version]\nSize=1\n", kConfigNoHaveSection,
       "Error,not found HaveSection key in this file=" + path + " \r\n"},
      {"empty [HaveSection]", L"[HaveSection]\n[Files]\n", kConfigEmptyHaveSection, ""},
      {"missing file section", L"[HaveSection]\nBad=Files,Nope\n[Files]\n", kConfigBadFileSection,
       "  error: can not find \"Nope\" section .\n \r\n"},
      {"file twice in one compose",
       L"[HaveSection]\nBad=A\nMore=B\n[A]\nzr.exe=,,1,3,4,100,1,1,0,0,,,0,,1,0\n"
       L"[B]\nZR.EXE=,,1,3,4,100,1,1,0,0,,,0,,1,0\n",
       kConfigBadFileSection,
       platform::WideToAnsi(L"  文件ZR.EXE在组件Bad中有多个地方出现，请修改！\n") + " \r\n"},
      {"line with fifteen fields",
       L"[HaveSection]\nBad=A\n[A]\nzr.exe=,,1,3,4,100,1,1,0,0,,,0,,1\n", kConfigBadFileSection, ""},
  };
  for (const auto& c : cases) {
    // Only the log written during this case is compared.
    const size_t logged_before = Log().size();
    if (c.text != nullptr) {
      PutCompose(L"Bad", c.text);
    } else {
      (void)platform::RemoveFile(L"C:\\Morvanta\\Install\\Compose\\Bad.ini");
    }
    ComposeRecord record = ComposeAt(L"Bad");
    ::testing::internal::CaptureStdout();
    // Item count messages go to standard output, captured here.
    EXPECT_EQ(LoadZRFile(&record), c.code) << c.what;
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(record.loaded);
    std::string log = Log().substr(logged_before);
    // A time stamp is 19 characters plus a space, hence substr(20).
    EXPECT_EQ(log.empty() ? log : log.substr(20), c.log) << c.what;  // after the time stamp
    if (std::string(c.what) == "line with fifteen fields") {
      EXPECT_NE(out.find("error ! Item Count error,current count is 14 ,request 16."),
                std::string::npos);
    }
  }
  EXPECT_EQ(LoadZRFile(nullptr), kConfigMissingArgument);
}

TEST_F(DescriptionsTest, TheSameFileInTwoComposesIsFine) {
  const wchar_t* text = L"[HaveSection]\nx=Files\n[Files]\nshared.dll=,,1,1,0,1,1,0,0,0,,,0,,1,0\n";
  PutCompose(L"One", text);
  PutCompose(L"Two", text);
  ComposeRecord one = ComposeAt(L"One");
  ComposeRecord two = ComposeAt(L"Two");
  EXPECT_EQ(LoadZRFile(&one), 0);
  // The duplicate-file check works within one compose, so the same name in two composes loads.
  EXPECT_EQ(LoadZRFile(&two), 0);
  EXPECT_EQ(two.files[0].compose, L"Two");
}

}  // namespace
}  // namespace config
