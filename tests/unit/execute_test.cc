/*
 * Checks the line ExecuteProgram logs and how ExecuteProgram starts a program on the simulated
 * machine. ExecuteLogLine builds the text from the parameters, the program path and an order id.
 * ExecuteProgram starts the program, optionally waits and settles, and logs that text with "
 * success" or "  failed". The ExecuteProgramTest fixture registers one program that records its
 * command line and one that keeps running past any wait.
 */
#include "engine/execute.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/text.h"

#include "engine_test_util.h"

namespace engine {
namespace {

using testing::EngineTest;

struct LineCase {
  const wchar_t* parameters;
  int order_id;
  const wchar_t* line;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << base::WideToUtf8(c.line);
}

class ExecuteLogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ExecuteLogLineTest, Forms) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ExecuteLogLine(c.parameters, L"C:\\P\\Mon.exe", c.order_id), c.line);
}

// A nonzero order id becomes "OrderID=" with six zero-padded digits; zero leaves it out. The path
// and the parameters are each followed by a space, so empty parameters still leave a trailing
// space.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecuteLogLineTest,
    ::testing::Values(LineCase{L"-Start", 1200, L"execute : OrderID=001200 C:\\P\\Mon.exe -Start "},
                      LineCase{L"-Start", 0, L"execute : C:\\P\\Mon.exe -Start "},
                      LineCase{L"", 7, L"execute : OrderID=000007 C:\\P\\Mon.exe "},
                      LineCase{L"", 0, L"execute : C:\\P\\Mon.exe "}));

// 2000 parameter characters are cut so that the line plus the two-space "  success" comes to
// exactly 1023 characters.
TEST(ExecuteLogLineTest, ALongLineKeepsRoomForTheOutcome) {
  const std::wstring line = ExecuteLogLine(std::wstring(2000, L'p'), L"C:\\a.exe", 0);
  EXPECT_EQ((line + L"  success").size(), 1023u);
}

class ExecuteProgramTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Programs are keyed by lowercase path. The run callback saves the command line the program
    // received.
    machine_.programs[L"c:\\p\\mon.exe"].run = [this](const std::wstring& line) {
      seen_ = line;
    };
    machine_.programs[L"c:\\p\\hang.exe"].keeps_running = true;
  }
  std::wstring seen_;
};

// With the flags true, false, true, the command line starts with the quoted path, the window is
// hidden, the start waits kExecuteWaitMs, and kExecuteSettleMs is slept afterwards.
TEST_F(ExecuteProgramTest, StartsWaitsAndLogs) {
  EXPECT_TRUE(ExecuteProgram(L"-Start", L"C:\\P\\Mon.exe", true, false, true, 1200));
  ASSERT_EQ(machine_.programs_started.size(), 1u);
  const platform::sim::ProgramStart& start = machine_.programs_started[0];
  EXPECT_EQ(start.application, L"C:\\P\\Mon.exe");
  // Quoted, as install folders hold spaces.
  EXPECT_EQ(start.command_line, L"\"C:\\P\\Mon.exe\" -Start");
  EXPECT_EQ(seen_, L"\"C:\\P\\Mon.exe\" -Start");
  EXPECT_FALSE(start.shown);
  EXPECT_EQ(start.wait_ms, kExecuteWaitMs);
  EXPECT_EQ(machine_.slept_ms, kExecuteSettleMs);
  EXPECT_NE(EngineLogText().find("execute : OrderID=001200 C:\\P\\Mon.exe -Start   success \r\n"),
            std::string::npos)
      << EngineLogText();
}

// With false, true, false, the command line is only the parameters, the window is shown, and there
// is neither a wait nor a settle sleep.
TEST_F(ExecuteProgramTest, WithoutPrefixOrWait) {
  EXPECT_TRUE(ExecuteProgram(L"-Stop", L"C:\\P\\Mon.exe", false, true, false, 0));
  ASSERT_EQ(machine_.programs_started.size(), 1u);
  EXPECT_EQ(machine_.programs_started[0].command_line, L"-Stop");
  EXPECT_TRUE(machine_.programs_started[0].shown);
  EXPECT_EQ(machine_.programs_started[0].wait_ms, 0u);
  EXPECT_EQ(machine_.slept_ms, 0u);
}

// Running past the wait is not a failure. The call returns true, still sleeps the settle time, and
// logs success.
TEST_F(ExecuteProgramTest, AProgramThatOutlivesTheWaitIsStillAStart) {
  EXPECT_TRUE(ExecuteProgram(L"", L"C:\\P\\Hang.exe", true, false, true, 0));
  EXPECT_EQ(machine_.slept_ms, kExecuteSettleMs);
  EXPECT_NE(EngineLogText().find("execute : C:\\P\\Hang.exe   success"), std::string::npos);
}

// When the program does not exist, nothing is started, the settle sleep is skipped, and "failed"
// is logged with the order id.
TEST_F(ExecuteProgramTest, FailedStartIsLogged) {
  EXPECT_FALSE(ExecuteProgram(L"-Start", L"C:\\P\\Missing.exe", true, false, true, 5));
  EXPECT_TRUE(machine_.programs_started.empty());
  EXPECT_EQ(machine_.slept_ms, 0u);
  EXPECT_NE(EngineLogText().find("execute : OrderID=000005 C:\\P\\Missing.exe -Start   failed"),
            std::string::npos);
}

}  // namespace
}  // namespace engine
