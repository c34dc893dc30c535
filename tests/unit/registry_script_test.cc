/*
 * Tests the registry script step. ApplyInstallRegistry reads numbered entries from a product's
 * [InstallReg] section (root, key path, value name, kind, string and optional hive type, path and
 * command switches) and writes each value through the normal registry or through hive access.
 * ApplyUninstallRegistry reads [UnInstallReg] to delete keys, trees or single values. Both return
 * 1 even when entries write or delete nothing. The fixture reads results back through the same two
 * paths, and ParseRootName's table fixes which root names it accepts.
 */
#include "integration/registry_script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hive/hive_access.h"
#include "integration_test_util.h"
#include "platform/registry.h"

namespace integration {
namespace {

using platform::kHkeyClassesRoot;
using platform::kHkeyCurrentUser;
using platform::kHkeyLocalMachine;
using platform::kHkeyUsers;
using platform::RootKey;

// Relative string values are joined after this path; the trailing backslash makes "bin\app.exe"
// become D:\...\bin\app.exe.
constexpr wchar_t kInstallPath[] = L"D:\\Morvanta\\";

class RegistryScriptTest : public testing::IntegrationTest {
 protected:
  // A key that fails to open for reading counts as absent.
  bool KeyExists(RootKey root, const std::wstring& path) {
    platform::RegKey key;
    return key.Open(root, path, platform::kKeyRead) == 0;
  }
  std::wstring RegString(RootKey root, const std::wstring& path, const std::wstring& name) {
    platform::RegKey key;
    std::wstring value = L"<none>";
    if (key.Open(root, path, platform::kKeyRead) != 0) return L"<no key>";
    if (key.QueryString(name, &value) != 0) return L"<none>";
    return value;
  }
  // 0xDEAD marks "not read", since no case writes it; both a missing key and a missing value leave
  // it in place.
  uint32_t RegDword(RootKey root, const std::wstring& path, const std::wstring& name) {
    platform::RegKey key;
    uint32_t value = 0xDEAD;
    if (key.Open(root, path, platform::kKeyRead) == 0) (void)key.QueryDword(name, &value);
    return value;
  }
  // Reads through hive access, so a value written only to the hive is seen here and not by
  // RegString.
  std::wstring HiveString(RootKey root, const std::wstring& path, const std::wstring& name) {
    hive::HiveAccess hive;
    std::wstring value = L"<none>";
    if (hive.OpenKey(root, path, platform::kKeyRead) != 0) return L"<no key>";
    if (hive.QueryString(name, &value) != 0) return L"<none>";
    return value;
  }
  uint32_t HiveDword(RootKey root, const std::wstring& path, const std::wstring& name) {
    hive::HiveAccess hive;
    uint32_t value = 0xDEAD;
    if (hive.OpenKey(root, path, platform::kKeyRead) == 0) (void)hive.QueryDword(name, &value);
    return value;
  }
};

// One [InstallReg] entry and where its value must land.
struct InstallCase {
  const char* what;
  const wchar_t* entry;  // the keys of entry 1
  RootKey root;
  bool hive;
  const wchar_t* string_value;  // null: a DWORD
  uint32_t dword_value;
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.what; }

class InstallEntryTest : public RegistryScriptTest,
                         public ::testing::WithParamInterface<InstallCase> {};

// Every case writes value "Value" under Software\Test\Sub; the [1033] section supplies text 16100
// for the ResID cases.
TEST_P(InstallEntryTest, WritesTheValue) {
  const InstallCase& c = GetParam();
  LoadProduct(std::wstring(L"[1033]\r\n16100=Scan "
                           L"with||Morvanta\r\n[InstallReg]\r\ncount=1\r\n") +
              c.entry + L"Reg1=Software\\Test\\Sub\r\nKey1=Value\r\n");
  EXPECT_EQ(ApplyInstallRegistry(product_, kInstallPath), 1);
  if (c.hive) {
    if (c.string_value != nullptr) {
      EXPECT_EQ(HiveString(c.root, L"Software\\Test\\Sub", L"Value"), c.string_value);
    } else {
      EXPECT_EQ(HiveDword(c.root, L"Software\\Test\\Sub", L"Value"), c.dword_value);
    }
    // A hive entry must not reach the normal registry, so not even the parent key may exist there.
    EXPECT_FALSE(KeyExists(c.root, L"Software\\Test"));
    return;
  }
  if (c.string_value != nullptr) {
    EXPECT_EQ(RegString(c.root, L"Software\\Test\\Sub", L"Value"), c.string_value);
  } else {
    EXPECT_EQ(RegDword(c.root, L"Software\\Test\\Sub", L"Value"), c.dword_value);
  }
}

// Root and kind names ignore case. HKEY_USERS is not taken as a script root and lands in HKLM.
// AddHead quotes the string, then adds a blank and Command. ResID turns "||" into a line break,
// and a missing text writes an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallEntryTest,
    ::testing::Values(
        InstallCase{"DWORD", L"HKEY1=HKEY_LOCAL_MACHINE\r\nKind1=DWORD\r\nString1=42\r\n",
                    kHkeyLocalMachine, false, nullptr, 42},
        InstallCase{"kind and root without case",
                    L"HKEY1=hkey_current_user\r\nKind1=dword\r\nString1=7\r\n", kHkeyCurrentUser,
                    false, nullptr, 7},
        InstallCase{"classes root", L"HKEY1=HKEY_CLASSES_ROOT\r\nKind1=DWORD\r\nString1=1\r\n",
                    kHkeyClassesRoot, false, nullptr, 1},
        InstallCase{"HKEY_USERS is not a script root: HKLM",
                    L"HKEY1=HKEY_USERS\r\nKind1=DWORD\r\nString1=3\r\n", kHkeyLocalMachine, false,
                    nullptr, 3},
        InstallCase{"no IsAddMainPath: the install path in front",
                    L"HKEY1=HKEY_LOCAL_MACHINE\r\nKind1=String\r\nString1="
                    L"bin\\app.exe\r\n",
                    kHkeyLocalMachine, false, L"D:\\Morvanta\\bin\\app.exe", 0},
        InstallCase{"IsAddMainPath 1: unchanged",
                    L"HKEY1=HKEY_LOCAL_MACHINE\r\nKind1=String\r\nIsAddMainPath1=1\r\n"
                    L"String1=plain\r\n",
                    kHkeyLocalMachine, false, L"plain", 0},
        InstallCase{"AddHead: quoted, a blank and the command",
                    L"HKEY1=HKEY_CLASSES_ROOT\r\nKind1=String\r\nIsAddMainPath1=1\r\n"
                    L"String1=app.exe\r\nAddHead1=1\r\nCommand1=/scan\r\n",
                    kHkeyClassesRoot, false, L"\"app.exe\" /scan", 0},
        InstallCase{"AddHead with the install path",
                    L"HKEY1=HKEY_CLASSES_ROOT\r\nKind1=String\r\nString1=app.exe\r\n"
                    L"AddHead1=1\r\nCommand1=-scan %1\r\n",
                    kHkeyClassesRoot, false, L"\"D:\\Morvanta\\app.exe\" -scan %1", 0},
        InstallCase{"ResID: the language text with line breaks",
                    L"HKEY1=HKEY_LOCAL_MACHINE\r\nKind1=ResID\r\nIsAddMainPath1=1\r\n"
                    L"String1=16100\r\n",
                    kHkeyLocalMachine, false, L"Scan with\r\nMorvanta", 0},
        InstallCase{"ResID of a missing text: empty",
                    L"HKEY1=HKEY_LOCAL_MACHINE\r\nKind1=ResID\r\nIsAddMainPath1=1\r\n"
                    L"String1=99\r\n",
                    kHkeyLocalMachine, false, L"", 0},
        InstallCase{"hive DWORD",
                    L"HKEY1=HKEY_LOCAL_MACHINE\r\nType1=hive\r\nKind1="
                    L"DWORD\r\nString1=9\r\n",
                    kHkeyLocalMachine, true, nullptr, 9},
        InstallCase{"hive string",
                    L"HKEY1=HKEY_CURRENT_USER\r\nType1=Hive\r\nKind1=String\r\n"
                    L"String1=x.dat\r\n",
                    kHkeyCurrentUser, true, L"D:\\Morvanta\\x.dat", 0}));

// The install call still returns 1 although no entry writes.
TEST_F(RegistryScriptTest, EntriesThatWriteNothing) {
  // Entry 1 has no root, 2 no key path, 3 an unknown kind; entry 4 is past
  // the count. Only entry 5 of a second script writes, and a missing section
  // or count does nothing.
  LoadProduct(
      L"[InstallReg]\r\ncount=3\r\n"
      L"Reg1=Software\\T1\r\nKind1=DWORD\r\nString1=1\r\n"
      L"HKEY2=HKEY_LOCAL_MACHINE\r\nKind2=DWORD\r\nString2=1\r\n"
      L"HKEY3=HKEY_LOCAL_MACHINE\r\nReg3=Software\\T3\r\nKind3="
      L"Binary\r\nString3=1\r\n"
      L"HKEY4=HKEY_LOCAL_MACHINE\r\nReg4=Software\\T4\r\nKind4="
      L"DWORD\r\nString4=1\r\n");
  EXPECT_EQ(ApplyInstallRegistry(product_, kInstallPath), 1);
  EXPECT_FALSE(KeyExists(kHkeyLocalMachine, L"Software\\T1"));
  EXPECT_FALSE(KeyExists(kHkeyLocalMachine, L"Software\\T3"));
  EXPECT_FALSE(KeyExists(kHkeyLocalMachine, L"Software\\T4"));

  // The second script has no count and no String1, so neither install nor uninstall (which has no
  // section) changes the registry.
  LoadProduct(
      L"[Main]\r\nIsSilent=1\r\n[InstallReg]\r\nHKEY1=HKLM\r\nReg1="
      L"Software\\T1\r\n"
      L"Kind1=DWORD\r\n");
  EXPECT_EQ(ApplyInstallRegistry(product_, kInstallPath), 1);
  EXPECT_EQ(ApplyUninstallRegistry(product_), 1);
  EXPECT_FALSE(KeyExists(kHkeyLocalMachine, L"Software\\T1"));
}

// With no libraries, hive access cannot work: the hive entry fails, entry 2 is still written, and
// with no Key2 it lands in the default (empty-named) value.
TEST_F(RegistryScriptTest, HiveEntriesFailWithoutTheLibraryAndTheRestGoesOn) {
  machine_.libraries.clear();
  LoadProduct(
      L"[InstallReg]\r\ncount=2\r\n"
      L"HKEY1=HKEY_LOCAL_MACHINE\r\nType1=Hive\r\nReg1="
      L"Software\\H\r\nKind1=DWORD\r\n"
      L"String1=1\r\n"
      L"HKEY2=HKEY_LOCAL_MACHINE\r\nReg2=Software\\R\r\nKind2="
      L"DWORD\r\nString2=2\r\n");
  EXPECT_EQ(ApplyInstallRegistry(product_, kInstallPath), 1);
  EXPECT_EQ(RegDword(kHkeyLocalMachine, L"Software\\R", L""), 2u);
  EXPECT_FALSE(KeyExists(kHkeyLocalMachine, L"Software\\H"));
}

// Kind key deletes the whole tree and ignores Key1, taking shell\open with it. Kind Value deletes
// only the named value, so its sibling "stays" survives. A hive entry without a kind deletes its
// value and logs the deletion.
TEST_F(RegistryScriptTest, UninstallDeletesKeysTreesAndValues) {
  LoadProduct(
      L"[InstallReg]\r\ncount=4\r\n"
      L"HKEY1=HKEY_CLASSES_ROOT\r\nReg1=Morvanta.Scan\\shell\\open\r\nKey1="
      L"a\r\n"
      L"Kind1=DWORD\r\nString1=1\r\n"
      L"HKEY2=HKEY_LOCAL_MACHINE\r\nReg2=Software\\Keep\r\nKey2=gone\r\nKind2="
      L"DWORD\r\n"
      L"String2=1\r\n"
      L"HKEY3=HKEY_LOCAL_MACHINE\r\nReg3=Software\\Keep\r\nKey3=stays\r\nKind3="
      L"DWORD\r\n"
      L"String3=1\r\n"
      L"HKEY4=HKEY_CURRENT_USER\r\nType4=Hive\r\nReg4=Settings\r\nKey4=Path\r\n"
      L"Kind4=String\r\nString4=x\r\n"
      L"[UnInstallReg]\r\ncount=3\r\n"
      L"HKEY1=HKEY_CLASSES_ROOT\r\nReg1=Morvanta.Scan\r\nKey1="
      L"whatever\r\nKind1=key\r\n"
      L"HKEY2=HKEY_LOCAL_MACHINE\r\nReg2=Software\\Keep\r\nKey2=gone\r\nKind2="
      L"Value\r\n"
      L"HKEY3=HKEY_CURRENT_USER\r\nType3=Hive\r\nReg3=Settings\r\nKey3="
      L"Path\r\n");
  ASSERT_EQ(ApplyInstallRegistry(product_, kInstallPath), 1);
  ASSERT_EQ(HiveString(kHkeyCurrentUser, L"Settings", L"Path"), L"D:\\Morvanta\\x");

  EXPECT_EQ(ApplyUninstallRegistry(product_), 1);
  EXPECT_FALSE(KeyExists(kHkeyClassesRoot, L"Morvanta.Scan"));
  EXPECT_EQ(RegDword(kHkeyLocalMachine, L"Software\\Keep", L"gone"), 0xDEADu);
  EXPECT_EQ(RegDword(kHkeyLocalMachine, L"Software\\Keep", L"stays"), 1u);
  EXPECT_EQ(HiveString(kHkeyCurrentUser, L"Settings", L"Path"), L"<none>");
  EXPECT_NE(SetupLogText().find("Delete Hive Value: Settings, Path, 0"), std::string::npos);
}

TEST_F(RegistryScriptTest, UninstallNeverDeletesAWholeRoot) {
  LoadProduct(
      L"[UnInstallReg]\r\ncount=4\r\n"
      L"HKEY1=HKEY_LOCAL_MACHINE\r\nReg1=\\\r\nKind1=Key\r\n"
      L"HKEY2=HKEY_LOCAL_MACHINE\r\nReg2=\\ \\\r\nKind2=Key\r\n"
      L"HKEY3=HKEY_LOCAL_MACHINE\r\nKind3=Key\r\n"
      L"HKEY4=HKEY_LOCAL_MACHINE\r\nType4=Hive\r\nReg4=\\\r\nKind4=Key\r\n");
  EXPECT_EQ(ApplyUninstallRegistry(product_), 1);
  EXPECT_EQ(RegString(kHkeyLocalMachine, L"Software\\Morvanta", L"InstallPath"),
            engine::testing::kRoot);
}

struct RootNameCase {
  const wchar_t* text;
  RootKey root;
};

// A plain parameterized test: ParseRootName needs no fixture state.
class RootNameTest : public ::testing::TestWithParam<RootNameCase> {};

TEST_P(RootNameTest, ParsesTheName) { EXPECT_EQ(ParseRootName(GetParam().text), GetParam().root); }

// Full names (in any case) and HKCU, HKLM, HKCR and HKU are accepted. HKCC, an empty name and a
// name followed by a subkey path all return 0.
INSTANTIATE_TEST_SUITE_P(Cases, RootNameTest,
                         ::testing::Values(RootNameCase{L"HKEY_CURRENT_USER", kHkeyCurrentUser},
                                           RootNameCase{L"hkcu", kHkeyCurrentUser},
                                           RootNameCase{L"HKEY_LOCAL_MACHINE", kHkeyLocalMachine},
                                           RootNameCase{L"HKLM", kHkeyLocalMachine},
                                           RootNameCase{L"Hkey_Classes_Root", kHkeyClassesRoot},
                                           RootNameCase{L"HKCR", kHkeyClassesRoot},
                                           RootNameCase{L"HKEY_CURRENT_CONFIG", kHkeyCurrentConfig},
                                           RootNameCase{L"HKEY_USERS", kHkeyUsers},
                                           RootNameCase{L"HKU", kHkeyUsers},
                                           RootNameCase{L"HKCC", 0}, RootNameCase{L"", 0},
                                           RootNameCase{L"HKEY_LOCAL_MACHINE\\Software", 0}));

}  // namespace
}  // namespace integration
