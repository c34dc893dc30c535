// The check that keeps a damaged package from touching an installed product:
// every file the extract phase takes out of the package is compared with its
// description (Size and Crc) before any installed file is replaced.
#ifndef ENGINE_EXTRACT_CHECK_H_
#define ENGINE_EXTRACT_CHECK_H_

#include <string>

#include "engine/file_record.h"

namespace engine {

// The checksum a description records for a file: FileChecksum with FileFlags
// 0x100, else FileSampleChecksum. `size` receives the file's size.
uint32_t DescribedChecksumOf(const config::FileEntry& entry, const std::wstring& path,
                             uint64_t* size);

// Checks the extracted copy of `record` (record->work_path). A packed copy
// (Packed 1) is unpacked first into "<work_path>.plain", which then becomes
// the record's work_path with Packed 0 (the packed copy is deleted), so the
// bytes checked are the bytes installed. Returns 0 when the plain file's
// size and checksum equal the description's Size and Crc. Otherwise returns
// kCoreDamagedFile and writes one engine-log line naming the file:
//   "error,damaged package file,file=<Name> compose=<Compose> unpack code=<n>"
//   "error,damaged package file,file=<Name> compose=<Compose> size=<n> crc=<X>
//    expected size=<n> crc=<X>" (one line)
// A missing extracted copy counts as damaged (size 0).
[[nodiscard]] int VerifyExtractedFile(FileRecord* record);

}  // namespace engine

#endif  // ENGINE_EXTRACT_CHECK_H_
