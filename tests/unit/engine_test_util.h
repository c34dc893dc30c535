// A simulated machine arranged for the engine: the product's InstallPath, the
// stand-in hive library, and the engine's process-wide caches forgotten.
#ifndef TESTS_UNIT_ENGINE_TEST_UTIL_H_
#define TESTS_UNIT_ENGINE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>

#include "base/engine_log.h"
#include "config/utf16.h"
#include "engine/paths.h"
#include "hive/hive_access.h"
#include "hive/sim_hive_library.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace engine::testing {

inline constexpr wchar_t kRoot[] = L"C:\\Program Files\\Morvanta\\";

// Writes InstallPath under HKEY_LOCAL_MACHINE\Software\Morvanta.
inline void SetInstallPathValue(const std::wstring& value) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyAllAccess),
            0u);
  ASSERT_EQ(key.SetString(L"InstallPath", value), 0u);
}

// Creates every missing level of a folder ("C:\a\b\").
inline void MakeFolders(const std::wstring& folder) {
  for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos;
       at = folder.find(L'\\', at + 1)) {
    if (!platform::IsFolder(folder.substr(0, at))) {
      ASSERT_EQ(platform::MakeFolder(folder.substr(0, at)), 0u);
    }
  }
}

// The UTF-16LE bytes of an INI text with its byte-order mark.
inline std::string IniFile(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  config::AppendUtf16Le(text, &bytes);
  return bytes;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetInstallRootForTesting();
    base::ResetEngineLogForTesting();
    hive::ResetSettingsLibraryForTesting();
    hive::AddSimHiveLibrary(&machine_);
    SetInstallPathValue(kRoot);
  }
  void TearDown() override {
    engine::ResetInstallRootForTesting();
    base::ResetEngineLogForTesting();
    hive::ResetSettingsLibraryForTesting();
  }

  // What the engine log holds so far.
  std::string EngineLogText() const {
    return machine_.FileText(platform::AnsiToWide(base::EngineLogFilePath()));
  }

  platform::sim::Machine machine_;
};

}  // namespace engine::testing

#endif  // TESTS_UNIT_ENGINE_TEST_UTIL_H_
