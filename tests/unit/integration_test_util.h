// A simulated machine arranged for the product setup object and its actions:
// the engine's machine (InstallPath C:\Program Files\Morvanta\, the stand-in
// hive library) with a fresh setup log, and helpers that write a product's
// description and setup file and load them.
#ifndef TESTS_UNIT_INTEGRATION_TEST_UTIL_H_
#define TESTS_UNIT_INTEGRATION_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>

#include "base/setup_log.h"
#include "engine_test_util.h"
#include "integration/product_setup.h"

namespace integration::testing {

inline constexpr wchar_t kWorkFolder[] = L"C:\\windows\\temp\\MORVANTA\\";
inline constexpr wchar_t kProduct[] = L"zr2008_mul";

// A product description like the sample product's.
inline constexpr wchar_t kDescription[] =
    L"[HaveCompose]\r\n"
    L"all=Kernel,Skinlet,AntiVirus,Scanner,Monitor,Lang,Lang0409,Lang0804\r\n"
    L"default=Kernel,Scanner,Monitor,Lang0409\r\n"
    L"small=Kernel,Scanner,Lang0409\r\n"
    L"[Kernel]\r\nType=1\r\nBase=1\r\n"
    L"[Skinlet]\r\nType=1\r\nBase=1\r\nHide=1\r\n"
    L"[AntiVirus]\r\nType=2\r\n"
    L"[Scanner]\r\nType=1\r\nParent=AntiVirus\r\n"
    L"[Monitor]\r\nType=1\r\nParent=AntiVirus\r\n"
    L"[Lang]\r\nType=2\r\nLangGroup=1\r\n"
    L"[Lang0409]\r\nType=1\r\nParent=Lang\r\nLangGroup=1\r\n"
    L"[Lang0804]\r\nType=1\r\nParent=Lang\r\nLangGroup=1\r\n"
    L"[ShortcutTitle]\r\nmain0409=Morvanta Antivirus\r\n";

class IntegrationTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    base::ResetSetupLogPathForTesting();
  }
  void TearDown() override {
    base::ResetSetupLogPathForTesting();
    EngineTest::TearDown();
  }

  // Writes "<folder><name>.ini" and "<folder>Setup_<name>.ini".
  void PutProduct(const std::wstring& setup_text, const std::wstring& description = kDescription,
                  const std::wstring& folder = kWorkFolder, const std::wstring& name = kProduct) {
    machine_.PutFile(folder + name + L".ini", engine::testing::IniFile(description));
    machine_.PutFile(folder + L"Setup_" + name + L".ini", engine::testing::IniFile(setup_text));
  }

  // Writes and loads the product from the work folder.
  void LoadProduct(const std::wstring& setup_text, const std::wstring& description = kDescription) {
    PutProduct(setup_text, description);
    ASSERT_EQ(product_.Load(kProduct, kWorkFolder), 0);
  }

  // An installed compose description with [Version] Path, so that the
  // compose has an install folder.
  void InstallCompose(const std::wstring& compose, const std::wstring& path) {
    machine_.PutFile(
        std::wstring(engine::testing::kRoot) + L"Install\\Compose\\" + compose + L".ini",
        engine::testing::IniFile(L"[Version]\r\nPath=" + path + L"\r\n"));
  }

  std::string SetupLogText() const { return machine_.FileText(base::SetupLogPath()); }

  ProductSetup product_;
};

}  // namespace integration::testing

#endif  // TESTS_UNIT_INTEGRATION_TEST_UTIL_H_
