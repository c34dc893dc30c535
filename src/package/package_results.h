// Result codes of the package subsystem: packed files and their codec, and
// the engine's data source over a package. 0 is success for file
// operations; the codec speaks its own codes. A value is never reused.
#ifndef PACKAGE_PACKAGE_RESULTS_H_
#define PACKAGE_PACKAGE_RESULTS_H_

namespace package {

// PackFile and UnpackFile.
inline constexpr int kPackOk = 0;
inline constexpr int kPackNullPath = 2;          // a path argument is null
inline constexpr int kPackNoMemory = 7;          // a work buffer cannot be allocated
inline constexpr int kPackCannotRead = 42;       // input cannot be read, or is empty
inline constexpr int kPackCannotWrite = 43;      // output cannot be written
inline constexpr int kPackCompressFailed = 44;   // compression failed
inline constexpr int kPackDecompressFailed = 45; // damaged stream, CRC or length mismatch
inline constexpr int kPackNotPacked = 46;        // wrong magic or wrong file length

// Compress and Decompress.
inline constexpr int kCodecOk = 8;            // the deflate method number
inline constexpr int kCodecNoRoom = 0;        // output did not fit; capacity holds the need
inline constexpr int kCodecCapacityTooSmall = -1;
inline constexpr int kCodecBadInput = -2;     // bad input or internal failure

// The engine's data source (CInstallDataObtain).
inline constexpr int kObtainOk = 0;
inline constexpr int kObtainNullArgument = 2;
inline constexpr int kObtainNoBox = 15;          // a container object cannot be created
inline constexpr int kObtainOpenFailed = 16;     // the package does not open
inline constexpr int kObtainNoPackage = 25;      // no package loaded
inline constexpr int kObtainNoProductIni = 26;   // the product description is not in the package
inline constexpr int kObtainNoComposeIni = 27;   // the compose description is not in the package
inline constexpr int kObtainNoFile = 41;         // the package file does not exist

}  // namespace package

#endif  // PACKAGE_PACKAGE_RESULTS_H_
