// Result codes of the INI integrity checks and the description loaders.
// 0 is success. The values are part of the engine's results (the package
// reader and the update core pass them on), so a value is never reused.
#ifndef CONFIG_CONFIG_RESULTS_H_
#define CONFIG_CONFIG_RESULTS_H_

namespace config {

inline constexpr int kConfigOk = 0;

// Description loaders.
inline constexpr int kConfigMissingArgument = 2;         // no path, name or record
inline constexpr int kConfigOutOfMemory = 8;             // a compose record cannot be created
inline constexpr int kConfigCannotLoad = 18;             // a description cannot be loaded
inline constexpr int kConfigNoHaveSection = 20;          // compose without [HaveSection]
inline constexpr int kConfigEmptyHaveSection = 21;       // [HaveSection] without keys
inline constexpr int kConfigBadFileSection = 23;         // missing section, bad line, duplicate file
inline constexpr int kConfigNoComposeList = 300;         // no [HaveCompose] all and no list given

// Integrity checks.
inline constexpr int kConfigNoCheckString = 301;         // product description without its end marker
inline constexpr int kConfigWrongCheckString = 302;      // end marker present but not the fixed text
inline constexpr int kConfigComposeSizeDiffers = 303;    // recorded FileSize is not the real size
inline constexpr int kConfigProductIniUnreadable = 304;  // product description cannot be loaded
inline constexpr int kConfigComposeIniUnreadable = 305;  // compose description missing or empty

}  // namespace config

#endif  // CONFIG_CONFIG_RESULTS_H_
