// The three messages the setup can show before any language table is
// loaded, in the system's default language.
#ifndef APP_START_MESSAGES_H_
#define APP_START_MESSAGES_H_

#include <cstdint>
#include <string>

namespace app {

enum class StartLanguage { English, Spanish, SimplifiedChinese, TraditionalChinese, Japanese };

// Chinese keeps its full id (0x0804 Simplified, 0x0404 Traditional, other
// Chinese ids English); primary 0x0A is Spanish, 0x11 Japanese; all else English.
StartLanguage StartLanguageFor(uint16_t language_id);

// Each reads the system default language (GetSystemDefaultLangID).
std::wstring NoAdminRightsMessage();
std::wstring PackageMissingMessage();
std::wstring DecompressingMessage();

}  // namespace app

#endif  // APP_START_MESSAGES_H_
