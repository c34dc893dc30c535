/*
 * Chooses the user-interface language from the settings hive or the user's default. It then
 * narrows the choice to an installed language group, so links and folders are titled in a language
 * the installed composes carry.
 */
#include "engine/ui_language.h"

#include <memory>
#include <string>
#include <vector>

#include "config/lists.h"
#include "config/os_mask.h"
#include "engine/local_install.h"
#include "hive/hive_access.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace engine {

namespace {

constexpr uint16_t kPrimarySpanish = 0x0A;

// The DWORD "Language" of the hive key "UI"; 0 when anything is missing.
uint16_t HiveLanguage() {
  hive::HiveAccess access;
  if (access.OpenKey(platform::kHkeyLocalMachine, L"UI", platform::kKeyRead) != 0) return 0;
  uint32_t language = 0;
  // Any failure yields 0, which sends GetUiLanguage to the system default.
  if (access.QueryLanguage(&language) != 0) return 0;
  return static_cast<uint16_t>(language);
}

uint16_t SystemUiLanguage() {
  uint16_t language = 0;
  if (!platform::GetUserDefaultUiLanguage(&language)) {
    language = platform::GetUserDefaultLanguage();
  }
  // Masking with 0x3FF keeps the primary language, so 0x0C0A and 0x040A both become 0x000A.
  if ((language & 0x3FF) == kPrimarySpanish) language = kPrimarySpanish;
  return language;
}

}  // namespace

uint16_t GetUiLanguage() {
  uint16_t language = HiveLanguage();
  if (language == 0) language = SystemUiLanguage();
  uint16_t picked = PickInstalledLanguage(language);
  if (picked != 0) return picked;
  // Without installed groups the hive's value stands, or the system default is asked again.
  return language != 0 ? language : SystemUiLanguage();
}

uint16_t PickInstalledLanguage(uint16_t language) {
  std::unique_ptr<ILocalInstall> local = OpenLocalInstall();
  std::vector<std::wstring> groups = config::SplitEngineList(local->GetLangGroup());
  if (groups.empty()) return 0;
  auto value_of = [](const std::wstring& group) {
    return static_cast<uint16_t>(
        config::HexToInt(group.size() > 4 ? group.substr(group.size() - 4) : group));
  };
  for (const std::wstring& group : groups) {
    if (value_of(group) == language) return language;
  }
  return value_of(groups.front());
}

}  // namespace engine
