/*
 * Tests FileGuardLibrary, which picks the guard library file, and AddSafeProcess, which registers
 * the current process (id 77) as safe with a file guard. Fakes stand in for COM objects: a guard
 * library exporting DllGetClassObject, a class factory and a local-server service, each logging
 * into Calls(). The tests show the order of attempts: the library's extended guard, then the
 * service's extended interface, then its older one. An acceptance holds for later calls of any
 * kind, while a refusal is asked again. SetUp and TearDown clear the call log and the cached
 * result through ResetSafeProcessForTesting.
 */
#include "engine/safe_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_util.h"
#include "base/text.h"
#include "platform/com_objects.h"

namespace engine {
namespace {

using platform::ComUnknown;
using platform::Guid;
using testing::EngineTest;
using testing::kRoot;

// A function-local static so that the free FakeGetClassObject can also record, and so that it is
// built on first use.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A file guard object with the layout the setup calls through: IUnknown, two
// other methods, then the known-safe call; the older interface's fifth method
// is its safe call.
class FakeGuard : public FileGuardExtended {
 public:
  int32_t answer = 0;

  int32_t QueryInterface(const Guid&, void** out) override {
    *out = nullptr;
    return platform::kComNoInterface;
  }
  // Fixed counts: the fakes are statics or stack objects and are never freed through Release.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  int32_t Reserved3() override { return 0; }
  int32_t Reserved4() override { return 0; }
  int32_t AddKnownSafeProcess(int32_t kind, uint32_t pid) override {
    Calls().push_back("known-safe " + std::to_string(kind) + " " + std::to_string(pid));
    return answer;
  }
};

// The older interface: IUnknown, one other method, then the safe call.
class FakeOlderGuard : public FileGuard {
 public:
  int32_t QueryInterface(const Guid&, void** out) override {
    *out = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  int32_t Reserved3() override { return 0; }
  int32_t AddSafeProcess(uint32_t pid) override {
    Calls().push_back("safe " + std::to_string(pid));
    return 0;
  }
};

// The running service: hands out the extended or the older interface.
class FakeService : public ComUnknown {
 public:
  FakeGuard* extended = nullptr;
  FakeOlderGuard* older = nullptr;
  int32_t QueryInterface(const Guid& iid, void** out) override {
    *out = nullptr;
    // The interface is chosen by the first field of the requested id only.
    if (iid.data1 == 0x7EC87D7F && extended != nullptr) *out = static_cast<FileGuardExtended*>(extended);
    if (iid.data1 == 0x7EC87D7E && older != nullptr) *out = static_cast<FileGuard*>(older);
    return *out != nullptr ? 0 : platform::kComNoInterface;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
};

// A global so that the pointer returned by CreateInstance outlives the call; its answer is reset
// in SetUp.
FakeGuard g_library_guard;

class FakeFactory : public platform::ComClassFactory {
 public:
  int32_t QueryInterface(const Guid&, void** out) override {
    *out = this;
    return 0;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override {
    // Logged so the tests can check that the factory is released after creating the guard and
    // before the guard is called.
    Calls().push_back("factory released");
    return 1;
  }
  int32_t CreateInstance(ComUnknown* outer, const Guid& iid, void** out) override {
    *out = nullptr;
    // Aggregation is refused, and only the extended interface's id is created.
    if (outer != nullptr || iid.data1 != 0x7EC87D7F) return platform::kComNoInterface;
    *out = static_cast<FileGuardExtended*>(&g_library_guard);
    return 0;
  }
  int32_t LockServer(int32_t) override { return 0; }
};

FakeFactory g_factory;

// Has the export's signature, so it can be registered as the library's DllGetClassObject.
int32_t FakeGetClassObject(const Guid& clsid, const Guid& iid, void** out) {
  Calls().push_back("class object");
  // Anything but the expected class and the class-factory interface is reported as not registered.
  if (clsid.data1 != 0x37670986 || !(iid == platform::kIidClassFactory)) {
    return platform::kComClassNotRegistered;
  }
  *out = &g_factory;
  return 0;
}

class SafeProcessTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
    ResetSafeProcessForTesting();
    g_library_guard.answer = 0;
    machine_.process_id = 77;
  }
  void TearDown() override {
    ResetSafeProcessForTesting();
    EngineTest::TearDown();
  }
  // The file-guard compose installed straight under the root, with its library.
  void PutGuardLibrary(const std::wstring& name) {
    machine_.PutFile(std::wstring(kRoot) + L"Install\\Compose\\ZRFileMon.ini",
                     testing::IniFile(L"[Version]\r\nPath=\r\n"));
    machine_.PutFile(std::wstring(kRoot) + name, "dll");
    // The library table is keyed by the lowercased name.
    machine_.libraries[base::ToLower(name)].exports["DllGetClassObject"] =
        reinterpret_cast<platform::ProcAddress>(&FakeGetClassObject);
  }
};

TEST_F(SafeProcessTest, HighestNumberedGuardLibraryIsChosen) {
  // Shown with a folder of its own; the install folder comes from ZRFileMon.
  EXPECT_EQ(FileGuardLibrary(kRoot), std::wstring(kRoot) + L"Vaultix.dll");
  // The highest suffix wins: with _2 and _7 present, _7 is chosen.
  machine_.PutFile(std::wstring(kRoot) + L"Vaultix_2.dll", "x");
  machine_.PutFile(std::wstring(kRoot) + L"Vaultix_7.dll", "x");
  EXPECT_EQ(FileGuardLibrary(kRoot), std::wstring(kRoot) + L"Vaultix_7.dll");
}

TEST_F(SafeProcessTest, LibraryObjectAcceptsOnceForTheProcess) {
  PutGuardLibrary(L"Vaultix_3.dll");
  // Only this first call reaches the guard; the second, of another kind, reuses the acceptance and
  // makes no calls.
  EXPECT_TRUE(AddSafeProcess(kSafeProcessHooks));
  EXPECT_TRUE(AddSafeProcess(kSafeProcessOptions));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"class object", "factory released",
                                               "known-safe 4 77"}));
  EXPECT_NE(EngineLogText().find("msg, dll call apicode is hr, modecode is ProcessID"),
            std::string::npos);
}

TEST_F(SafeProcessTest, RefusingLibraryFallsBackToTheService) {
  PutGuardLibrary(L"Vaultix.dll");
  // A nonzero answer is a refusal, so the service's extended interface is tried next and accepts
  // with 0.
  g_library_guard.answer = 5;
  FakeGuard service_guard;
  FakeService service;
  service.extended = &service_guard;
  // Registers the fake service as the running local server under the guard's class id.
  machine_.local_servers.push_back({{0x7EC87D61, 0xE3C0, 0x11DA,
                                     {0xAE, 0x4A, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}},
                                    &service});
  EXPECT_TRUE(AddSafeProcess(kSafeProcessOptions));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"class object", "factory released",
                                               "known-safe 0 77", "known-safe 0 77"}));
  std::string log = EngineLogText();
  EXPECT_NE(log.find("msg, start create protected file instance..."), std::string::npos);
  EXPECT_NE(log.find("msg, end protected file extend instance, successful! "), std::string::npos);
  EXPECT_NE(log.find("modCode : 77"), std::string::npos);
}

TEST_F(SafeProcessTest, OlderServiceInterfaceIsTheLastTry) {
  FakeOlderGuard older;
  FakeService service;
  service.older = &older;
  machine_.local_servers.push_back({{0x7EC87D61, 0xE3C0, 0x11DA,
                                     {0xAE, 0x4A, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}},
                                    &service});
  // With no library present and no extended interface, the older interface's safe call is the one
  // that succeeds.
  EXPECT_TRUE(AddSafeProcess(kSafeProcessHooks));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"safe 77"}));
  std::string log = EngineLogText();
  EXPECT_NE(log.find("error, dll create file proteced instance failed ! "), std::string::npos);
  EXPECT_NE(log.find("APICode : 0x80004002"), std::string::npos);
  EXPECT_NE(log.find("msg, end protected file instance, successful! "), std::string::npos);
}

TEST_F(SafeProcessTest, NoGuardAnywhereIsARefusalThatIsAskedAgain) {
  // A guard library lying about without its compose is not loaded.
  machine_.libraries[L"vaultix.dll"].exports["DllGetClassObject"] =
      reinterpret_cast<platform::ProcAddress>(&FakeGetClassObject);
  // The compose file and the library file are both absent, so the export is never reached and
  // nothing is recorded.
  EXPECT_FALSE(AddSafeProcess(kSafeProcessHooks));
  EXPECT_TRUE(Calls().empty());
  PutGuardLibrary(L"Vaultix.dll");
  // The earlier refusal was not cached, so asking again after the library appears succeeds.
  EXPECT_TRUE(AddSafeProcess(kSafeProcessHooks));
}

}  // namespace
}  // namespace engine
