/*
 * Parameterized tests run the product checks against an integration fixture that simulates the
 * registry and message boxes. Each case loads a setup text made of the shared language section
 * plus its own sections, queues the answers the simulated boxes will give, and calls CheckProduct
 * or RegistryProbe. It then compares the returned code and the full sequence of boxes shown, by
 * text and flags. Smaller tests cover conflict name collection, key-text lookup, writing the
 * current system into SupportOS, OsName and SupportOS hex parsing. The conflict cases depend on
 * the keys the fixture's SetUp creates.
 */
#include "integration/product_checks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "integration_test_util.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace integration {
namespace {

using platform::kIdNo;
using platform::kIdYes;

// Mask passed as the current system in most cases; the refusal cases show it is named "Windows XP"
// in the box text.
constexpr uint32_t kXp = 0x200002;
// Flags expected on refusal boxes; compared whole against what the simulation recorded.
constexpr uint32_t kError = 0x10;
// Flags expected on Yes/No question boxes, also compared whole.
constexpr uint32_t kQuestion = 0x134;

// Language section keyed by message number, prepended to every loaded product so sections can name
// texts by number (Yes1=16100 shows "Installed. Repair?"). 15201's %s takes OsName's padded name:
// " Windows XP " gives "Not made for Windows XP .". Entries 30 and 31 are the display names that
// the first field of a [Conflict] line points to.
constexpr wchar_t kTexts[] =
    L"[1033]\r\n15201=Not made for%s.\r\n16006=Conflicts found. Go on?\r\n"
    L"16105=Remove the other edition first.\r\n16100=Installed. Repair?\r\n"
    L"16101=Needs the runtime. Go on?\r\n16102=Broken install.\r\n30=Rival "
    L"AV\r\n31=Old AV\r\n";

// HKLM\Software\Morvanta holds InstallPath (the fixture's), so "installed";
// Software\Missing does not exist.
constexpr wchar_t kInstalledProbe[] = L"count=1\r\nReg1=Software\\Morvanta\r\nKey1=InstallPath\r\n";

// Fixture shared by the CheckProduct, RegistryProbe and helper tests; it adds the registry keys
// that the conflict cases detect.
class ProductChecksTest : public testing::IntegrationTest {
 protected:
  // The base SetUp has to run first because it prepares the simulated machine; the keys are
  // created in it afterwards.
  void SetUp() override {
    IntegrationTest::SetUp();
    // An uninstall entry, found by the second field of a [Conflict] line ("1=30,RivalAV,,x").
    CreateKey(platform::kHkeyLocalMachine,
              L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RivalAV");
    // A key under HKCU, found by the third field, which is a key text ("HKCU\Software\OldAV").
    CreateKey(platform::kHkeyCurrentUser, L"Software\\OldAV");
  }
  // ASSERT_EQ inside a void helper only returns from this helper, so a failed create fails the
  // test but does not stop SetUp.
  void CreateKey(platform::RootKey root, const std::wstring& path) {
    platform::RegKey key;
    // Create is expected to return 0 on success.
    ASSERT_EQ(key.Create(root, path, platform::kKeyAllAccess), 0u);
  }
  // Flattens the recorded boxes to (text, flags) pairs and drops the caption, so one EXPECT_EQ
  // checks the whole sequence and catches an extra or missing box.
  std::vector<std::pair<std::wstring, uint32_t>> Boxes() const {
    std::vector<std::pair<std::wstring, uint32_t>> boxes;
    for (const auto& box : machine_.message_boxes) boxes.emplace_back(box.text, box.flags);
    return boxes;
  }
};

// One CheckProduct scenario: setup text, system mask, callback answer, queued box answers, and the
// expected code and boxes.
struct CheckCase {
  // Label printed by PrintTo in failure output.
  const char* what;
  // Sections appended after kTexts.
  const wchar_t* sections;
  uint32_t system_mask;
  // Value returned by the callback passed to CheckProduct. With an installed product and true, the
  // run is refused with "Remove the other edition first.".
  bool installed_blocks;
  // Box answers, used in order; empty when no question is expected.
  std::vector<int> answers;
  // By the case labels: 0 refused, 1 install, 2 maintenance.
  int result;
  std::vector<std::pair<std::wstring, uint32_t>> boxes;
};

// gtest calls this overload to print a parameter, so failures show the label instead of the raw
// struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

class CheckProductTest : public ProductChecksTest,
                         public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckProductTest, DecidesAndAsks) {
  const CheckCase& c = GetParam();
  // The case's sections come after the language texts, so message numbers in them resolve.
  LoadProduct(std::wstring(kTexts) + c.sections);
  machine_.message_box_answers.assign(c.answers.begin(), c.answers.end());
  // Copied into a local so the lambda captures a plain bool by value.
  bool blocks = c.installed_blocks;
  EXPECT_EQ(CheckProduct(product_, c.system_mask, [blocks] { return blocks; }), c.result);
  // Order matters: the expected vector lists boxes as shown.
  EXPECT_EQ(Boxes(), c.boxes);
}

// Kept as a namespace-scope std::wstring so the c_str pointers stored in cases stay valid for the
// whole run.
const std::wstring kInstalledRepair = std::wstring(L"[IsRepairReg]\r\n") + kInstalledProbe;

// Worked cases: SupportOS=0x200000 passes kXp (0x200002), because the value is read from its right
// end. SupportOS=200000 refuses mask 0x20001 with the ME/98/95 name. A [Conflict] line needs four
// fields: the three-field line finds nothing even though its uninstall entry exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckProductTest,
    ::testing::Values(CheckCase{"no SupportOS: every system", L"[Main]\r\n", kXp, false, {}, 1, {}},
                      CheckCase{"SupportOS 1 refuses XP by name",
                                L"[Main]\r\nSupportOS=1\r\n",
                                kXp,
                                false,
                                {},
                                0,
                                {{L"Not made for Windows XP .", kError}}},
                      CheckCase{"SupportOS naming the system passes",
                                L"[Main]\r\nSupportOS=1F00000\r\n",
                                kXp,
                                false,
                                {},
                                1,
                                {}},
                      CheckCase{"SupportOS read from its right end",
                                L"[Main]\r\nSupportOS=0x200000\r\n",
                                kXp,
                                false,
                                {},
                                1,
                                {}},
                      CheckCase{"the 95 family by its family bit",
                                L"[Main]\r\nSupportOS=200000\r\n",
                                0x20001,
                                false,
                                {},
                                0,
                                {{L"Not made for Windows ME/98/95 .", kError}}},
                      CheckCase{"installed value without a text: maintenance",
                                kInstalledRepair.c_str(),
                                kXp,
                                false,
                                {},
                                2,
                                {}},
                      CheckCase{"installed and the installed product blocks the run",
                                kInstalledRepair.c_str(),
                                kXp,
                                true,
                                {},
                                0,
                                {{L"Remove the other edition first.", kError}}},
                      CheckCase{"installed, asked, Yes: maintenance",
                                L"[IsRepairReg]\r\ncount=1\r\nReg1="
                                L"Software\\Morvanta\r\nKey1=InstallPath\r\n"
                                L"Yes1=16100\r\n",
                                kXp,
                                false,
                                {kIdYes},
                                2,
                                {{L"Installed. Repair?", kQuestion}}},
                      CheckCase{"installed, asked, No: refused",
                                L"[IsRepairReg]\r\ncount=1\r\nReg1="
                                L"Software\\Morvanta\r\nKey1=InstallPath\r\n"
                                L"Yes1=16100\r\n",
                                kXp,
                                false,
                                {kIdNo},
                                0,
                                {{L"Installed. Repair?", kQuestion}}},
                      CheckCase{"a bad value present refuses",
                                L"[VizozaReg]\r\ncount=1\r\nReg1=Software\\Morvanta\r\nKey1="
                                L"InstallPath\r\n"
                                L"Bad1=true\r\nYes1=16102\r\n",
                                kXp,
                                false,
                                {},
                                0,
                                {{L"Broken install.", kError}}},
                      CheckCase{"a needed value missing, No: refused",
                                L"[VizozaReg]\r\ncount=1\r\nReg1=Software\\Missing\r\nKey1="
                                L"V\r\nNo1=16101\r\n",
                                kXp,
                                false,
                                {kIdNo},
                                0,
                                {{L"Needs the runtime. Go on?", kQuestion}}},
                      CheckCase{"a needed value missing, Yes: install",
                                L"[VizozaReg]\r\ncount=1\r\nReg1=Software\\Missing\r\nKey1="
                                L"V\r\nNo1=16101\r\n",
                                kXp,
                                false,
                                {kIdYes},
                                1,
                                {{L"Needs the runtime. Go on?", kQuestion}}},
                      CheckCase{"a bad value missing without a text passes",
                                L"[VizozaReg]\r\ncount=1\r\nReg1=Software\\Missing\r\nKey1="
                                L"V\r\nBad1=TRUE\r\n",
                                kXp,
                                false,
                                {},
                                1,
                                {}},
                      CheckCase{
                          "an empty [Conflict] passes", L"[Conflict]\r\n", kXp, false, {}, 1, {}},
                      CheckCase{"a conflict by its uninstall entry, No: refused",
                                L"[Conflict]\r\n1=30,RivalAV,,x\r\n",
                                kXp,
                                false,
                                {kIdNo},
                                0,
                                {{L"Conflicts found. Go on?", kQuestion}}},
                      CheckCase{"a conflict by a key text, Yes: install",
                                L"[Conflict]\r\n1=31,,HKCU\\Software\\OldAV,\r\n",
                                kXp,
                                false,
                                {kIdYes},
                                1,
                                {{L"Conflicts found. Go on?", kQuestion}}},
                      CheckCase{"three fields or absent keys are no conflict",
                                L"[Conflict]\r\n1=30,RivalAV,\r\n2=31,Gone,"
                                L"HKLM\\Software\\Gone,\r\n",
                                kXp,
                                false,
                                {},
                                1,
                                {}}));

// One RegistryProbe scenario: the entries under [Probe], the queued answers and the expected code.
struct ProbeCase {
  const char* what;
  const wchar_t* section;
  std::vector<int> answers;
  // From the cases: 3 for no entries or a missing value, 2 when present, 1 after a No answer or a
  // bad missing value with a text, 0 for a bad present value without a text.
  int result;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.what; }

class RegistryProbeTest : public ProductChecksTest,
                          public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(RegistryProbeTest, GivesTheResult) {
  // The entries go under a [Probe] header, and the same name is passed to RegistryProbe.
  LoadProduct(std::wstring(kTexts) + L"[Probe]\r\n" + GetParam().section);
  machine_.message_box_answers.assign(GetParam().answers.begin(), GetParam().answers.end());
  EXPECT_EQ(RegistryProbe(product_, L"Probe"), GetParam().result);
}

// The third case shows that a later entry overrides an earlier result: a present value followed by
// a missing one ends at 3, not 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryProbeTest,
    ::testing::Values(ProbeCase{"no entries", L"", {}, 3},
                      ProbeCase{"present", kInstalledProbe, {}, 2},
                      ProbeCase{"present, a missing value after it resets to 3",
                                L"count=2\r\nReg1=Software\\Morvanta\r\nKey1=InstallPath\r\n"
                                L"Reg2=Software\\Morvanta\r\nKey2=Nothing\r\n",
                                {},
                                3},
                      ProbeCase{"a missing value asked and No",
                                L"count=1\r\nReg1=X\r\nKey1=Y\r\nNo1=16101\r\n",
                                {kIdNo},
                                1},
                      ProbeCase{"a bad missing value with a text",
                                L"count=1\r\nReg1=X\r\nKey1=Y\r\nBad1=TRUE\r\nNo1=16102\r\n",
                                {},
                                1},
                      ProbeCase{"a bad present value without a text",
                                L"count=1\r\nReg1=Software\\Morvanta\r\nKey1="
                                L"InstallPath\r\nBad1=TRUE\r\n",
                                {},
                                0}));

// Names come in file order (b before a), not key order. Line c has an empty text number but a
// present uninstall entry, so it adds an empty name. Line d adds nothing.
TEST_F(ProductChecksTest, ConflictsCollectTheirNamesInFileOrder) {
  LoadProduct(std::wstring(kTexts) +
              L"[Conflict]\r\nb=31,,HKEY_CURRENT_USER\\Software\\OldAV,\r\n"
              L"a=30,RivalAV,,\r\nc=,RivalAV,,\r\nd=30,,HKEY_DYN_DATA\\Software,\r\n");
  std::vector<std::wstring> names;
  EXPECT_TRUE(ConflictsPresent(product_, &names));
  // Three names for four lines: only d is left out.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Old AV", L"Rival AV", L""}));
}

// Roots are accepted as abbreviations or full names in any case. An unknown root or a path with no
// root gives false, as does a missing key.
TEST_F(ProductChecksTest, KeyTexts) {
  EXPECT_TRUE(KeyTextExists(L"HKLM\\Software\\Morvanta"));
  EXPECT_TRUE(KeyTextExists(L"hkey_local_machine\\software\\morvanta"));
  EXPECT_FALSE(KeyTextExists(L"HKLM\\Software\\Gone"));
  EXPECT_FALSE(KeyTextExists(L"HKXX\\Software\\Morvanta"));
  EXPECT_FALSE(KeyTextExists(L"Software\\Morvanta"));
}

// RecordCurrentSystem stores the mask as hex text in SupportOS. The cases show 0x400002 stored as
// "400000" and 0x20001 as "20001".
TEST_F(ProductChecksTest, RecordsTheCurrentSystem) {
  LoadProduct(L"[Main]\r\nSupportOS=1\r\n");
  ASSERT_TRUE(RecordCurrentSystem(&product_, 0x400002));
  // Reloading from disk proves the value was written to the setup file, not only kept in memory.
  ASSERT_EQ(product_.Load(testing::kProduct, testing::kWorkFolder), 0);
  EXPECT_EQ(product_.MainText(L"SupportOS"), L"400000");
  // With SupportOS=400000, mask 0x400002 passes and 0x200002 is refused. The empty callback is
  // never needed because no installed probe is present.
  EXPECT_EQ(CheckProduct(product_, 0x400002, {}), kCheckInstall);
  EXPECT_EQ(CheckProduct(product_, 0x200002, {}), kCheckRefused);
  ASSERT_TRUE(RecordCurrentSystem(&product_, 0x20001));
  EXPECT_EQ(product_.MainText(L"SupportOS"), L"20001");
}

// A system mask and the name OsName must give for it.
struct OsCase {
  uint32_t mask;
  const wchar_t* name;
};

class OsNameTest : public ::testing::TestWithParam<OsCase> {};

TEST_P(OsNameTest, NamesTheSystem) { EXPECT_EQ(OsName(GetParam().mask), GetParam().name); }

// Names carry a leading and a trailing space so they splice into texts such as 15201. 0x300000
// gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, OsNameTest,
    ::testing::Values(OsCase{0x20001, L" Windows ME/98/95 "}, OsCase{0x10000, L" Windows 95 "},
                      OsCase{0x80002, L" Windows NT 4.0 "}, OsCase{0x400002, L" Windows XP SP2 "},
                      OsCase{0x800002, L" Windows 2003 "}, OsCase{0x1000002, L" Windows Vista "},
                      OsCase{0x400, L" 64-bit Windows "},
                      OsCase{0x2000000, L" 64-bit Windows 2003 "}, OsCase{0x300000, L""}));

// ParseSupportOs reads at most the first 16 characters as hex, accepts a 0x prefix, keeps the low
// 32 bits, and gives 0 for empty text or any non-hex character.
TEST(SupportOsTest, ParsesFromTheRightEnd) {
  EXPECT_EQ(ParseSupportOs(L""), 0u);
  EXPECT_EQ(ParseSupportOs(L"1f00000"), 0x1F00000u);
  EXPECT_EQ(ParseSupportOs(L"0x10"), 0x10u);
  EXPECT_EQ(ParseSupportOs(L"12 "), 0u);
  // Sixteen digits parse to 0xFFFFFFFF00000001, and only the low 32 bits, 1, remain.
  EXPECT_EQ(ParseSupportOs(L"FFFFFFFF00000001"), 1u);  // beyond 32 bits dropped
  // Eighteen characters: the first 16 are all zeros, so the trailing "10" is never read.
  EXPECT_EQ(ParseSupportOs(L"000000000000000010"),
            0u);  // the first 16 characters only
}

}  // namespace
}  // namespace integration
