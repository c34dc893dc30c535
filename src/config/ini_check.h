// Integrity checks that guard package descriptions against truncation and
// tampering in transit: the end marker of a product description and the
// recorded byte size of a compose description, with the routine that stamps
// that size. Codes are those of config_results.h; every failure also writes
// its engine-log line.
#ifndef CONFIG_INI_CHECK_H_
#define CONFIG_INI_CHECK_H_

#include <string>

#include "config/ini_reader.h"

namespace config {

// The end marker a complete product description carries as [End] CheckString.
inline constexpr wchar_t kProductCheckString[] = L"MorvantaProductIniCheckStringEnd";

// Checks a product description whose [Version] IsCheckString is 1 for its
// [End] CheckString marker (compared without case; its position is not
// checked). Returns 0 when valid or when IsCheckString is not 1,
// kConfigNoCheckString (301) when the marker is missing or empty,
// kConfigWrongCheckString (302) when it is another text,
// kConfigProductIniUnreadable (304) when the file cannot be loaded.
[[nodiscard]] int CheckProductIni(const std::wstring& path);

// Compares a compose description's [Version] FileSize with the file's real
// byte size. Returns 0 when they agree or FileSize is 0 or missing,
// kConfigComposeSizeDiffers (303) when they differ,
// kConfigComposeIniUnreadable (305) when the file is missing or empty.
[[nodiscard]] int CheckComposeFileSize(const std::wstring& path);

// Stamps a loaded compose description's own byte size, as ten decimal
// digits, into its [Version] FileSize and saves it to document->path().
// A description without a FileSize value is left alone (true). The value is
// re-stamped until recorded and real size agree, which takes one more save
// only when the old value was not ten digits long. Returns false when a save
// fails.
[[nodiscard]] bool UpdateComposeFileSize(CIniReader* document);

}  // namespace config

#endif  // CONFIG_INI_CHECK_H_
