/*
 * Tests the two integrity checks on description files and the stamping that writes a recorded
 * size. One check is the check string that marks a product description as complete; the other is
 * the byte size a component description records of itself. Files go onto the simulated machine as
 * UTF-16 text. The checks return a code from config_results and write failures to the engine log,
 * whose text is compared whole after the shared time stamp. The log is reset around each test and
 * each case so entries do not carry over.
 */
#include "config/ini_check.h"

#include <gtest/gtest.h>

#include <string>

#include "base/engine_log.h"
#include "config/config_results.h"
#include "ini_test_util.h"
#include "platform/posix/sim_machine.h"

namespace config {
namespace {

using testing::EngineLogText;
using testing::Utf16File;

class IniCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { base::ResetEngineLogForTesting(); }
  void TearDown() override { base::ResetEngineLogForTesting(); }
  std::string Log() const { return EngineLogText(machine_); }
  platform::sim::Machine machine_;
};

struct ProductCase {
  const char* what;
  std::wstring text;
  int code;
  const char* log;  // expected engine-log content after the time stamps
};

// A product file is subject to the check only when IsCheckString is exactly 1. Its [End] section
// must then hold the marker, matched regardless of case, and that section need not be the last
// one.
TEST_F(IniCheckTest, ProductCheckString) {
  const ProductCase cases[] = {
      {"not subject: IsCheckString missing, no [End]", L"[Version]\nCurrentVer=3\n", 0, ""},
      {"not subject: IsCheckString 0", L"[Version]\nIsCheckString=0\n", 0, ""},
      {"not subject: IsCheckString 2", L"[Version]\nIsCheckString=2\n", 0, ""},
      {"marker present", L"[Version]\nIsCheckString=1\n[End]\nCheckString=MorvantaProductIniCheckStringEnd\n",
       0, ""},
      {"marker in another case, not last",
       L"[Version]\nIsCheckString=1\n[End]\nCheckString=morvantaPRODUCTinicheckstringend\n[X]\n",
       0, ""},
      {"no [End]", L"[Version]\nIsCheckString=1\n", kConfigNoCheckString,
       " error , Product ini no checkstring label,product ini =C:\\p\\zr.ini \r\n"},
      {"empty marker", L"[Version]\nIsCheckString=1\n[End]\nCheckString=\n",
       kConfigNoCheckString,
       " error , Product ini no checkstring label,product ini =C:\\p\\zr.ini \r\n"},
      {"wrong marker (cut short)",
       L"[Version]\nIsCheckString=1\n[End]\nCheckString=MorvantaProductIniCheck\n",
       kConfigWrongCheckString,
       " error , Product ini checkstring is not right,product ini  =C:\\p\\zr.ini \r\n"
       "2008-03-07 09:05:12 error , Product ini checkstring is not right,check string "
       "=MorvantaProductIniCheck \r\n"},
  };
  for (const ProductCase& c : cases) {
    base::ResetEngineLogForTesting();
    machine_.PutFile(L"C:\\windows\\ZRLog\\setup.exe.log", "");
    machine_.PutFile(L"C:\\p\\zr.ini", Utf16File(c.text));
    EXPECT_EQ(CheckProductIni(L"C:\\p\\zr.ini"), c.code) << c.what;
    // Expected lines begin with the stamp the simulated clock gives; an empty log field means no
    // line at all.
    std::string expected = c.log[0] == '\0' ? "" : std::string("2008-03-07 09:05:12") + c.log;
    EXPECT_EQ(Log(), expected) << c.what;
  }
  // Missing and empty files both count as unreadable, a code separate from the check-string ones.
  EXPECT_EQ(CheckProductIni(L"C:\\p\\missing.ini"), kConfigProductIniUnreadable);
  machine_.PutFile(L"C:\\p\\empty.ini", "");
  EXPECT_EQ(CheckProductIni(L"C:\\p\\empty.ini"), kConfigProductIniUnreadable);
}

TEST_F(IniCheckTest, ComposeFileSize) {
  const std::wstring path = L"C:\\c\\Kernel.ini";
  // Finds the text whose own byte size is written in it.
  auto sized = [](const std::wstring& before, const std::wstring& after) {
    std::wstring text = before + L"FileSize=0000000000" + after;
    size_t size = Utf16File(text).size();
    wchar_t digits[11];
    // Ten zero-padded digits, the same width as the placeholder, so substituting them keeps the
    // byte size and the recorded number is exact.
    swprintf(digits, 11, L"%010zu", size);
    return before + L"FileSize=" + digits + after;
  };
  machine_.PutFile(path, Utf16File(sized(L"[Version]\nCurVersion=2\n", L"\n[HaveSection]\n")));
  EXPECT_EQ(CheckComposeFileSize(path), 0);

  machine_.PutFile(path, Utf16File(L"[Version]\nFileSize=0000000000\n"));
  EXPECT_EQ(CheckComposeFileSize(path), 0);  // 0 means not recorded
  machine_.PutFile(path, Utf16File(L"[Version]\nCurVersion=2\n"));
  // No FileSize key at all also passes and logs nothing.
  EXPECT_EQ(CheckComposeFileSize(path), 0);
  EXPECT_EQ(Log(), "");

  machine_.PutFile(path, Utf16File(L"[Version]\nFileSize=0000000100\n"));
  EXPECT_EQ(CheckComposeFileSize(path), kConfigComposeSizeDiffers);
  // The real size of 62 is the 2-byte mark plus 30 UTF-16 characters of 2 bytes each.
  EXPECT_EQ(Log(), "2008-03-07 09:05:12    error ,CheckCompose file real size =62 not equal "
                   "config size =100  inifile=C:\\c\\Kernel.ini \n \r\n");

  EXPECT_EQ(CheckComposeFileSize(L"C:\\c\\missing.ini"), kConfigComposeIniUnreadable);
  machine_.PutFile(L"C:\\c\\empty.ini", "");
  EXPECT_EQ(CheckComposeFileSize(L"C:\\c\\empty.ini"), kConfigComposeIniUnreadable);
}

// UpdateComposeFileSize writes the document's own saved size into FileSize as ten digits and
// saves. The stamped number must match the file's bytes, and the check must then pass.
TEST_F(IniCheckTest, StampingMakesRecordedAndRealSizeAgree) {
  const std::wstring path = L"C:\\c\\AntiVirus.ini";
  // A ten-digit placeholder, a ten-digit stale value, and a value of another
  // length (which needs one more round to settle).
  for (const wchar_t* old_value : {L"0000000000", L"0000011740", L"1"}) {
    machine_.PutFile(path, Utf16File(std::wstring(L"; built\n[Version]\nPath=AntiVirus\nFileSize=") +
                                     old_value + L"\n[HaveSection]\nAntiVirus=Files\n"));
    CIniReader document;
    ASSERT_TRUE(document.LoadFile(path));
    ASSERT_TRUE(UpdateComposeFileSize(&document)) << old_value;
    const std::string saved = machine_.FileText(path);
    // Whatever the old width, the stamped value is padded to ten digits.
    EXPECT_EQ(document.GetValue(L"Version", L"FileSize").size(), 10u);
    // The recorded number equals the saved byte count, which can only hold if the number's width
    // is settled before the size is measured.
    EXPECT_EQ(document.GetVersionValue(L"FileSize"), static_cast<int>(saved.size())) << old_value;
    EXPECT_EQ(saved, document.Serialize());
    EXPECT_EQ(CheckComposeFileSize(path), 0) << old_value;
  }
}

// A FileSize key with an empty value is left alone: stamping reports success without saving, so
// the file's bytes are unchanged.
TEST_F(IniCheckTest, StampingLeavesDescriptionsWithoutTheKeyAlone) {
  const std::wstring path = L"C:\\c\\Plain.ini";
  const std::string original = Utf16File(L"; kept\n[Version]\nFileSize=\n");
  machine_.PutFile(path, original);
  CIniReader document;
  ASSERT_TRUE(document.LoadFile(path));
  EXPECT_TRUE(UpdateComposeFileSize(&document));
  EXPECT_EQ(machine_.FileText(path), original);  // not even rewritten
}

TEST_F(IniCheckTest, StampingReportsAFailedSave) {
  const std::wstring path = L"C:\\c\\Locked.ini";
  machine_.PutFile(path, Utf16File(L"[Version]\nFileSize=0000000000\n"));
  CIniReader document;
  ASSERT_TRUE(document.LoadFile(path));
  // The lock is entered with the path in lower case and still blocks the save to the document's
  // mixed-case path, so stamping must report false.
  machine_.locked_files.insert(L"c:\\c\\locked.ini");
  EXPECT_FALSE(UpdateComposeFileSize(&document));
  // A null document also yields false.
  EXPECT_FALSE(UpdateComposeFileSize(nullptr));
}

}  // namespace
}  // namespace config
