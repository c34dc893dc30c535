/*
 * Tests that running a compose's [Uninstall] section loads each listed library from the install
 * root plus the compose's install path, calls the named export (UnInstall when the value is
 * empty), and sets the restart flag when a call answers 1. Fake exports record their calls in a
 * shared list. The fixture registers them in the simulated machine so each test can check which
 * libraries were loaded and which exports ran.
 */
#include "engine/compose_uninstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_map.h"
#include "engine/install_worker.h"
#include "engine_test_util.h"
#include "platform/library.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;
using testing::kRoot;

// Function-local static so the plain-function exports can append to it; it lives across tests,
// which is why SetUp clears it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

int DriverUninstall() {
  Calls().push_back("Drv.dll UnInstall");
  return 1;
}

int ToolsCleanup() {
  Calls().push_back("Tools.dll Cleanup");
  return 0;
}

class ComposeUninstallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
    // The restart flag outlives a test, so it is reset before each one.
    SetNeedRestart(false);
    // Library keys are lower case while the sections name Drv.dll and Tools.dll; the tests expect
    // the calls to reach these exports anyway. drv_1.dll serves the file-map test.
    machine_.libraries[L"drv.dll"].exports["UnInstall"] =
        reinterpret_cast<platform::ProcAddress>(&DriverUninstall);
    machine_.libraries[L"drv_1.dll"].exports["UnInstall"] =
        reinterpret_cast<platform::ProcAddress>(&DriverUninstall);
    machine_.libraries[L"tools.dll"].exports["Cleanup"] =
        reinterpret_cast<platform::ProcAddress>(&ToolsCleanup);
  }

  // The libraries loaded from the install root (the hive library is not one).
  std::vector<std::wstring> LoadedFromRoot() const {
    std::vector<std::wstring> loaded;
    for (const std::wstring& name : machine_.libraries_loaded) {
      // rfind at position 0 can only match at the start, so this keeps just the names that begin
      // with kRoot.
      if (name.rfind(kRoot, 0) == 0) loaded.push_back(name);
    }
    return loaded;
  }

  config::ComposeRecord Compose(const std::wstring& text) {
    config::ComposeRecord compose;
    compose.name = L"Kernel";
    // Joined to kRoot to form the folder the libraries are loaded from.
    compose.install_path = L"KernelDir";
    compose.document.Parse(IniFile(text));
    return compose;
  }
};

TEST_F(ComposeUninstallTest, CallsEachExportFromTheInstalledPlace) {
  CallComposeUninstall(Compose(L"[Uninstall]\nDrv.dll=\nTools.dll=Cleanup\n"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Drv.dll UnInstall", "Tools.dll Cleanup"}));
  EXPECT_EQ(LoadedFromRoot(),
            (std::vector<std::wstring>{std::wstring(kRoot) + L"KernelDir\\Drv.dll",
                                       std::wstring(kRoot) + L"KernelDir\\Tools.dll"}));
  EXPECT_TRUE(NeedRestart());  // Drv.dll answered 1
  EXPECT_NE(EngineLogText().find("msg , uninstall compose dll call " +
                                 platform::WideToAnsi(kRoot) + "KernelDir\\Drv.dll ok,restart=1 "),
            std::string::npos);
}

TEST_F(ComposeUninstallTest, TheFileMapNamesTheLibrary) {
  // Maps Drv.dll of compose Kernel to Drv_1.dll, so the renamed library is the one loaded.
  ASSERT_TRUE(SetFileMap(L"Kernel", L"", L"Drv.dll", L"Drv_1.dll"));
  CallComposeUninstall(Compose(L"[Uninstall]\nDrv.dll=\n"));
  EXPECT_EQ(LoadedFromRoot(),
            (std::vector<std::wstring>{std::wstring(kRoot) + L"KernelDir\\Drv_1.dll"}));
}

TEST_F(ComposeUninstallTest, MissingLibrariesAndExportsAreSkipped) {
  // Gone.dll fails to load, the empty value looks up UnInstall which tools.dll lacks, and the
  // repeated Tools.dll key is still run, this time with Cleanup, which answers 0.
  CallComposeUninstall(Compose(L"[Uninstall]\nGone.dll=\nTools.dll=\nTools.dll=Cleanup\n"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Tools.dll Cleanup"}));
  EXPECT_FALSE(NeedRestart());
  std::string log = EngineLogText();
  EXPECT_NE(log.find("waring: uninstall compose dll " + platform::WideToAnsi(kRoot) +
                     "KernelDir\\Gone.dll LoadLibraryEx error!"),
            std::string::npos);
  EXPECT_NE(log.find("error , uninstall compose dll path=" + platform::WideToAnsi(kRoot) +
                     "KernelDir\\Tools.dll , GetProcAddress is null, function name=UnInstall "),
            std::string::npos);
}

TEST_F(ComposeUninstallTest, AComposeWithoutTheSectionDoesNothing) {
  CallComposeUninstall(Compose(L"[Version]\nPath=KernelDir\n"));
  EXPECT_TRUE(LoadedFromRoot().empty());
  EXPECT_FALSE(NeedRestart());
}

}  // namespace
}  // namespace engine
