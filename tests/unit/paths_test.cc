/*
 * Checks the engine's path builders on EngineTest's simulated machine, where the install root is
 * read from the registry and equals kRoot unless a test changes it. Parameterized suites cover the
 * file path of each PathKind, the description path of each kind and the forms of a destination,
 * with macros and environment variables. Further tests cover how the root is cached, paths when no
 * root is set, renamed files from the file map, 64-bit system files under WOW64, generated temp
 * names, fixed-size buffer copies and the option host path.
 */
#include "engine/paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/text.h"
#include "engine/file_map.h"
#include "engine_test_util.h"
#include "platform/files.h"
#include "platform/wow64.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;
using testing::kRoot;
using testing::SetInstallPathValue;

// A std::wstring, so kR + L"..." concatenates.
const std::wstring kR = kRoot;

class PathsTest : public EngineTest {};

// Builds an entry of compose "Kernel" whose compose_path is also "Kernel"; only sub_dir, dest,
// name and unique_name vary.
config::FileEntry Entry(const std::wstring& sub_dir, const std::wstring& dest,
                        const std::wstring& name, bool unique = false) {
  config::FileEntry entry;
  entry.sub_dir = sub_dir;
  entry.dest = dest;
  entry.name = name;
  entry.unique_name = unique;
  entry.compose = L"Kernel";
  entry.compose_path = L"Kernel";
  return entry;
}

// --- the file path of each kind ---

struct FilePathCase {
  const wchar_t* compose;
  config::FileEntry entry;
  PathKind kind;
  std::wstring path;  // after the root
};

// Lets gtest name a failing parameter readably instead of dumping its bytes.
void PrintTo(const FilePathCase& c, std::ostream* os) {
  *os << base::WideToUtf8(c.compose + std::wstring(L":") + c.entry.sub_dir + L"|" + c.entry.dest +
                          L"|" + c.entry.name)
      << (c.entry.unique_name ? " unique" : "") << " kind " << static_cast<int>(c.kind);
}

class FilePathTest : public EngineTest, public ::testing::WithParamInterface<FilePathCase> {};

TEST_P(FilePathTest, Builds) {
  const FilePathCase& c = GetParam();
  // An empty expected path means GetFilePath returns an empty string, not the bare root.
  EXPECT_EQ(GetFilePath(c.compose, c.entry, c.kind), c.path.empty() ? L"" : kR + c.path);
}

// Source paths use Compose\<compose>\Source\<sub_dir>\<name>, dropping a ".ini" suffix unless that
// is the whole name. Backup paths go under Build_0001, where a unique name joins sub_dir, dest and
// name with "_". Output adds ".yip", OutputChange uses its own top folder, and Install uses
// <compose>\<dest>\<name>; kTemp and an empty compose give "".
INSTANTIATE_TEST_SUITE_P(
    Kinds, FilePathTest,
    ::testing::Values(
        FilePathCase{L"Kernel", Entry(L"bin", L"", L"a.dll"), PathKind::kSource,
                     L"Compose\\Kernel\\Source\\bin\\a.dll"},
        FilePathCase{L"Kernel.ini", Entry(L"", L"", L"a.dll"), PathKind::kSource,
                     L"Compose\\Kernel\\Source\\a.dll"},
        FilePathCase{L"Kernel", Entry(L"bin", L"$SYSTEM32\\", L"a.dll"), PathKind::kBackup,
                     L"Compose\\Kernel\\Backup\\Build_0001\\a.dll"},
        FilePathCase{L"Kernel", Entry(L"bin", L"$SYSTEM32\\", L"a.dll", true), PathKind::kBackup,
                     L"Compose\\Kernel\\Backup\\Build_0001\\bin_$SYSTEM32\\_a.dll"},
        FilePathCase{L"Kernel", Entry(L"bin", L"", L"a.dll"), PathKind::kOutput,
                     L"Compose\\Kernel\\Output\\a.dll.yip"},
        FilePathCase{L"Kernel", Entry(L"bin", L"x", L"a.dll", true), PathKind::kOutput,
                     L"Compose\\Kernel\\Output\\bin_x_a.dll.yip"},
        FilePathCase{L"Kernel", Entry(L"bin", L"x", L"a.dll"), PathKind::kOutputChange,
                     L"OutputChange\\Kernel\\Output\\a.dll.yip"},
        FilePathCase{L"Kernel", Entry(L"bin", L"drivers", L"a.sys"), PathKind::kInstall,
                     L"Kernel\\drivers\\a.sys"},
        FilePathCase{L".ini", Entry(L"", L"", L"a.dll"), PathKind::kSource,
                     L"Compose\\.ini\\Source\\a.dll"},
        FilePathCase{L"Kernel", Entry(L"", L"", L"a.dll"), PathKind::kTemp, L""},
        FilePathCase{L"", Entry(L"", L"", L"a.dll"), PathKind::kSource, L""}));

// --- the description path of each kind ---

struct IniPathCase {
  const wchar_t* compose;
  PathKind kind;
  const wchar_t* path;
};

void PrintTo(const IniPathCase& c, std::ostream* os) {
  *os << base::WideToUtf8(c.compose) << " kind " << static_cast<int>(c.kind);
}

class ComposeIniPathTest : public EngineTest, public ::testing::WithParamInterface<IniPathCase> {};

TEST_P(ComposeIniPathTest, Builds) {
  // Source, Backup, Output and OutputChange use the same folders as files and name the file
  // <compose>.ini, while Install and Temp use their own Compose folders; "Kernel.ini" does not get
  // a second suffix, but ".ini" becomes ".ini.ini".
  EXPECT_EQ(engine::GetComposeIniPath(GetParam().compose, GetParam().kind), kR + GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ComposeIniPathTest,
    ::testing::Values(
        IniPathCase{L"Kernel", PathKind::kSource, L"Compose\\Kernel\\Source\\Kernel.ini"},
        IniPathCase{L"Kernel.ini", PathKind::kBackup,
                    L"Compose\\Kernel\\Backup\\Build_0001\\Kernel.ini"},
        IniPathCase{L"Kernel", PathKind::kOutput, L"Compose\\Kernel\\Output\\Kernel.ini"},
        IniPathCase{L"Kernel", PathKind::kInstall, L"Install\\Compose\\Kernel.ini"},
        IniPathCase{L"Kernel", PathKind::kTemp, L"Temp\\Compose\\Kernel.ini"},
        IniPathCase{L"Kernel", PathKind::kOutputChange,
                    L"OutputChange\\Kernel\\Output\\Kernel.ini"},
        IniPathCase{L".ini", PathKind::kInstall, L"Install\\Compose\\.ini.ini"}));

// An empty product name gives an empty path rather than a file in the product folder.
TEST_F(PathsTest, FolderBuilders) {
  EXPECT_EQ(GetInstallPath(), kR);
  EXPECT_EQ(GetInstallPath(L"Data"), kR + L"Data");
  EXPECT_EQ(GetComposeDir(), kR + L"Compose\\");
  EXPECT_EQ(GetOutputChangeDir(), kR + L"OutputChange\\");
  EXPECT_EQ(GetProductDir(), kR + L"Install\\Product\\");
  EXPECT_EQ(GetProductIniPath(L"zr2008"), kR + L"Install\\Product\\zr2008.ini");
  EXPECT_EQ(GetSetupIniPath(L"zr2008"), kR + L"Install\\Product\\Setup_zr2008.ini");
  EXPECT_EQ(GetProductIniPath(L""), L"");
  EXPECT_EQ(GetSetupIniPath(L""), L"");
  EXPECT_EQ(GetInstalledComposeIniPath(L"Kernel"), kR + L"Install\\Compose\\Kernel.ini");
  EXPECT_EQ(MakeTempFilePath(L"x.ini"), kR + L"Temp\\x.ini");
}

// --- the install root ---

TEST_F(PathsTest, InstallRootGetsItsBackslashAndIsReadUntilLongEnough) {
  struct Case {
    const wchar_t* value;
    const wchar_t* root;
  };
  // A backslash is added only when the value lacks a trailing separator, and a forward slash
  // counts as one.
  for (const Case& c : {Case{L"D:\\Apps\\Mv", L"D:\\Apps\\Mv\\"},
                        Case{L"D:/Apps/Mv/", L"D:/Apps/Mv/"}, Case{L"D:\\Mv\\", L"D:\\Mv\\"}}) {
    // Clears the cached root so each case reads the registry value again.
    ResetInstallRootForTesting();
    SetInstallPathValue(c.value);
    EXPECT_EQ(GetInstallPath(), c.root) << c.value;
  }
  // Once six characters or more are cached, a changed value is not read again.
  SetInstallPathValue(L"E:\\Elsewhere");
  EXPECT_EQ(GetInstallPath(), L"D:\\Mv\\");
  // A root shorter than six characters is read again each time.
  ResetInstallRootForTesting();
  SetInstallPathValue(L"E:");
  // "E:" gives the three-character root "E:\", too short to stay cached, so the next call reads
  // "F:\Later".
  EXPECT_EQ(GetInstallPath(), L"E:\\");
  SetInstallPathValue(L"F:\\Later");
  EXPECT_EQ(GetInstallPath(), L"F:\\Later\\");
}

// With the key tree deleted the root is empty, so results are relative, and an entry with no
// compose_path resolves to its bare name.
TEST_F(PathsTest, WithoutInstallPathEveryPathIsRelative) {
  ASSERT_EQ(platform::DeleteKeyTree(platform::kHkeyLocalMachine, L"Software\\Morvanta"), 0u);
  ResetInstallRootForTesting();
  EXPECT_EQ(GetComposeDir(), L"Compose\\");
  EXPECT_EQ(ResolveDestinationDir(Entry(L"", L"bin", L"a.dll")), L"Kernel\\bin\\a.dll");
  config::FileEntry bare = Entry(L"", L"", L"a.dll");
  bare.compose_path.clear();
  EXPECT_EQ(ResolveDestinationDir(bare), L"a.dll");
}

// --- destinations ---

struct DestinationCase {
  const wchar_t* compose_path;
  const wchar_t* dest;
  const wchar_t* path;  // with {R} for the root
};

void PrintTo(const DestinationCase& c, std::ostream* os) {
  *os << "[" << base::WideToUtf8(c.compose_path) << "][" << base::WideToUtf8(c.dest) << "]";
}

// Sets ProgramFiles so that %ProgramFiles% has something to expand to.
class DestinationTest : public EngineTest, public ::testing::WithParamInterface<DestinationCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    machine_.environment[L"ProgramFiles"] = L"C:\\Program Files";
  }
};

TEST_P(DestinationTest, Resolves) {
  const DestinationCase& c = GetParam();
  config::FileEntry entry = Entry(L"bin", c.dest, L"a.dll");
  entry.compose_path = c.compose_path;
  std::wstring expected = c.path;
  // "{R}" stands for the root; the other expected paths are absolute or bare.
  if (expected.compare(0, 3, L"{R}") == 0) expected = kR + expected.substr(3);
  Destination destination = ResolveDestination(entry);
  EXPECT_EQ(destination.path, expected);
  // No entry here sets an os_mask, so system64 stays false throughout.
  EXPECT_FALSE(destination.system64);
}

// Trailing spaces, tabs and a backslash are trimmed from the compose folder, and a trailing
// backslash on Dest is not doubled. Known variables expand while unknown ones stay as written.
// $SYSTEM32 matches in any case and as a prefix, so "$SYSTEM32X" keeps its X, and without a
// backslash it runs into the name; "$PROGRAMS" leaves only the name.
INSTANTIATE_TEST_SUITE_P(
    Forms, DestinationTest,
    ::testing::Values(
        // <root>[<ComposePath>\][<Dest>\]<Name>: a "\" joins the compose folder and Dest.
        DestinationCase{L"Kernel", L"", L"{R}Kernel\\a.dll"},
        DestinationCase{L"Kernel", L"drivers", L"{R}Kernel\\drivers\\a.dll"},
        DestinationCase{L"Kernel  \t", L"drivers\\", L"{R}Kernel\\drivers\\a.dll"},
        DestinationCase{L"Kernel\\", L"drivers", L"{R}Kernel\\drivers\\a.dll"},
        DestinationCase{L"", L"drivers", L"{R}drivers\\a.dll"},
        DestinationCase{L"", L"", L"{R}a.dll"},
        DestinationCase{L"Kernel", L"%ProgramFiles%\\Common Files\\",
                        L"C:\\Program Files\\Common Files\\a.dll"},
        DestinationCase{L"Kernel", L"%NoSuchVariable%\\", L"%NoSuchVariable%\\a.dll"},
        DestinationCase{L"Kernel", L"$SYSTEM32\\", L"C:\\windows\\system32\\a.dll"},
        DestinationCase{L"Kernel", L"$system32\\drivers\\",
                        L"C:\\windows\\system32\\drivers\\a.dll"},
        DestinationCase{L"Kernel", L"$SYSTEM32X\\", L"C:\\windows\\system32X\\a.dll"},
        DestinationCase{L"Kernel", L"$SYSTEM32", L"C:\\windows\\system32a.dll"},
        DestinationCase{L"Kernel", L"$Windows\\Fonts\\", L"C:\\windows\\Fonts\\a.dll"},
        DestinationCase{L"Kernel", L"$PROGRAMS\\", L"a.dll"}));

TEST_F(PathsTest, DestinationUsesTheMappedName) {
  ASSERT_TRUE(SetFileMap(L"Kernel", L"drivers", L"a.dll", L"a_1.dll"));
  ASSERT_TRUE(SetFileMap(L"Kernel", L"", L"b.dll", L"b_2.dll"));
  EXPECT_EQ(ResolveDestinationDir(Entry(L"", L"drivers", L"a.dll")),
            kR + L"Kernel\\drivers\\a_1.dll");
  // A macro destination is mapped under the compose alone.
  EXPECT_EQ(ResolveDestinationDir(Entry(L"", L"$SYSTEM32\\", L"b.dll")),
            L"C:\\windows\\system32\\b_2.dll");
  EXPECT_EQ(ResolveDestinationDir(Entry(L"", L"", L"b.dll")), kR + L"Kernel\\b_2.dll");
  // A mapping set for the "drivers" destination does not rename the same file under another
  // destination.
  EXPECT_EQ(ResolveDestinationDir(Entry(L"", L"other", L"a.dll")), kR + L"Kernel\\other\\a.dll");
}

// --- 64-bit system files ---

class System64Test : public EngineTest {
 protected:
  // An entry for the 32-bit system drivers folder that carries the given mask.
  config::FileEntry Driver(uint32_t mask) {
    config::FileEntry entry = Entry(L"", L"$SYSTEM32\\drivers\\", L"guard64.sys");
    entry.os_mask = mask;
    return entry;
  }
  // Matches the exact warning text the engine logs.
  bool WarningLogged() const {
    return EngineLogText().find(
               "warning , GetSystemDirectoryFor64 is failed ! so user GetSystemDirectory for "
               "win32.") != std::string::npos;
  }
};

// Under WOW64 the path keeps the system32 spelling and system64 is set, so the caller must write
// it with redirection turned off.
TEST_F(System64Test, SixtyFourBitFileIsReachedInTheSixtyFourBitFolder) {
  machine_.is_wow64 = true;
  Destination destination = ResolveDestination(Driver(0x2000400));
  EXPECT_EQ(destination.path, L"C:\\windows\\system32\\drivers\\guard64.sys");
  EXPECT_TRUE(destination.system64);
  EXPECT_FALSE(WarningLogged());

  // Written under the guard it lands in system32; without it a 32-bit program
  // would have put it into SysWOW64.
  {
    platform::ScopedFsRedirectionOff redirection_off(destination.system64);
    ASSERT_TRUE(redirection_off.active());
    ASSERT_EQ(platform::MakeFolder(L"C:\\windows\\system32\\drivers"), 0u);
    ASSERT_EQ(platform::WriteWholeFile(destination.path, "x64"), 0u);
  }
  // Written with redirection off, the file lands in system32 itself and not in SysWOW64.
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\system32\\drivers\\guard64.sys"), "x64");
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\SysWOW64\\drivers\\guard64.sys"));
  EXPECT_FALSE(platform::PathExists(destination.path));  // redirected again after the guard
}

TEST_F(System64Test, FallsBackToTheSystemFolderWithTheWarning) {
  struct Case {
    const char* what;
    bool has_is_wow64_process;
    bool is_wow64;
    bool has_fs_redirection;
    uint32_t mask;
    bool warning;
  };
  // The first three cases ask for a 64-bit file but cannot reach the 64-bit folder, so the plain
  // folder is used with the warning; the masks 0x1000000 and 0 give neither system64 nor the
  // warning.
  for (const Case& c : {Case{"32-bit system", true, false, true, 0x400, true},
                        Case{"no IsWow64Process", false, true, true, 0x2000000, true},
                        Case{"no redirection calls", true, true, false, 0x2000400, true},
                        Case{"not a 64-bit file", true, true, true, 0x1000000, false},
                        Case{"every system", true, true, true, 0, false}}) {
    // The log and its file are cleared so WarningLogged sees only this case's output.
    base::ResetEngineLogForTesting();
    (void)platform::RemoveFile(platform::AnsiToWide(base::EngineLogFilePath()));
    machine_.has_is_wow64_process = c.has_is_wow64_process;
    machine_.is_wow64 = c.is_wow64;
    machine_.has_fs_redirection = c.has_fs_redirection;
    Destination destination = ResolveDestination(Driver(c.mask));
    EXPECT_EQ(destination.path, L"C:\\windows\\system32\\drivers\\guard64.sys") << c.what;
    EXPECT_FALSE(destination.system64) << c.what;
    EXPECT_EQ(WarningLogged(), c.warning) << c.what;
  }
}

// --- installed compose folders, temp names, fixed buffers ---

TEST_F(PathsTest, ComposeInstallDirFromTheInstalledDescription) {
  const std::wstring ini = kR + L"Install\\Compose\\";
  machine_.PutFile(ini + L"Kernel.ini", IniFile(L"[Version]\r\nPath=Kernel\r\n"));
  machine_.PutFile(ini + L"Scan.ini", IniFile(L"[Version]\r\nPath=\r\n"));
  machine_.PutFile(ini + L"Mail.ini", IniFile(L"[Version]\r\nSize=1\r\n"));
  // The folder comes from Path in the installed description, and a ".ini" suffix on the name is
  // accepted; an empty or absent Path gives the root, and a missing description gives "".
  EXPECT_EQ(GetComposeInstallDir(L"Kernel.ini"), kR + L"Kernel\\");
  EXPECT_EQ(GetComposeInstallDir(L"Scan"), kR);
  EXPECT_EQ(GetComposeInstallDir(L"Mail"), kR);
  EXPECT_EQ(GetComposeInstallDir(L"Missing"), L"");
}

TEST_F(PathsTest, GeneratedTempNames) {
  EXPECT_EQ(TempFileName(0, 0, 0), L"K0_0.tmp");
  // a = (100 + 8190 / 4095) / 2 = 51; t2 = 4096 mod 4095 = 1.
  EXPECT_EQ(TempFileName(100, 8190, 4096), L"K1_33.tmp");
  // The name is K<t2 in hex>_<a in hex>: t2 = 4094 mod 4095 = 4094 = 0xffe, and a = (4094 +
  // 0xFFFFFFFF / 4095) / 2 = (4094 + 1048832) / 2 = 526463 = 0x8087f.
  EXPECT_EQ(TempFileName(4094, 0xFFFFFFFF, 4094), L"Kffe_8087f.tmp");
  std::wstring path = MakeTempFilePath();
  // Without a name, MakeTempFilePath makes a generated K...tmp name under the root's Temp folder.
  ASSERT_EQ(path.compare(0, kR.size() + 6, kR + L"Temp\\K"), 0) << path;
  EXPECT_EQ(path.substr(path.size() - 4), L".tmp");
}

// Both copies return false on a null buffer or an empty result, and a longer path is cut to
// kPathBufferChars - 1 characters plus the terminator.
TEST_F(PathsTest, FixedBufferVariantsCutAndTerminate) {
  wchar_t buffer[kPathBufferChars];
  ASSERT_TRUE(CopyInstallRoot(buffer));
  EXPECT_EQ(std::wstring(buffer), kR);
  EXPECT_FALSE(CopyInstallRoot(nullptr));
  EXPECT_FALSE(CopyKernelInstallDir(buffer));  // no installed Kernel: empty

  const std::wstring long_path = L"Kernel" + std::wstring(300, L'k');
  machine_.PutFile(kR + L"Install\\Compose\\Kernel.ini",
                   IniFile(L"[Version]\r\nPath=" + long_path + L"\r\n"));
  ASSERT_TRUE(CopyKernelInstallDir(buffer));
  EXPECT_EQ(std::wstring(buffer), (kR + long_path).substr(0, kPathBufferChars - 1));
}

// With no installed Options description the host lies in the root's Options folder. The
// description's Path replaces that folder, and when its Files section lists the host library, that
// entry's second field, "host", adds a subfolder.
TEST_F(PathsTest, OptionHostPath) {
  EXPECT_EQ(GetOptionHostPath(), kR + L"Options\\Prefset.dll");
  machine_.PutFile(kR + L"Install\\Compose\\Options.ini",
                   IniFile(L"[Version]\r\nPath=Opt\r\n[HaveSection]\r\nall=Files\r\n"));
  EXPECT_EQ(GetOptionHostPath(), kR + L"Opt\\Prefset.dll");
  machine_.PutFile(kR + L"Install\\Compose\\Options.ini",
                   IniFile(L"[Version]\r\nPath=Opt\r\n[HaveSection]\r\nall=Files\r\n[Files]\r\n"
                           L"Prefset.dll=,host,1,1,0,10,1,1,0,0,,,0,,1,0\r\n"));
  EXPECT_EQ(GetOptionHostPath(), kR + L"Opt\\host\\Prefset.dll");
}

}  // namespace
}  // namespace engine
