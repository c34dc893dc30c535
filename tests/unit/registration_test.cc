/*
 * Tests the engine's registration step. BuildWorkLists turns file records into a program list and
 * a register list. PrepareAndStop stops programs and unregisters servers, and RegisterAndStart
 * later registers servers and starts programs, with each pass writing a per-file validity DWORD
 * the fixture reads back. The fake library exports and fake programs append to one shared call
 * log, so tests assert the exact order of stops, starts and server calls. Other tests cover
 * CloseProgram's atom-and-event close handshake and InProcRegister/RegisterCom64, which reach
 * regsvr32 differently by simulated OS family and WOW64 state.
 */
#include "engine/registration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/file_map.h"
#include "engine/paths.h"
#include "engine/programs.h"
#include "engine/run_entries.h"
#include "engine_test_util.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/sync.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;
using testing::kRoot;
using testing::MakeFolders;

// Every record added by the fixture has dest "bin", and both its placeholder file and its fake
// program are keyed by a path under this folder.
const std::wstring kBin = std::wstring(kRoot) + L"bin\\";

// What the fakes did, in order, across programs and libraries.
std::vector<std::string>& Calls() {
  // A function-local static lets the capture-free export templates below, stored as plain
  // ProcAddress values, reach the log; it outlives each test, so SetUp clears it.
  static std::vector<std::string> calls;
  return calls;
}

// Fake server exports; N picks the library's name, Fails the result.
const char* const kLibraryNames[] = {"Core.dll", "Shell.dll", "Old.dll", "Bad.dll"};
// Each instantiation is a distinct function, so its address can be stored as an export; N indexes
// kLibraryNames (0 to 3) only for the log text, and Result is what the export returns.
template <int N, int32_t Result>
int32_t Register() {
  Calls().push_back(std::string("DllRegisterServer ") + kLibraryNames[N]);
  return Result;
}
// Unregistering always returns 0, so only registration can be made to fail.
template <int N>
int32_t Unregister() {
  Calls().push_back(std::string("DllUnregisterServer ") + kLibraryNames[N]);
  return 0;
}

// Result defaults to 0, so only a library built with an explicit failing value makes
// DllRegisterServer fail.
template <int N, int32_t Result = 0>
platform::sim::FakeLibrary Server() {
  platform::sim::FakeLibrary library;
  library.exports["DllRegisterServer"] =
      reinterpret_cast<platform::ProcAddress>(&Register<N, Result>);
  library.exports["DllUnregisterServer"] =
      reinterpret_cast<platform::ProcAddress>(&Unregister<N>);
  return library;
}

class RegistrationTest : public EngineTest {
 protected:
  // The need-restart and lib-changed flags are global and would leak between tests, so both are
  // reset here along with the call log; the worker is pointed at the fixture-owned view.
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
    SetNeedRestart(false);
    SetLibChanged(false);
    MakeFolders(kBin);
    worker_.view = &view_;
  }
  // Switches the simulated OS to the Win32-Windows platform family, which the in-process tests use
  // to make regsvr32 go through WinExec instead of the wide start call.
  void UseWindows98() {
    machine_.version = platform::OsVersion{4, 10, 1998, platform::kPlatformWin32Windows, 0, 1};
  }

  // The placeholder file makes existence checks pass. The returned reference points into
  // worker_.files and is invalidated by the next push_back, so callers must use it at once, as the
  // flag test does with file_flags.
  FileRecord& Add(const std::wstring& name, FileState state, int kind, int order_id,
                  const std::wstring& used_by = L"", const std::wstring& register_with = L"") {
    FileRecord record;
    record.name = name;
    record.compose = L"Kernel";
    record.section = L"Files";
    record.dest = L"bin";
    record.state = state;
    record.register_kind = kind;
    record.order_id = order_id;
    record.used_by = used_by;
    record.register_with = register_with;
    machine_.PutFile(kBin + name, "file");
    worker_.files.push_back(record);
    return worker_.files.back();
  }

  // A program in bin that logs its starts; with `closes`, it obeys the close
  // protocol for its module name (`module`, else its own name).
  void AddProgram(const std::wstring& name, bool closes = false,
                  const std::wstring& module = L"") {
    // Programs are keyed by the lowercased full path. The logged line strips the quoted program
    // path, so "\"<kBin>Mon.exe\" -Stop" logs as "start Mon.exe -Stop".
    std::string label = base::WideToUtf8(name);
    std::wstring atom = module.empty() ? name : module;
    machine_.programs[base::ToLower(kBin + name)].run = [this, label, name, atom,
                                                         closes](const std::wstring& line) {
      std::wstring args = line;
      std::wstring prefix = L"\"" + kBin + name + L"\"";
      if (args.rfind(prefix, 0) == 0) args = args.substr(prefix.size());
      Calls().push_back("start " + label + base::WideToUtf8(args));
      // Only a program built with closes answers a -close request: it adds the global atom and
      // signals the lowercased event named after the module, which is what CloseProgram waits for
      // and then reads.
      if (closes && line.find(L"-close") != std::wstring::npos) {
        platform::GlobalAddAtomName(atom);
        machine_.events_signaled.insert(base::ToLower(atom));
      }
    };
  }

  // Reads the "Kernel-<name>" DWORD; 99 means the key or the value is missing, kept apart from the
  // 0 (invalid) and 1 (valid) the passes write.
  uint32_t FileValid(const std::wstring& name) {
    platform::RegKey key;
    uint32_t value = 99;
    if (key.Open(platform::kHkeyLocalMachine, L"Software\\Morvanta\\FileValid",
                 platform::kKeyRead) != 0 ||
        key.QueryDword(L"Kernel-" + name, &value) != 0) {
      return 99;
    }
    return value;
  }

  InstallWorker worker_;
  IUpdateView view_;
};

// --- the flags of both work lists

struct FlagCase {
  // label names the gtest case; state and file_flags describe the naming file N.dll; the last two
  // fields are the flags expected on P.exe's program entry and on R.dll's register entry.
  const char* label;
  FileState state;
  int file_flags;
  uint32_t program_flags;
  uint32_t register_flags;
};

// Gives the parameterized cases readable names in gtest output.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.label; }

class WorkListFlagsTest : public RegistrationTest,
                          public ::testing::WithParamInterface<FlagCase> {};

// N.dll (kind 0) names P.exe through used_by and R.dll through register_with, so the entries on
// both lists take their flags from N.dll's state rather than from their own kUnchanged state.
TEST_P(WorkListFlagsTest, FollowTheNamingRecord) {
  const FlagCase& c = GetParam();
  Add(L"P.exe", FileState::kUnchanged, 2, 1);
  Add(L"R.dll", FileState::kUnchanged, 1, 2);
  Add(L"N.dll", c.state, 0, 3, L"P.exe", L"R.dll").file_flags = c.file_flags;

  BuildWorkLists(&worker_);
  ASSERT_EQ(worker_.programs.size(), 1u);
  EXPECT_EQ(worker_.programs[0].file.name, L"P.exe");
  EXPECT_EQ(worker_.programs[0].flags, c.program_flags);
  EXPECT_EQ(worker_.programs[0].named_by, 2u);
  ASSERT_EQ(worker_.registers.size(), 1u);
  EXPECT_EQ(worker_.registers[0].file.name, L"R.dll");
  EXPECT_EQ(worker_.registers[0].flags, c.register_flags);
}

// Removal leaves out the 0x10 program bit that every other state sets. Register flags are 0x1 for
// new, 0x2 for removed and 0x3 otherwise. With file_flags 0x2, every kept state collapses to 0x1
// and removal to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkListFlagsTest,
    ::testing::Values(FlagCase{"removed", FileState::kRemove, 0, 0x20, 0x2},
                      FlagCase{"new", FileState::kNew, 0, 0x30, 0x1},
                      FlagCase{"changed", FileState::kChanged, 0, 0x30, 0x3},
                      FlagCase{"unchanged", FileState::kUnchanged, 0, 0x30, 0x3},
                      FlagCase{"always_changed", FileState::kChanged, 0x2, 0x30, 0x1},
                      FlagCase{"always_new", FileState::kNew, 0x2, 0x30, 0x1},
                      FlagCase{"always_removed", FileState::kRemove, 0x2, 0x20, 0x0}));

// used_by is '|'-separated and accepts a bare name, Section:Name and Compose:Section:Name. Empty
// items and names matching no record (Nope.exe) are dropped, and matching ignores case (MON.EXE).
TEST_F(RegistrationTest, ReferencesMergeAndReachInstalledDescriptions) {
  // Other:Tools:Helper.exe is not being installed: it comes from Other's installed description.
  MakeFolders(std::wstring(kRoot) + L"Install\\Compose\\");
  // Helper.exe is not among the worker's files, so its kind, OrderID and destination must come
  // from this installed description of compose Other.
  machine_.PutFile(GetInstalledComposeIniPath(L"Other"),
                   IniFile(L"[Version]\nPath=OtherDir\n[HaveSection]\nOther=Tools\n[Tools]\n"
                           L"Helper.exe=,,0,2,0,7,0,0,0,0,,,0,,1,0\n"));
  Add(L"Mon.exe", FileState::kUnchanged, 3, 50);
  Add(L"a.dll", FileState::kRemove, 0, 1,
      L"Mon.exe|Files:Mon.exe||Other:Tools:Helper.exe|Nope.exe");
  Add(L"b.dll", FileState::kNew, 0, 2, L"Kernel:Files:MON.EXE");

  BuildWorkLists(&worker_);
  ASSERT_EQ(worker_.programs.size(), 2u);
  EXPECT_EQ(worker_.programs[0].file.name, L"Helper.exe");  // OrderID 7
  EXPECT_EQ(worker_.programs[0].file.compose, L"Other");
  EXPECT_EQ(worker_.programs[0].file.register_kind, 2);
  // The [Version] Path of Other's description decides the folder, giving kRoot plus OtherDir.
  EXPECT_EQ(ResolveDestinationDir(worker_.programs[0].file),
            std::wstring(kRoot) + L"OtherDir\\Helper.exe");
  // Helper.exe is named only by the removed a.dll, so it is stopped but never started again.
  EXPECT_EQ(worker_.programs[0].flags, kWorkStop);
  EXPECT_EQ(worker_.programs[1].file.name, L"Mon.exe");
  EXPECT_EQ(worker_.programs[1].flags, kWorkStop | kWorkStart);
  // Mon.exe is named by the removed a.dll and the new b.dll, and the two references merge into one
  // entry carrying both stop and start.
  EXPECT_EQ(worker_.programs[1].named_by, 1u);
}

// --- the order of the passes

TEST_F(RegistrationTest, PassesRunInOrderIdOrder) {
  // The OrderIDs are Old 5, Core 10, Tray 20, Mon 30 and Shell 40. The stop pass runs programs,
  // then unregisters, both in descending order (Mon, Tray, Core, Old). The register pass runs
  // registers, then programs, both ascending. The new Shell.dll is never unregistered.
  machine_.libraries[L"core.dll"] = Server<0>();
  machine_.libraries[L"shell.dll"] = Server<1>();
  machine_.libraries[L"old.dll"] = Server<2>();
  AddProgram(L"Mon.exe");
  AddProgram(L"Tray.exe", /*closes=*/true);
  Add(L"Shell.dll", FileState::kNew, 1, 40, L"", L"Shell.dll");
  Add(L"Mon.exe", FileState::kUnchanged, 2, 30);
  Add(L"Core.dll", FileState::kChanged, 1, 10, L"Mon.exe|Tray.exe", L"Core.dll");
  Add(L"Tray.exe", FileState::kUnchanged, 3, 20);
  Add(L"Old.dll", FileState::kRemove, 1, 5, L"", L"Old.dll");

  // Tray.exe (kind 3) is stopped through the close protocol, so its logged args are " Tray.exe
  // -close", while Mon.exe (kind 2) is asked with -Stop.
  ASSERT_EQ(PrepareAndStop(&worker_, 150), 0);
  std::vector<std::string> before = Calls();
  EXPECT_EQ(before, (std::vector<std::string>{
                        "start Mon.exe -Stop", "start Tray.exe Tray.exe -close",
                        "DllUnregisterServer Core.dll", "DllUnregisterServer Old.dll"}));
  for (const wchar_t* name : {L"Shell.dll", L"Mon.exe", L"Core.dll", L"Tray.exe", L"Old.dll"}) {
    EXPECT_EQ(FileValid(name), 0u);
  }

  Calls().clear();
  (void)platform::RemoveFile(kBin + L"Old.dll");
  ASSERT_EQ(RegisterAndStart(&worker_, 200, false), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"DllRegisterServer Core.dll",
                                               "DllRegisterServer Shell.dll", "start Tray.exe",
                                               "start Mon.exe -Start"}));
  for (const wchar_t* name : {L"Shell.dll", L"Mon.exe", L"Core.dll", L"Tray.exe"}) {
    EXPECT_EQ(FileValid(name), 1u);
  }
  // The removed file's record goes with it.
  EXPECT_EQ(FileValid(L"Old.dll"), 99u);
  // Tray.exe closed on request, so it is started again, shown and without waiting.
  const platform::sim::ProgramStart& tray =
      machine_.programs_started[machine_.programs_started.size() - 2];
  EXPECT_EQ(tray.command_line, L"");
  EXPECT_TRUE(tray.shown);
  EXPECT_EQ(tray.wait_ms, 0u);
  // The OrderID is logged zero-padded to six digits: 20 becomes 000020.
  EXPECT_NE(EngineLogText().find("execute : OrderID=000020 "), std::string::npos);
  EXPECT_NE(EngineLogText().find("warning , file=Old.dll not exist or not in compose Kernel,"
                                 "so ignore DllRegServer !"),
            std::string::npos);
}

// Agent.exe is a program that is also its own register_with target. It is stopped twice (the
// second command has an extra blank), then unregistered and registered through its own
// -UnRegServer and -RegServer switches.
TEST_F(RegistrationTest, ProgramsWithTheirOwnCommandWordsUnregisterAndRegister) {
  AddProgram(L"Agent.exe");
  Add(L"Agent.exe", FileState::kChanged, 2, 0, L"Agent.exe", L"Agent.exe");
  ASSERT_EQ(PrepareAndStop(&worker_, 150), 0);
  ASSERT_EQ(RegisterAndStart(&worker_, 200, false), 0);
  // OrderID 0: -UnRegServer and -RegServer go without the program path in front.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"start Agent.exe -Stop", "start Agent.exe  -Stop",
                                               "start Agent.exe -UnRegServer",
                                               "start Agent.exe -RegServer",
                                               "start Agent.exe -Start"}));
}

// Both an empty file list and a null worker are refused with kNoFileList.
TEST_F(RegistrationTest, WithoutAFileListPrepareFails) {
  EXPECT_EQ(PrepareAndStop(&worker_, 150), kNoFileList);
  EXPECT_EQ(PrepareAndStop(nullptr, 150), kNoFileList);
}

// --- restart

TEST_F(RegistrationTest, ADllReplacedAtRestartGetsARunOnceCommandAndStaysInvalid) {
  // replaced_at_restart is set between the passes. The register pass then skips DllRegisterServer
  // and writes a RunOnce value named after the file, holding a quoted regsvr32 /s command with a
  // trailing blank. The file's validity stays 0.
  machine_.libraries[L"core.dll"] = Server<0>();
  Add(L"Core.dll", FileState::kChanged, 1, 10, L"", L"Core.dll");
  ASSERT_EQ(PrepareAndStop(&worker_, 150), 0);
  worker_.files[0].replaced_at_restart = true;
  ASSERT_EQ(RegisterAndStart(&worker_, 200, false), 0);

  EXPECT_EQ(Calls(), (std::vector<std::string>{"DllUnregisterServer Core.dll"}));
  platform::RegKey run_once;
  ASSERT_EQ(run_once.Open(platform::kHkeyLocalMachine, kRunOnceKey, platform::kKeyRead), 0u);
  std::wstring command;
  ASSERT_EQ(run_once.QueryString(L"Core.dll", &command), 0u);
  EXPECT_EQ(command, L"regsvr32 /s \"" + kBin + L"Core.dll\" ");
  EXPECT_EQ(FileValid(L"Core.dll"), 0u);
  EXPECT_NE(EngineLogText().find("warning, file install invalid ! file=Core.dll"),
            std::string::npos);
}

// With both flags set, the register pass starts nothing, not even Mon.exe that the stop pass
// stopped; the log is cleared after the stop pass so only the register pass is checked.
TEST_F(RegistrationTest, NeedRestartSuppressesStartsAndTheNotice) {
  AddProgram(L"Mon.exe");
  Add(L"Mon.exe", FileState::kChanged, 2, 1, L"Mon.exe");
  ASSERT_EQ(PrepareAndStop(&worker_, 150), 0);
  Calls().clear();
  SetNeedRestart(true);
  SetLibChanged(true);
  ASSERT_EQ(RegisterAndStart(&worker_, 200, false), 0);
  EXPECT_TRUE(Calls().empty());
}

// SetFileMap records that Mon.exe in compose Kernel, dest bin, was laid down as Mon_1.exe, and the
// start uses the mapped name.
TEST_F(RegistrationTest, AProgramLaidUnderANumberedNameStartsFromIt) {
  AddProgram(L"Mon.exe");
  AddProgram(L"Mon_1.exe");
  Add(L"Mon.exe", FileState::kChanged, 2, 1, L"Mon.exe");
  ASSERT_EQ(PrepareAndStop(&worker_, 150), 0);
  // The running Mon.exe could not be replaced: the new one is Mon_1.exe.
  machine_.PutFile(kBin + L"Mon_1.exe", "new");
  ASSERT_TRUE(SetFileMap(L"Kernel", L"bin", L"Mon.exe", L"Mon_1.exe"));
  Calls().clear();
  ASSERT_EQ(RegisterAndStart(&worker_, 200, false), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"start Mon_1.exe -Start"}));
}

// A removed program whose file is gone by the register pass is not started; the pass logs a
// message instead.
TEST_F(RegistrationTest, AStoppedProgramWhoseFileIsGoneIsNotStarted) {
  AddProgram(L"Mon.exe");
  Add(L"Mon.exe", FileState::kRemove, 2, 1, L"Mon.exe");
  ASSERT_EQ(PrepareAndStop(&worker_, 150), 0);
  (void)platform::RemoveFile(kBin + L"Mon.exe");
  Calls().clear();
  ASSERT_EQ(RegisterAndStart(&worker_, 200, false), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_NE(
      EngineLogText().find(" msg , start app file not exist, so need not start: file= Mon.exe"),
      std::string::npos);
}

// --- the close protocol

struct CloseCase {
  // module names the atom and the event; obeys says whether the fake program answers -close;
  // wait_ms is the event timeout CloseProgram is expected to use.
  const wchar_t* module;
  bool obeys;
  uint32_t wait_ms;
};

// Prints the module and whether the program obeys, naming each case in gtest output.
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << base::WideToUtf8(c.module) << (c.obeys ? " obeys" : " ignores");
}

class CloseProgramTest : public RegistrationTest,
                         public ::testing::WithParamInterface<CloseCase> {};

// A leftover atom is deleted before the request, so a stale atom cannot report a close. The
// program is started hidden with "<path>" <module> -close, and the lowercased module names the
// awaited event. closed follows whether the program answered, and the atom is gone afterwards in
// both cases.
TEST_P(CloseProgramTest, WaitsForTheEventAndReadsTheAtom) {
  const CloseCase& c = GetParam();
  AddProgram(L"Mon.exe", c.obeys, c.module);
  platform::GlobalAddAtomName(c.module);  // left over from an earlier run: deleted first
  bool closed = false;
  EXPECT_TRUE(CloseProgram(c.module, kBin + L"Mon.exe", &closed));
  EXPECT_EQ(closed, c.obeys);
  ASSERT_EQ(machine_.event_waits.size(), 1u);
  EXPECT_EQ(machine_.event_waits[0].name, base::ToLower(c.module));
  EXPECT_EQ(machine_.event_waits[0].timeout_ms, c.wait_ms);
  EXPECT_EQ(platform::GlobalFindAtomName(c.module), 0);
  ASSERT_EQ(machine_.programs_started.size(), 1u);
  EXPECT_EQ(machine_.programs_started[0].command_line,
            L"\"" + kBin + L"Mon.exe\" " + c.module + L" -close");
  EXPECT_FALSE(machine_.programs_started[0].shown);
}

// The module names give a 10000 ms wait for both Mon.exe cases and 30000 ms for the .zxp module.
INSTANTIATE_TEST_SUITE_P(Modules, CloseProgramTest,
                         ::testing::Values(CloseCase{L"Mon.exe", true, 10000},
                                           CloseCase{L"Mon.exe", false, 10000},
                                           CloseCase{L"ZRMONXP.zxp", true, 30000}));

// With no program registered at the path, the start fails, CloseProgram returns false and no event
// wait happens.
TEST_F(RegistrationTest, AProgramThatCannotStartIsNotWaitedFor) {
  bool closed = false;
  EXPECT_FALSE(CloseProgram(L"Gone.exe", kBin + L"Gone.exe", &closed));
  EXPECT_FALSE(closed);
  EXPECT_TRUE(machine_.event_waits.empty());
}

// --- in-process registration

// On the NT family regsvr32 is started with the wide call, so a path outside
// the ANSI code page reaches it whole.
TEST_F(RegistrationTest, NtFamilyStartsRegsvr32WithTheWidePath) {
  // An empty entry makes regsvr32 startable without logging; the loop checks that paths outside
  // ASCII arrive whole in the wide command line.
  machine_.programs[L"c:\\windows\\system32\\regsvr32.exe"] = {};
  for (const std::wstring& folder :
       {kBin, std::wstring(L"C:\\Program Files\\Morvanta \u03A9\u03BC\u03AD\u03B3\u03B1\\"),
        std::wstring(L"C:\\\u5B89\u5168\\")}) {
    SCOPED_TRACE(base::WideToUtf8(folder));
    machine_.programs_started.clear();
    machine_.PutFile(folder + L"NoLib.dll", "x");  // not loadable: regsvr32 decides
    // false asks for unregistration, which appears as /u on the command line; NoLib.dll cannot be
    // loaded, so regsvr32 alone decides.
    EXPECT_TRUE(InProcRegister(folder + L"NoLib.dll", false, 0));
    ASSERT_EQ(machine_.programs_started.size(), 1u);
    EXPECT_EQ(machine_.programs_started[0].application, L"C:\\windows\\system32\\regsvr32.exe");
    EXPECT_EQ(machine_.programs_started[0].command_line,
              L"regsvr32.exe /s /u \"" + folder + L"NoLib.dll\"");
  }
  EXPECT_TRUE(machine_.win_exec_calls.empty());
  // Once regsvr32 cannot be started, InProcRegister reports failure.
  machine_.programs.clear();  // regsvr32 cannot start: the registration failed
  EXPECT_FALSE(InProcRegister(kBin + L"NoLib.dll", true, 0));
}

TEST_F(RegistrationTest, AFailingServerIsRetriedThroughRegsvr32) {
  UseWindows98();  // WinExec, the Windows 95 family's only way
  // DllRegisterServer of Bad.dll returns a failing value; the log prints it in decimal, since
  // 0x80004005 is 2147500037.
  machine_.libraries[L"bad.dll"] = Server<3, static_cast<int32_t>(0x80004005)>();
  machine_.PutFile(kBin + L"Bad.dll", "x");
  EXPECT_TRUE(InProcRegister(kBin + L"Bad.dll", true, 12));
  // Only the failed register call is retried through WinExec, so one WinExec call is recorded. The
  // blank slot where /u would go leaves two spaces after /s.
  EXPECT_TRUE(InProcRegister(kBin + L"Bad.dll", false, 12));  // the export succeeds: no retry
  ASSERT_EQ(machine_.win_exec_calls.size(), 1u);
  EXPECT_EQ(machine_.win_exec_calls[0].command,
            "regsvr32.exe /s  \"" + platform::WideToAnsi(kBin) + "Bad.dll\"");
  EXPECT_EQ(machine_.win_exec_calls[0].show, 1);
  std::string log = EngineLogText();
  EXPECT_NE(log.find("msg ,DllRegisterServer OrderID=000012 file "), std::string::npos);
  EXPECT_NE(log.find("error ,DllRegisterServer OrderID=000012 file " +
                     platform::WideToAnsi(kBin) + "Bad.dll hr=2147500037 error!"),
            std::string::npos);
  EXPECT_NE(log.find("winexec regsvr32.exe /s  \""), std::string::npos);
}

TEST_F(RegistrationTest, RegistrationFallsBackOrFailsByTheShellsAnswer) {
  UseWindows98();
  machine_.PutFile(kBin + L"NoLib.dll", "x");  // not loadable: regsvr32 decides
  // A WinExec result of 2 makes InProcRegister fail, while 32 counts as success.
  machine_.win_exec_result = 2;
  EXPECT_FALSE(InProcRegister(kBin + L"NoLib.dll", false, 0));
  EXPECT_EQ(machine_.win_exec_calls.back().command,
            "regsvr32.exe /s /u \"" + platform::WideToAnsi(kBin) + "NoLib.dll\"");
  machine_.win_exec_result = 32;
  EXPECT_TRUE(InProcRegister(kBin + L"NoLib.dll", true, 0));
  // A missing file runs nothing.
  EXPECT_FALSE(InProcRegister(kBin + L"Missing.dll", true, 3));
  EXPECT_EQ(machine_.win_exec_calls.size(), 2u);
  EXPECT_NE(EngineLogText().find("msg ,DllRegisterServer OrderID=000003 file not found: "),
            std::string::npos);
}

// Where Sysnative names the 64-bit system folder, the shell starts regsvr32
// through it with redirection on.
TEST_F(RegistrationTest, SixtyFourBitRegsvr32ThroughSysnativeKeepsRedirectionOn) {
  // On WOW64 with Sysnative present, the shell is pointed at Sysnative's regsvr32, so redirection
  // is never turned off and is still enabled afterwards.
  machine_.is_wow64 = true;
  machine_.PutFile(L"C:\\windows\\system32\\regsvr32.exe", "64");
  EXPECT_TRUE(RegisterCom64(L"C:\\windows\\system32\\x64.dll", 4));
  ASSERT_EQ(machine_.shell_executes.size(), 1u);
  EXPECT_EQ(machine_.shell_executes[0].file, L"C:\\windows\\Sysnative\\regsvr32.exe");
  EXPECT_FALSE(machine_.shell_executes[0].redirection_off);
  EXPECT_EQ(machine_.shell_executes[0].parameters, L"/s  \"C:\\windows\\system32\\x64.dll\"");
  EXPECT_FALSE(machine_.fs_redirection_disabled);
}

TEST_F(RegistrationTest, SixtyFourBitServersGoToTheSixtyFourBitRegsvr32) {
  // Without Sysnative, the call fails on a non-WOW64 system and when no 64-bit regsvr32 exists.
  // Otherwise the shell opens System32's regsvr32 hidden, with redirection off around the call.
  // The log records each outcome.
  machine_.has_sysnative = false;  // switched off around the shell's call instead
  EXPECT_FALSE(RegisterCom64(L"C:\\windows\\system32\\x64.dll", 4));  // a 32-bit system
  machine_.is_wow64 = true;
  EXPECT_FALSE(RegisterCom64(L"C:\\windows\\system32\\x64.dll", 4));  // no 64-bit regsvr32
  machine_.PutFile(L"C:\\windows\\system32\\regsvr32.exe", "64");
  EXPECT_TRUE(RegisterCom64(L"C:\\windows\\system32\\x64.dll", 4));
  ASSERT_EQ(machine_.shell_executes.size(), 1u);
  EXPECT_EQ(machine_.shell_executes[0].verb, L"open");
  EXPECT_EQ(machine_.shell_executes[0].file, L"C:\\windows\\system32\\regsvr32.exe");
  EXPECT_TRUE(machine_.shell_executes[0].redirection_off);
  EXPECT_EQ(machine_.shell_executes[0].parameters, L"/s  \"C:\\windows\\system32\\x64.dll\"");
  EXPECT_EQ(machine_.shell_executes[0].show, 0);
  std::string log = EngineLogText();
  EXPECT_NE(log.find("error , RegisterCom64 call GetSystemDirectoryFor64 error!"),
            std::string::npos);
  EXPECT_NE(log.find("error,RegisterCom64 file not found :"), std::string::npos);
  EXPECT_NE(log.find("msg, RegisterCom64 winexec C:\\windows\\system32\\regsvr32.exe /s  "
                     "\"C:\\windows\\system32\\x64.dll\" ok! ret=42 dwOrderID=000004"),
            std::string::npos);
}

}  // namespace
}  // namespace engine
