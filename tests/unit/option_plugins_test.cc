/*
 * Checks the option plugin steps: RefreshOptionPlugin walks the worker's files and, for each
 * plugin slot, asks a host library to insert or remove a page and then to save. When the host
 * cannot be loaded, the used slots are written under kPluginErrorKey, and RetryPluginErrors or a
 * later refresh offers them again. The fake host is three free functions that append one line per
 * call to g_calls, with g_insert_result and g_insert_throws steering InsertModule. The fixture
 * points g_calls at calls_ in SetUp and clears it in TearDown, and AddHost puts the fake exports
 * into the simulated machine's library table. ClsidFromString parsing is tested on its own.
 */
#include "engine/option_plugins.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/format.h"
#include "engine/option_module.h"
#include "engine_test_util.h"
#include "platform/registry.h"

namespace engine {
namespace {

using testing::EngineTest;

// Only the first two fields of these show up in call lines, through GuidText; kPageA, for example,
// prints as "22bf0000-2000".
constexpr wchar_t kParent[] = L"{11bf0000-1000-4cfb-8fef-23ee427327d4}";
constexpr wchar_t kPageA[] = L"{22bf0000-2000-4cfb-8fef-23ee427327d4}";
constexpr wchar_t kPageB[] = L"{33bf0000-3000-4cfb-8fef-23ee427327d4}";
constexpr wchar_t kPageC[] = L"{44bf0000-4000-4cfb-8fef-23ee427327d4}";

// What the fake host was asked, one line per call.
std::vector<std::wstring>* g_calls = nullptr;
// What FakeInsert returns; tests set 0 to make the host refuse an insert.
int g_insert_result = 1;
// When set, FakeInsert throws before recording anything, so a faulting insert leaves no line in
// calls_.
bool g_insert_throws = false;

// Prints data1 as eight hex digits and data2 as four, which is enough to tell the test identifiers
// apart.
std::wstring GuidText(const Guid& guid) {
  return base::FormatW(L"%08x-%04x", static_cast<unsigned>(guid.data1),
                       static_cast<unsigned>(guid.data2));
}

// The host looks this up by export name and calls it through the OPTION_HOST_CALL convention, so
// the signature must match what the engine expects of InsertModule.
int OPTION_HOST_CALL FakeInsert(Guid parent, Guid page, const wchar_t* file,
                                const wchar_t* compose) {
  if (g_insert_throws) throw std::runtime_error("host fault");
  g_calls->push_back(L"insert " + GuidText(parent) + L" " + GuidText(page) + L" " + file + L" " +
                     compose);
  return g_insert_result;
}
// The flag is recorded as a number; these tests expect 1 from every removal.
void OPTION_HOST_CALL FakeRemove(Guid page, int flag) {
  g_calls->push_back(L"remove " + GuidText(page) + base::FormatW(L" %d", flag));
}
int OPTION_HOST_CALL FakeSave() {
  g_calls->push_back(L"save");
  return 1;
}

class OptionPluginsTest : public EngineTest {
 protected:
  // The globals outlive each test, so they are set back before every test runs.
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls_;
    g_insert_result = 1;
    g_insert_throws = false;
  }
  // calls_ dies with the fixture, so the pointer to it is dropped here.
  void TearDown() override {
    g_calls = nullptr;
    EngineTest::TearDown();
  }

  // Puts the fake host in place with the given exports.
  void AddHost(bool insert = true, bool remove = true, bool save = true) {
    // Leaving an export out of the map lets the library load while the lookup of that name fails.
    platform::sim::FakeLibrary host;
    if (insert) host.exports["InsertModule"] = reinterpret_cast<platform::ProcAddress>(&FakeInsert);
    if (remove) host.exports["RemoveModule"] = reinterpret_cast<platform::ProcAddress>(&FakeRemove);
    if (save) host.exports["SaveToXML"] = reinterpret_cast<platform::ProcAddress>(&FakeSave);
    // Assigning replaces any earlier entry, so a test may call AddHost again with other exports.
    machine_.libraries[L"prefset.dll"] = host;
  }

  // Every library gets the compose "Options", which ends both the pending values and the insert
  // call lines.
  static FileRecord Library(const std::wstring& name, FileState state,
                            std::vector<config::OptionPluginSlot> slots) {
    FileRecord record;
    record.name = name;
    record.compose = L"Options";
    record.state = state;
    record.plugins = std::move(slots);
    return record;
  }

  // The pending values as "name=data", in the key's order.
  static std::vector<std::wstring> Pending() {
    // An absent key and a key with no string values both give an empty list.
    std::vector<std::wstring> lines;
    platform::RegKey key;
    if (key.Open(platform::kHkeyLocalMachine, kPluginErrorKey, platform::kKeyRead) != 0) {
      return lines;
    }
    std::vector<std::wstring> names;
    EXPECT_EQ(key.ValueNames(&names), 0u);
    for (const std::wstring& name : names) {
      std::wstring data;
      // Only values that QueryString reads are listed, so the DWORD value in the retry test does
      // not show up here.
      if (key.QueryString(name, &data) == 0) lines.push_back(name + L"=" + data);
    }
    return lines;
  }

  // Create opens the key or makes it, so pending values can be planted before any refresh has run.
  static void AddPending(const std::wstring& name, const std::wstring& data) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, kPluginErrorKey, platform::kKeyAllAccess),
              0u);
    ASSERT_EQ(key.SetString(name, data), 0u);
  }

  std::vector<std::wstring> calls_;
};

// Both hex cases are accepted; text without braces, with a short last group, with a bad digit or
// with a wrong separator is refused.
TEST(ClsidFromStringTest, AcceptsOnlyBracedIdentifiers) {
  struct Case {
    const wchar_t* text;
    bool ok;
  };
  const Case cases[] = {
      {L"{11BF0000-1000-4cfb-8fef-23ee427327d4}", true},
      {L"", false},
      {L"11bf0000-1000-4cfb-8fef-23ee427327d4", false},
      {L"{11bf0000-1000-4cfb-8fef-23ee427327d}", false},
      {L"{11bf0000-1000-4cfb-8fef-23ee427327dx}", false},
      {L"{11bf0000+1000-4cfb-8fef-23ee427327d4}", false},
  };
  for (const Case& c : cases) {
    Guid guid;
    // Set to a nonzero value first, so the check below proves that a failed parse clears the
    // output.
    guid.data1 = 7;
    EXPECT_EQ(ClsidFromString(c.text, &guid), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(guid.data1, 0u) << c.text;
    }
  }
  Guid guid;
  ASSERT_TRUE(ClsidFromString(L"{11bf0000-1000-4cfb-8fef-23ee427327d4}", &guid));
  // data1 takes the first group, data2 and data3 the next two, and data4 the eight bytes of the
  // last two groups: "8fef" gives data4[0] = 0x8f, and "23ee427327d4" gives data4[2] through
  // data4[7], ending with 0xd4.
  EXPECT_EQ(guid.data1, 0x11bf0000u);
  EXPECT_EQ(guid.data2, 0x1000);
  EXPECT_EQ(guid.data3, 0x4cfb);
  EXPECT_EQ(guid.data4[0], 0x8f);
  EXPECT_EQ(guid.data4[2], 0x23);
  EXPECT_EQ(guid.data4[7], 0xd4);
}

TEST_F(OptionPluginsTest, MissingHostRecordsEveryUsedSlotOfFilesNotRemoved) {
  InstallWorker worker;
  worker.files.push_back(Library(L"General.dll", FileState::kNew,
                                 {{kParent, kPageA}, {L"", kPageB}, {kParent, kPageC}}));
  worker.files.push_back(Library(L"Old.dll", FileState::kRemove, {{kParent, kPageA}}));
  worker.files.push_back(Library(L"Plain.dll", FileState::kNew, {}));

  RefreshOptionPlugin(&worker);

  EXPECT_EQ(Pending(), (std::vector<std::wstring>{
                           L"General.dll_1=" + std::wstring(kParent) + L"," + kPageA +
                               L",General.dll,Options",
                           L"General.dll_2=," + std::wstring(kPageB) + L",General.dll,Options",
                           L"General.dll_3=" + std::wstring(kParent) + L"," + kPageC +
                               L",General.dll,Options",
                       }));
  // The log names the host path that failed to load, which is built under the install root's
  // Options folder.
  const std::string log = EngineLogText();
  EXPECT_NE(log.find("msg,record plugin error!"), std::string::npos);
  EXPECT_NE(log.find("RefreshOptionPlugin load dll error, file=C:\\Program Files\\Morvanta\\"
                     "Options\\Prefset.dll"),
            std::string::npos);
}

// New files insert their slots in order, and a slot whose page is not an identifier is skipped.
// The removed file removes by page alone, though its parent text is not an identifier, and a
// single save follows at the end.
TEST_F(OptionPluginsTest, TellsTheHostInFileAndSlotOrderThenSaves) {
  AddHost();
  InstallWorker worker;
  worker.files.push_back(Library(L"General.dll", FileState::kNew,
                                 {{kParent, kPageA}, {kParent, L"not-a-class"}, {L"", kPageB}}));
  // A removed library removes its pages by page identifier only.
  worker.files.push_back(Library(L"Old.dll", FileState::kRemove, {{L"junk", kPageC}}));

  RefreshOptionPlugin(&worker);

  EXPECT_EQ(calls_, (std::vector<std::wstring>{
                        L"insert 11bf0000-1000 22bf0000-2000 General.dll Options",
                        L"insert 00000000-0000 33bf0000-3000 General.dll Options",
                        L"remove 44bf0000-4000 1",
                        L"save",
                    }));
  // A refresh with a working host leaves nothing pending.
  EXPECT_TRUE(Pending().empty());
  const std::string log = EngineLogText();
  EXPECT_NE(log.find("call OK ,call InsertModule ParentClsID={11bf0000-1000-4cfb-8fef-"
                     "23ee427327d4}, clsid={22bf0000-2000-4cfb-8fef-23ee427327d4},"
                     "file=General.dll,compose=Options"),
            std::string::npos);
  EXPECT_NE(log.find("call RemoveModule,ClsID={44bf0000-4000-4cfb-8fef-23ee427327d4}"),
            std::string::npos);
  // The skipped slot's text never reaches the log.
  EXPECT_EQ(log.find("not-a-class"), std::string::npos);
}

// First the host lacks InsertModule and RemoveModule, and each missing export is logged while save
// still runs; then an insert throws, and the removal of the later file and the save still happen;
// last, an insert that returns 0 is logged as an error.
TEST_F(OptionPluginsTest, MissingExportsAndHostFaultsAreLoggedAndTheRefreshGoesOn) {
  AddHost(/*insert=*/false, /*remove=*/false, /*save=*/true);
  InstallWorker worker;
  worker.files.push_back(Library(L"General.dll", FileState::kNew, {{kParent, kPageA}}));
  worker.files.push_back(Library(L"Old.dll", FileState::kRemove, {{kParent, kPageB}}));
  RefreshOptionPlugin(&worker);
  std::string log = EngineLogText();
  EXPECT_NE(log.find("clsid={22bf0000-2000-4cfb-8fef-23ee427327d4},file=General.dll,"
                     "compose=Options error! optModule.InsertModule==NULL"),
            std::string::npos);
  EXPECT_NE(log.find("optModule.RemoveModule==NULL"), std::string::npos);
  EXPECT_EQ(calls_, std::vector<std::wstring>{L"save"});

  // The same worker is reused; only the recorded calls are cleared between phases.
  calls_.clear();
  AddHost();
  g_insert_throws = true;
  RefreshOptionPlugin(&worker);
  log = EngineLogText();
  EXPECT_NE(log.find("catch error, call RefreshOptionPlugin "), std::string::npos);
  EXPECT_EQ(calls_, (std::vector<std::wstring>{L"remove 33bf0000-3000 1", L"save"}));

  calls_.clear();
  g_insert_throws = false;
  g_insert_result = 0;
  RefreshOptionPlugin(&worker);
  EXPECT_NE(EngineLogText().find("call Error ,call InsertModule ParentClsID="),
            std::string::npos);
}

// Pending string values with exactly four comma-separated fields are offered to the host; those
// with five or three fields are deleted once a host is present, and non-string values are left
// alone.
TEST_F(OptionPluginsTest, RetryOffersFourFieldValuesAndDropsOthers) {
  AddPending(L"General.dll_1", std::wstring(kParent) + L"," + kPageA + L",General.dll,Options");
  AddPending(L"Bad.dll_1", std::wstring(kParent) + L"," + kPageA + L",Bad.dll,Options,extra");
  AddPending(L"Few.dll_1", L",,Few.dll");
  {
    platform::RegKey key;
    ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, kPluginErrorKey, platform::kKeyAllAccess), 0u);
    ASSERT_EQ(key.SetDword(L"Number.dll_1", 5), 0u);
  }

  // Without the host nothing changes.
  EXPECT_FALSE(RetryPluginErrors());
  // With no host loadable, it returns false and all three string values stay, malformed ones
  // included.
  EXPECT_EQ(Pending().size(), 3u);

  AddHost();
  g_insert_result = 0;  // the host refuses: the value stays for the next run
  // With a host present the malformed values are gone, the refused one stays, and save is called
  // although the insert failed.
  EXPECT_TRUE(RetryPluginErrors());
  EXPECT_EQ(Pending(), (std::vector<std::wstring>{L"General.dll_1=" + std::wstring(kParent) +
                                                  L"," + kPageA + L",General.dll,Options"}));
  EXPECT_EQ(calls_, (std::vector<std::wstring>{
                        L"insert 11bf0000-1000 22bf0000-2000 General.dll Options", L"save"}));

  g_insert_result = 1;
  calls_.clear();
  EXPECT_TRUE(RetryPluginErrors());
  // Once the insert succeeds, its value is deleted.
  EXPECT_TRUE(Pending().empty());
  platform::RegKey key;
  ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, kPluginErrorKey, platform::kKeyRead), 0u);
  uint32_t number = 0;
  EXPECT_EQ(key.QueryDword(L"Number.dll_1", &number), 0u) << "values of other types stay";

  // With no string values left there is nothing to retry.
  EXPECT_FALSE(RetryPluginErrors());
}

// The second refresh first retries the value stored by the first, with its own insert and save,
// and only then handles its own file, which is why two saves appear.
TEST_F(OptionPluginsTest, ALaterRefreshRetriesWhatAnEarlierOneRecorded) {
  InstallWorker first;
  first.files.push_back(Library(L"General.dll", FileState::kNew, {{kParent, kPageA}}));
  RefreshOptionPlugin(&first);
  ASSERT_EQ(Pending().size(), 1u);

  AddHost();
  InstallWorker second;
  second.files.push_back(Library(L"Scan.dll", FileState::kNew, {{L"", kPageB}}));
  RefreshOptionPlugin(&second);
  EXPECT_EQ(calls_, (std::vector<std::wstring>{
                        L"insert 11bf0000-1000 22bf0000-2000 General.dll Options", L"save",
                        L"insert 00000000-0000 33bf0000-3000 Scan.dll Options", L"save"}));
  EXPECT_TRUE(Pending().empty());
}

// With no slots, or only a slot with an empty page, RecordPluginError returns false and writes no
// value.
TEST_F(OptionPluginsTest, RecordPluginErrorNeedsAUsedSlot) {
  EXPECT_FALSE(RecordPluginError(Library(L"Plain.dll", FileState::kNew, {})));
  EXPECT_FALSE(RecordPluginError(Library(L"Empty.dll", FileState::kNew, {{kParent, L""}})));
  EXPECT_TRUE(Pending().empty());
}

}  // namespace
}  // namespace engine
