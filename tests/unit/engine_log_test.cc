/*
 * Checks the engine log: how each kind of entry is laid out, the 450 KB limit applied when a run
 * begins, and how the log folder is chosen from an install path source or the registry value.
 * SetUp and TearDown both reset the log's process-wide state, and each test gets a fresh simulated
 * machine, so a folder fixed by one test's first entry does not carry into the next. Log() reads
 * the file under the Windows folder, which is the one used when no install path is known.
 */
#include "base/engine_log.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace base {
namespace {

// The timestamp every expected log line starts with on the simulated machine, followed by one
// space.
constexpr char kStamp[] = "2008-03-07 09:05:12";

class EngineLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineLogForTesting(); }
  void TearDown() override { ResetEngineLogForTesting(); }
  std::string Log() const { return machine_.FileText(L"C:\\windows\\ZRLog\\setup.exe.log"); }
  platform::sim::Machine machine_;
};

// Every entry ends with " \r\n". A nonzero second argument adds an "APICode" line: the code in
// eight-digit hex, then the system message when one is known. A nonzero third argument adds a
// "modCode" line in decimal. A null text writes nothing, even with codes 5 and 5. A null wide pair
// still writes a stamp-only line.
TEST_F(EngineLogTest, LineLayouts) {
  EngineLog("msg ,first");
  // Code 2 has a system message, and that message brings its own "\r\n" before the closing "
  // \r\n". Code 0x12345 has no message, so only the padded hex is written.
  EngineLog("error ,open", 2, 0);
  EngineLog("error ,odd", 0x12345, 0);
  EngineLog("error ,module", 0, -7);
  EngineLog(nullptr, 5, 5);
  // Wide text is narrowed: é keeps its single byte and the character outside the code page becomes
  // '?'.
  EngineLogW(L"msg ,", L"wide \u00e9\u4e2d");
  EngineLogW(nullptr, nullptr);
  EngineLogF(L"msg ,CopyFile tofile=%ls fromfile=%ls ok!", L"C:\\a", L"C:\\b");
  // Its line is indented by five spaces and holds a bare "\n" before the usual " \r\n".
  EngineLogOpenError(L"C:\\x.ini");
  std::string s = kStamp;
  EXPECT_EQ(Log(), s + " msg ,first \r\n" +
                   s + " error ,open \r\n" +
                   s + " APICode : 0x00000002 The system cannot find the file specified.\r\n \r\n" +
                   s + " error ,odd \r\n" +
                   s + " APICode : 0x00012345 \r\n" +
                   s + " error ,module \r\n" +
                   s + " modCode : -7 \r\n" +
                   s + " msg ,wide \xe9? \r\n" +
                   s + "  \r\n" +
                   s + " msg ,CopyFile tofile=C:\\a fromfile=C:\\b ok! \r\n" +
                   s + "     Error: open file=C:\\x.ini\n \r\n");
}

// The limit is 460800 bytes (450 × 1024). A file of exactly that size is appended to. One byte
// more and the file is started over.
TEST_F(EngineLogTest, ResetsOnlyWhenLargerThan450Kilobytes) {
  const std::wstring path = L"C:\\windows\\ZRLog\\setup.exe.log";
  // This first entry creates the log folder and fixes the path before PutFile writes into it.
  EngineLog("msg ,make folder");
  machine_.PutFile(path, std::string(460800, 'a'));
  EngineLog("msg ,kept");
  // 13 is the length of " msg ,kept \r\n", so the 460800 bytes were kept and only one line was
  // added.
  EXPECT_EQ(Log().size(), 460800u + std::string(kStamp).size() + 13);
  machine_.PutFile(path, std::string(460801, 'a'));
  EngineLog("msg ,fresh");
  EXPECT_EQ(Log(), std::string(kStamp) + " msg ,fresh \r\n");
}

// A run's log is one piece: the limit is applied when the run begins, so a
// large install's log keeps its beginning.
TEST_F(EngineLogTest, ARunLongerThanTheLimitKeepsItsFirstLine) {
  const std::wstring path = L"C:\\windows\\ZRLog\\setup.exe.log";
  EngineLog("msg ,make folder");
  machine_.PutFile(path, std::string(460801, 'a'));
  const std::string first = std::string(kStamp) + " msg ,first line of the run \r\n";
  const std::string filler = "msg ," + std::string(1000, 'x');
  {
    // The size check happens only when the run begins. The 500 lines of about 1 KB each below push
    // the file well past 460800 bytes, and nothing is cut.
    EngineLogRun run;
    EngineLog("msg ,first line of the run");
    // While the run holds the log, another reader can still open it with shared read and write; a
    // result of 0 means the open succeeded.
    platform::File reader;
    EXPECT_EQ(reader.Open(path, platform::kGenericRead, platform::kShareRead | platform::kShareWrite,
                          platform::kOpenExisting),
              0u);
    for (int i = 0; i < 500; ++i) EngineLog(filler.c_str());
    EngineLog("error ,last", 2, 0);
  }
  const std::string log = Log();
  EXPECT_GT(log.size(), 460800u);
  EXPECT_EQ(log.compare(0, first.size(), first), 0) << log.substr(0, 80);
  EXPECT_NE(log.find(" APICode : 0x00000002 "), std::string::npos);

  // The next run begins with the limit applied.
  {
    // Two nested runs begin before any entry, so the oversized file left by the previous run is
    // reset once. That leaves only this run's line and the one after it.
    EngineLogRun run;
    EngineLogRun inner;
    EngineLog("msg ,next run");
  }
  EngineLog("msg ,after the run");
  const std::string s = kStamp;
  EXPECT_EQ(Log(), s + " msg ,next run \r\n" + s + " msg ,after the run \r\n");
}

// The folder is the install path plus "Data\ZRLog\", and the file name is the module's file name
// plus ".log". The source is read at the first entry. Clearing it afterwards does not move the
// log.
TEST_F(EngineLogTest, FolderComesFromInstallPathAndIsFixedByFirstEntry) {
  std::wstring install_path = L"C:\\Program Files\\Morvanta\\";
  SetEngineLogInstallPathSource([&] { return install_path; });
  machine_.module_path = L"C:\\temp\\ZrInstall.exe";
  EngineLog("msg ,one");
  install_path.clear();
  EngineLog("msg ,two");
  EXPECT_EQ(EngineLogFilePath(), "C:\\Program Files\\Morvanta\\Data\\ZRLog\\ZrInstall.exe.log");
  std::string s = kStamp;
  EXPECT_EQ(machine_.FileText(L"C:\\Program Files\\Morvanta\\Data\\ZRLog\\ZrInstall.exe.log"),
            s + " msg ,one \r\n" + s + " msg ,two \r\n");
}

// An empty install path at the first entry fixes the Windows folder for good. A later path is
// ignored, and its Data folder is never created.
TEST_F(EngineLogTest, EmptyInstallPathKeepsWindowsFolderForTheWholeProcess) {
  std::wstring install_path;
  SetEngineLogInstallPathSource([&] { return install_path; });
  EngineLog("msg ,early");
  install_path = L"C:\\Product\\";
  EngineLog("msg ,late");
  EXPECT_EQ(EngineLogFilePath(), "C:\\windows\\ZRLog\\setup.exe.log");
  EXPECT_FALSE(machine_.Exists(L"C:\\Product\\Data"));
}

// With no source set, the install path comes from the InstallPath string under the product's key
// in HKEY_LOCAL_MACHINE.
TEST_F(EngineLogTest, DefaultSourceReadsInstallPathRecord) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyAllAccess),
            0u);
  ASSERT_EQ(key.SetString(L"InstallPath", L"D:\\AV\\"), 0u);
  EXPECT_EQ(EngineLogFilePath(), "D:\\AV\\Data\\ZRLog\\setup.exe.log");
}

// A value without a trailing backslash gets one before "Data\ZRLog\" is appended.
TEST_F(EngineLogTest, DefaultSourceEndsTheInstallPathWithASeparator) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyAllAccess),
            0u);
  ASSERT_EQ(key.SetString(L"InstallPath", L"D:\\AV"), 0u);
  EXPECT_EQ(EngineLogFilePath(), "D:\\AV\\Data\\ZRLog\\setup.exe.log");
}

}  // namespace
}  // namespace base
