/*
 * Tests the readers that take installed composes, languages and least-one groups out of a parsed
 * install document, and the check of whether a compose belongs to a listed product whose
 * description sits under the recorded install path. Parsed builds every document from UTF-16 text
 * with a byte-order mark, the same form the files take on disk.
 */
#include "config/install_list.h"

#include <gtest/gtest.h>

#include "ini_test_util.h"
#include "platform/posix/sim_machine.h"
#include "platform/registry.h"

namespace config {
namespace {

using testing::Utf16File;
using Names = std::vector<std::wstring>;

CIniReader Parsed(const std::wstring& text) {
  CIniReader document;
  document.Parse(Utf16File(text));
  return document;
}

// ComposeList shows the wizard split: the space before AntiVirus is trimmed and the empty item
// between the two commas is dropped, leaving three names. LeastOneGroups keeps each value in
// order, the repeated scan key included, and does not split a value on its commas.
TEST(InstallListTest, ReadersSplitTheWizardWay) {
  CIniReader install = Parsed(
      L"[InstallProduct]\nProductList=zr2008_mul\n"
      L"[InstallCompose]\nComposeList=Kernel, AntiVirus,,Mail\nLangGroup=antivirus0804, antivirus0409\n");
  EXPECT_EQ(GetInstalledComposes(install), (Names{L"Kernel", L"AntiVirus", L"Mail"}));
  EXPECT_EQ(GetInstalledLanguages(install), (Names{L"antivirus0804", L"antivirus0409"}));
  EXPECT_EQ(GetInstalledComposes(CIniReader()), Names{});

  CIniReader product = Parsed(L"[LeastOneGroups]\nscan=AntiVirus,Mail\nweb=Web\nscan=Kernel\n");
  EXPECT_EQ(GetLeastOneGroups(product), (Names{L"AntiVirus,Mail", L"Web", L"Kernel"}));
  EXPECT_EQ(GetLeastOneGroups(CIniReader()), Names{});
}

TEST(InstallListTest, ComposeOfAnInstalledProduct) {
  platform::sim::Machine machine;
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyAllAccess),
            0u);
  ASSERT_EQ(key.SetString(L"InstallPath", L"C:\\Morvanta\\"), 0u);
  machine.PutFile(L"C:\\Morvanta\\Install\\Product\\zr2008_mul.ini",
                  Utf16File(L"[HaveCompose]\nall=Kernel, AntiVirus\n"));
  machine.PutFile(L"C:\\Morvanta\\Install\\Product\\firewall.ini",
                  Utf16File(L"[HaveCompose]\nall=Wall\n"));
  // missing has no description file and is passed over; antivirus still matches AntiVirus in
  // zr2008_mul, so the compose match ignores case.
  CIniReader install = Parsed(L"[InstallProduct]\nProductList=missing, zr2008_mul,firewall\n");
  EXPECT_TRUE(IsComposeOfInstalledProduct(install, L"antivirus"));
  EXPECT_TRUE(IsComposeOfInstalledProduct(install, L"Wall"));
  EXPECT_FALSE(IsComposeOfInstalledProduct(install, L"Mail"));
  EXPECT_FALSE(IsComposeOfInstalledProduct(CIniReader(), L"Kernel"));
}

}  // namespace
}  // namespace config
