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

// The scratch file of the index-th record of the file list:
// <root>Temp\Files\<index / 256>\<Compose>_<Name> (the unique name
// "<SubDir>_<Dest>_<Name>" where the entry needs one). The files of a large
// product are spread over folders of at most 256, as the cost of creating a
// file grows with its folder. Empty, with an engine-log line, for a name that
// would lead out of the folder.
std::wstring ScratchFilePath(const FileRecord& record, size_t index);
// <root>Temp\Files, the folder that holds every scratch folder.
std::wstring ScratchRoot();

// Lays the file of `record` into `path` with a single write of its final
// bytes, checked first exactly as VerifyExtractedFile checks a file: a packed
// entry (Packed 1) is unpacked in memory, and its size and checksum (as the
// description records them) must equal the description's Size and Crc.
// `stored` is the entry's data as the package stores it, or null when the
// entry is missing. On success the record's work_path is `path` and Packed
// is 0. Otherwise returns kCoreDamagedFile with VerifyExtractedFile's
// engine-log lines (a missing entry or an empty path counts as size 0) and
// writes nothing; a file that cannot be written is logged
// ("error,write scratch file failed,file=<path>") and is damage as well.
[[nodiscard]] int ExtractCheckedFile(FileRecord* record, const std::string* stored,
                                     const std::wstring& path);

}  // namespace engine

#endif  // ENGINE_EXTRACT_CHECK_H_
