/*
 * Tests HiveAccess against a scripted hive object that a fake library export hands out. Each test
 * fills the shared Scripted record. HiveAccess then loads the library on the simulated machine,
 * calls the exported factory and forwards key and value calls to the IHive it gets back. The test
 * checks return codes, what the object recorded and how often the library was searched for.
 * Settings-library state and the engine log outlive single HiveAccess instances, so the fixture
 * resets both before and after each test. g_script must point at the fixture's record before any
 * factory call.
 */
#include "hive/hive_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/engine_log.h"
#include "hive/hive_object.h"
#include "hive/sim_hive_library.h"
#include "platform/errors.h"
#include "platform/posix/sim_machine.h"
#include "platform/system.h"

namespace hive {
namespace {

using platform::kHkeyLocalMachine;
using platform::kKeyRead;

// A hive object whose one value a test sets; it records what it was asked.
struct Scripted {
  // Type that QueryValue reports; tests switch it to exercise the type checks in the string and
  // DWORD readers.
  uint32_t type = kHiveString;
  std::string data;
  // When set, the factory returns null, so HiveAccess sees a library that loads but yields no
  // object.
  bool give_null = false;
  // Counts Release calls; each object deletes itself there, so this count is the only trace of how
  // many objects were freed.
  int released = 0;
  // Path of the latest CreateKey or OpenKey; it stays empty when HiveAccess refuses a path before
  // reaching the object.
  std::wstring last_key;
  std::wstring option_library;
};
// Global because the factory is a plain function reached through a fake export and has no other
// way to find the test's record.
Scripted* g_script = nullptr;

// IHive whose answers come from *g_script; calls the tests do not exercise either succeed or
// report not implemented.
class ScriptedHive final : public IHive {
 public:
  uint32_t Release() override {
    ++g_script->released;
    delete this;
    return 0;
  }
  uint32_t Reserved1() override { return kErrorCallNotImplemented; }
  uint32_t SetValue(const wchar_t*, uint32_t, const void*, uint32_t) override { return 0; }
  // Follows the two-call size protocol: *size is always set to the full data length, null data
  // just asks for that length, and a room smaller than the data gives more-data without copying
  // (room 4 against 10 bytes returns more-data with *size 10).
  uint32_t QueryValue(const wchar_t*, uint32_t* type, void* data, uint32_t* size) override {
    *type = g_script->type;
    uint32_t room = *size;
    *size = static_cast<uint32_t>(g_script->data.size());
    if (data == nullptr) return 0;
    if (room < g_script->data.size()) return platform::kErrorMoreData;
    std::memcpy(data, g_script->data.data(), g_script->data.size());
    return 0;
  }
  uint32_t CreateKey(uintptr_t, const wchar_t* path) override {
    g_script->last_key = path;
    return 0;
  }
  uint32_t OpenKey(uintptr_t, const wchar_t* path, uint32_t) override {
    g_script->last_key = path;
    return 0;
  }
  uint32_t CloseKey() override { return 0; }
  uint32_t Reserved7() override { return kErrorCallNotImplemented; }
  uint32_t Reserved8() override { return kErrorCallNotImplemented; }
  uint32_t Reserved9() override { return kErrorCallNotImplemented; }
  uint32_t Reserved10() override { return kErrorCallNotImplemented; }
  uint32_t DeleteValue(const wchar_t*) override { return 0; }
  uint32_t DeleteKey() override { return 0; }
  uint32_t OptionHostEntry(const wchar_t* library, uintptr_t, uintptr_t, uintptr_t) override {
    g_script->option_library = library;
    return 0;
  }

 private:
  // The private destructor forces destruction through Release, which keeps the released count
  // exact.
  ~ScriptedHive() = default;
};

// Stands in for the exported factory; each call returns a fresh object that HiveAccess must
// Release.
IHive* ScriptedGetHivePtr() { return g_script->give_null ? nullptr : new ScriptedHive(); }

// Raw bytes of wide text as the hive stores it, optionally followed by one wide NUL; sizes follow
// sizeof(wchar_t), so L"ab" with terminate gives 3 * sizeof(wchar_t) bytes.
std::string Bytes(const std::wstring& text, bool terminate) {
  std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  if (terminate) bytes.append(sizeof(wchar_t), '\0');
  return bytes;
}

class HiveAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsLibraryForTesting();
    base::ResetEngineLogForTesting();
    g_script = &script_;
    // Registers the scripted factory under the export name HiveAccess looks up, so every test
    // starts with a working library.
    machine_.libraries[L"quillbase.dll"].exports[kGetHivePtrExport] =
        reinterpret_cast<platform::ProcAddress>(&ScriptedGetHivePtr);
  }
  void TearDown() override {
    g_script = nullptr;
    ResetSettingsLibraryForTesting();
    base::ResetEngineLogForTesting();
  }
  // Counts load attempts of the hive library in the machine's load record, failed ones included;
  // that is how the tests tell a remembered failure from a new search.
  size_t LibrarySearches() const {
    size_t count = 0;
    for (const std::wstring& name : machine_.libraries_loaded) count += name == kHiveLibraryName;
    return count;
  }
  Scripted script_;
  platform::sim::Machine machine_;
};

// A library without the export and a factory that returns null both fail with the module-not-found
// code. Neither is remembered as missing: the third call succeeds once the object comes back, and
// the library was searched for only once.
TEST_F(HiveAccessTest, MissingExportOrObjectIs126AndTriedAgain) {
  // Keeps the scripted library so it can be put back after the export is removed.
  platform::sim::FakeLibrary scripted = machine_.libraries[L"quillbase.dll"];
  machine_.libraries[L"quillbase.dll"] = platform::sim::FakeLibrary();  // no GetHivePtr
  HiveAccess access;
  uint32_t value = 0;
  EXPECT_EQ(access.QueryLanguage(&value), kErrorModNotFound);
  machine_.libraries[L"quillbase.dll"] = scripted;
  script_.give_null = true;
  EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L"UI"), kErrorModNotFound);
  script_.give_null = false;
  EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L"UI"), 0u);
  EXPECT_EQ(LibrarySearches(), 1u);
}

// Every file-map access of an install asks for the library; a machine without
// it must not pay a search of the library path for each of them.
TEST_F(HiveAccessTest, AMissingLibraryIsLookedForOnceUntilPutInPlace) {
  platform::sim::FakeLibrary scripted = machine_.libraries[L"quillbase.dll"];
  // With no libraries at all the load itself fails, which is the case that gets remembered.
  machine_.libraries.clear();
  for (int i = 0; i < 3; ++i) {
    HiveAccess access;
    EXPECT_EQ(access.OpenKey(kHkeyLocalMachine, L"UI", kKeyRead), kErrorModNotFound);
    EXPECT_EQ(access.SetString(L"a.dll", L"a_1.dll"), kErrorModNotFound);
  }
  EXPECT_EQ(LibrarySearches(), 1u);
  // After the first failed load the missing state holds across HiveAccess instances, so the later
  // calls fail without a new search.
  EXPECT_TRUE(SettingsLibraryKnownMissing());
  const std::string log =
      machine_.FileText(platform::AnsiToWide(base::EngineLogFilePath()));
  const std::string line = "settings library cannot be loaded";
  // The failure is logged only once: a second search starting just past the first match must find
  // nothing.
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  // The log entry also records the API error code of the failed load.
  EXPECT_NE(log.find("APICode : 0x0000007e"), std::string::npos) << log;

  // Putting the library back is not enough on its own; the remembered failure holds until
  // RetrySettingsLibrary clears it, and then one new search succeeds.
  machine_.libraries[L"quillbase.dll"] = scripted;
  {
    HiveAccess access;
    EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L"UI"), kErrorModNotFound);
  }
  EXPECT_EQ(LibrarySearches(), 1u);
  RetrySettingsLibrary();
  HiveAccess access;
  EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L"UI"), 0u);
  EXPECT_EQ(LibrarySearches(), 2u);
}

// Empty paths are refused before the object is reached, so no key path is recorded.
TEST_F(HiveAccessTest, EmptyKeyPathIs87) {
  HiveAccess access;
  EXPECT_EQ(access.CreateKey(kHkeyLocalMachine, L""), platform::kErrorInvalidParameter);
  EXPECT_EQ(access.OpenKey(kHkeyLocalMachine, L"", kKeyRead), platform::kErrorInvalidParameter);
  EXPECT_EQ(script_.last_key, L"");
}

// Two HiveAccess instances share one loaded library, so the load count does not grow, but each
// gets and releases its own object, hence two releases once both leave scope.
TEST_F(HiveAccessTest, LibraryIsLoadedOnceAndObjectReleasedOnce) {
  {
    HiveAccess access;
    ASSERT_EQ(access.OpenKey(kHkeyLocalMachine, L"UI", kKeyRead), 0u);
    size_t loads = machine_.libraries_loaded.size();
    HiveAccess second;
    ASSERT_EQ(second.OpenKey(kHkeyLocalMachine, L"FileMap", kKeyRead), 0u);
    EXPECT_EQ(access.OptionHostEntry(1, 2, 3), 0u);
    EXPECT_EQ(machine_.libraries_loaded.size(), loads);
    // OptionHostEntry passes a library name chosen by HiveAccess itself; the caller supplies only
    // the three numbers.
    EXPECT_EQ(script_.option_library, L"Prefset.dll");
  }
  EXPECT_EQ(script_.released, 2);
}

// One QueryString case: scripted type and raw data go in, and the expected error and resulting
// string come out.
struct StringCase {
  const char* what;
  uint32_t type;
  std::string data;
  uint32_t error;
  std::wstring value;
};

// QueryString accepts only the string and expandable-string types, and only data that is a whole
// number of wide characters ending in a NUL; on any refusal it clears the output rather than
// leaving the caller's old text.
TEST_F(HiveAccessTest, StringValuesMustBeWholeTerminatedText) {
  // Long enough that QueryValue first answers more-data, so QueryString must retry with the
  // reported size to return the whole text.
  const std::wstring long_text(700, L'x');
  for (const StringCase& c :
       {StringCase{"string", kHiveString, Bytes(L"a_1.dll", true), 0, L"a_1.dll"},
        StringCase{"expandable", kHiveExpandString, Bytes(L"%x%", true), 0, L"%x%"},
        StringCase{"longer than the first buffer", kHiveString, Bytes(long_text, true), 0,
                   long_text},
        StringCase{"DWORD", kHiveDword, std::string(4, '\1'), kErrorInvalidData, L""},
        StringCase{"not terminated", kHiveString, Bytes(L"abc", false), kErrorInvalidData, L""},
        StringCase{"odd size", kHiveString, Bytes(L"ab", true) + "x", kErrorInvalidData, L""},
        StringCase{"empty data", kHiveString, std::string(), kErrorInvalidData, L""}}) {
    script_.type = c.type;
    script_.data = c.data;
    HiveAccess access;
    ASSERT_EQ(access.OpenKey(kHkeyLocalMachine, L"FileMap\\Kernel", kKeyRead), 0u);
    // Seeded with text so the test can see that a failure resets the value.
    std::wstring value = L"stale";
    EXPECT_EQ(access.QueryString(L"a.dll", &value), c.error) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
  }
}

// QueryLanguage needs the DWORD type and exactly four bytes; bytes 04 08 00 00, read as a
// little-endian 32-bit value, give 0x804.
TEST_F(HiveAccessTest, DwordValuesMustBeFourBytes) {
  HiveAccess access;
  ASSERT_EQ(access.OpenKey(kHkeyLocalMachine, L"UI", kKeyRead), 0u);
  uint32_t language = 7;
  script_.type = kHiveDword;
  script_.data = std::string("\x04\x08\0\0", 4);
  EXPECT_EQ(access.QueryLanguage(&language), 0u);
  EXPECT_EQ(language, 0x804u);
  script_.data = std::string("\x04\x08\0\0\0\0\0\0", 8);
  EXPECT_EQ(access.QueryLanguage(&language), kErrorInvalidData);
  script_.type = kHiveString;
  script_.data = std::string("\x04\x08\0\0", 4);
  EXPECT_EQ(access.QueryLanguage(&language), kErrorInvalidData);
  // Unlike QueryString, a refused DWORD read leaves the output untouched, so the last good value
  // remains.
  EXPECT_EQ(language, 0x804u);
}

}  // namespace
}  // namespace hive
