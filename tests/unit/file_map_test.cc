#include "engine/file_map.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/text.h"
#include "engine/paths.h"
#include "engine_test_util.h"
#include "hive/hive_access.h"
#include "platform/registry.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;
using testing::kRoot;

class FileMapTest : public EngineTest {
 protected:
  // The installed name as the hive holds it, or "<none>".
  std::wstring HiveValue(const std::wstring& key, const std::wstring& name) {
    hive::HiveAccess access;
    std::wstring value;
    if (access.OpenKey(platform::kHkeyLocalMachine, key, platform::kKeyRead) != 0 ||
        access.QueryString(name, &value) != 0) {
      return L"<none>";
    }
    return value;
  }
};

struct KeyCase {
  const wchar_t* compose;
  const wchar_t* dest;
  const wchar_t* key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << "[" << base::WideToUtf8(c.dest) << "] " << base::WideToUtf8(c.key);
}

class FileMapKeyTest : public FileMapTest, public ::testing::WithParamInterface<KeyCase> {};

// The value name is stored in lowercase. DeleteFileMap takes the destination before the compose. A
// second delete returns false.
TEST_P(FileMapKeyTest, WritesReadsAndDeletesUnderTheKey) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(FileMapKey(c.compose, c.dest), c.key);
  ASSERT_TRUE(SetFileMap(c.compose, c.dest, L"Main.exe", L"ZRolself.exe"));
  EXPECT_EQ(HiveValue(c.key, L"main.exe"), L"ZRolself.exe");
  EXPECT_EQ(GetMappedName(c.compose, L"Main.exe", c.dest), L"ZRolself.exe");
  EXPECT_TRUE(DeleteFileMap(c.dest, c.compose, L"Main.exe"));
  EXPECT_EQ(GetMappedName(c.compose, L"Main.exe", c.dest), L"Main.exe");
  EXPECT_FALSE(DeleteFileMap(c.dest, c.compose, L"Main.exe"));
}

// An empty destination, "$SYSTEM32\" and "$windows\Fonts\" all map to FileMap\<compose> alone. Any
// other destination is appended to the key as written.
INSTANTIATE_TEST_SUITE_P(
    Destinations, FileMapKeyTest,
    ::testing::Values(KeyCase{L"Kernel", L"", L"FileMap\\Kernel"},
                      KeyCase{L"Kernel", L"$SYSTEM32\\", L"FileMap\\Kernel"},
                      KeyCase{L"Kernel", L"$windows\\Fonts\\", L"FileMap\\Kernel"},
                      KeyCase{L"Kernel", L"drivers", L"FileMap\\Kernel\\drivers"},
                      KeyCase{L"Kernel", L"%ProgramFiles%\\Common Files\\",
                              L"FileMap\\Kernel\\%ProgramFiles%\\Common Files\\"}));

// The plain name comes back for an empty compose, another compose, an unmapped name, or a
// destination with its own subkey. SetFileMap refuses an empty compose, name or mapped name.
TEST_F(FileMapTest, MappingFallsBackToTheName) {
  ASSERT_TRUE(SetFileMap(L"Kernel", L"", L"a.dll", L"a_1.dll"));
  EXPECT_EQ(GetMappedName(L"", L"a.dll", L""), L"a.dll");
  EXPECT_EQ(GetMappedName(L"Scan", L"a.dll", L""), L"a.dll");
  EXPECT_EQ(GetMappedName(L"Kernel", L"b.dll", L""), L"b.dll");
  // The mapping is under FileMap\Kernel, not FileMap\Kernel\bin.
  EXPECT_EQ(GetMappedName(L"Kernel", L"a.dll", L"bin"), L"a.dll");
  EXPECT_FALSE(SetFileMap(L"", L"", L"a.dll", L"x"));
  EXPECT_FALSE(SetFileMap(L"Kernel", L"", L"", L"x"));
  EXPECT_FALSE(SetFileMap(L"Kernel", L"", L"a.dll", L""));
}

// Each of these names is stored, but any name with "..", a drive, or a slash is ignored on read,
// and the listed name is used instead.
TEST_F(FileMapTest, AMappedNameThatLeavesTheFolderIsNotUsed) {
  for (const wchar_t* bad : {L"..\\..\\evil.dll", L"C:\\x.dll", L"sub/x.dll", L".."}) {
    ASSERT_TRUE(SetFileMap(L"Kernel", L"", L"a.dll", bad));
    EXPECT_EQ(GetMappedName(L"Kernel", L"a.dll", L""), L"a.dll") << bad;
  }
}

// With no hive library, writing and deleting fail and reading falls back. The create failure and
// its API code are both logged.
TEST_F(FileMapTest, WithoutTheHiveLibrary) {
  machine_.libraries.clear();
  EXPECT_FALSE(SetFileMap(L"Kernel", L"", L"a.dll", L"a_1.dll"));
  EXPECT_EQ(GetMappedName(L"Kernel", L"a.dll", L""), L"a.dll");
  EXPECT_FALSE(DeleteFileMap(L"", L"Kernel", L"a.dll"));
  const std::string log = EngineLogText();
  EXPECT_NE(log.find("SetFileMap Create error. lpFileName=a.dll lpRealName=a_1.dll \r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("APICode : 0x0000007e"), std::string::npos) << log;
}

// Records are DWORD values named "<compose>-<name>", with 1 for valid. The lookup ignores case,
// and a missing key or missing value means valid.
TEST_F(FileMapTest, FileValidRecords) {
  config::FileEntry entry;
  entry.name = L"Scan.dll";
  // No FileValid key at all: every file is valid.
  EXPECT_TRUE(IsInstallFileValid(L"Scan.dll", L"Kernel"));
  SetInstallFileValid(entry, L"Kernel", false);
  EXPECT_FALSE(IsInstallFileValid(L"scan.dll", L"kernel"));
  EXPECT_TRUE(IsInstallFileValid(L"Scan.dll", L"Other"));
  SetInstallFileValid(entry, L"Kernel", true);
  EXPECT_TRUE(IsInstallFileValid(L"Scan.dll", L"Kernel"));

  platform::RegKey key;
  ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, L"Software\\Morvanta\\FileValid",
                     platform::kKeyAllAccess),
            0u);
  uint32_t value = 7;
  ASSERT_EQ(key.QueryDword(L"Kernel-Scan.dll", &value), 0u);
  EXPECT_EQ(value, 1u);
  // A value of another type counts as valid.
  ASSERT_EQ(key.SetString(L"Kernel-Scan.dll", L"0"), 0u);
  EXPECT_TRUE(IsInstallFileValid(L"Scan.dll", L"Kernel"));
}

// Without admin rights the HKEY_LOCAL_MACHINE write fails, so the file stays valid. A warning with
// modCode 5 is logged instead.
TEST_F(FileMapTest, FileValidWriteFailuresAreLogged) {
  machine_.is_admin = false;  // HKLM cannot be written
  config::FileEntry entry;
  entry.name = L"Scan.dll";
  SetInstallFileValid(entry, L"Kernel", false);
  EXPECT_TRUE(IsInstallFileValid(L"Scan.dll", L"Kernel"));
  EXPECT_NE(EngineLogText().find("warning,SetInstallFileValid Create error,modecode is reg "
                                 "retcode. file=Scan.dll \r\n"),
            std::string::npos)
      << EngineLogText();
  EXPECT_NE(EngineLogText().find("modCode : 5 "), std::string::npos);
}

TEST_F(FileMapTest, InstalledFilePath) {
  const std::wstring root = kRoot;
  // The compose INI is UTF-16LE with a byte-order mark. [Version] Path names the folder under the
  // install root, and [HaveSection] lists the sections that hold file lines. [OldFile_Map] gives
  // an old file's folder under the root.
  machine_.PutFile(
      root + L"Install\\Compose\\Scan.ini",
      IniFile(L"[Version]\r\nPath=Scan\r\n"
              L"[HaveSection]\r\nmain=Files,Drivers\r\nmore=Extra\r\n"
              L"[Files]\r\nScan.dll=,,1,1,0,10,1,1,0,0,,,0,,1,0\r\n"
              L"[Drivers]\r\nscan.sys=,$SYSTEM32\\drivers\\,1,1,0,10,1,1,0,0,,,0,,1,0\r\n"
              L"[Extra]\r\nReadme.txt=,doc,1,0,0,10,1,1,0,0,,,0,,1,0\r\n"
              L"[OldFile_Map]\r\nOld.dll=Legacy\r\n"));
  ASSERT_TRUE(SetFileMap(L"Scan", L"", L"Old.dll", L"Old_1.dll"));
  ASSERT_TRUE(SetFileMap(L"Scan", L"doc", L"Readme.txt", L"Readme_2.txt"));
  // The name matches without regard to case, and the result spells it as the INI does. The compose
  // may also be given with ".ini".
  EXPECT_EQ(GetInstalledFilePath(L"Scan", L"scan.dll"), root + L"Scan\\Scan.dll");
  EXPECT_EQ(GetInstalledFilePath(L"Scan.ini", L"Scan.sys"),
            L"C:\\windows\\system32\\drivers\\scan.sys");
  // The "doc" destination and its mapping both apply. Old.dll takes its folder from [OldFile_Map]
  // and its name from the mapping under the empty destination.
  EXPECT_EQ(GetInstalledFilePath(L"Scan", L"Readme.txt"), root + L"Scan\\doc\\Readme_2.txt");
  EXPECT_EQ(GetInstalledFilePath(L"Scan", L"Old.dll"), root + L"Legacy\\Old_1.dll");
  // An unlisted file or an unknown compose gives an empty path.
  EXPECT_EQ(GetInstalledFilePath(L"Scan", L"None.dll"), L"");
  EXPECT_EQ(GetInstalledFilePath(L"Missing", L"Scan.dll"), L"");
}

}  // namespace
}  // namespace engine
