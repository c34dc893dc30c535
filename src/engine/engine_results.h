// Result codes of the update core's operations (Install, UnInstallProducts,
// UnInstallCompose). 0 is success. Codes of the layers below pass through
// unchanged and keep their own names:
//   - description loaders: 20, 21, 23 (config/config_results.h);
//   - the data source: 15, 16, 25, 26, 27, 41 and the integrity checks
//     301 to 305 (package/package_results.h, config/config_results.h);
//   - file replacement: 106, 110 and the unpack codes 42 to 46
//     (engine/replace_files.h, package/package_results.h);
//   - PrepareAndStop without a file list: 40 (engine/registration.h).
// A value is never reused for another meaning.
#ifndef ENGINE_ENGINE_RESULTS_H_
#define ENGINE_ENGINE_RESULTS_H_

namespace engine {

inline constexpr int kCoreOk = 0;
inline constexpr int kCoreCancelled = 1;           // the view asked to stop
inline constexpr int kCoreMissingArgument = 2;     // a required argument is null (or empty)
inline constexpr int kCoreNoDataSource = 10;       // no package when obtaining product descriptions
inline constexpr int kCoreEmptyProductList = 17;   // an install was given no product
inline constexpr int kCoreDamagedFile = 120;       // an extracted file does not match its
                                                   // description (Size, Crc) or cannot be unpacked
inline constexpr int kCoreNotRecorded = 130;  // the files were changed, but install.ini could
                                             // not record the change of a product or compose
inline constexpr int kCoreEmptyUninstallList = 352;  // an uninstall was given no product

}  // namespace engine

#endif  // ENGINE_ENGINE_RESULTS_H_
