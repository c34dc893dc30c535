/*
 * Checks files taken from a package against their description before they replace installed ones.
 * ExtractCheckedFile checks stored bytes in memory and writes them to a scratch path from
 * ScratchFilePath; VerifyExtractedFile checks a file already on disk, unpacking it first. Both
 * unpack a packed record once, then set packed to 0 and point work_path at the plain file. Both
 * log and return kCoreDamagedFile when Size or the checksum differs.
 */
#include "engine/extract_check.h"

#include "base/engine_log.h"
#include "base/format.h"
#include "engine/engine_results.h"
#include "engine/paths.h"
#include "package/checksum.h"
#include "package/file_support.h"
#include "package/package_results.h"
#include "package/packed_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace engine {

namespace {

// Scratch files are spread over numbered subfolders of this many each: index 600 lands in folder 2
// (600 / 256).
constexpr size_t kFilesPerScratchFolder = 256;

void LogDamage(const FileRecord& record, uint64_t size, uint32_t crc) {
  base::EngineLogF(
      L"error,damaged package file,file=%ls compose=%ls size=%llu crc=%08X expected size=%d "
      L"crc=%08X",
      record.name.c_str(), record.compose.c_str(), static_cast<unsigned long long>(size), crc,
      record.size, record.crc);
}

void LogUnpackDamage(const FileRecord& record, int code) {
  base::EngineLogF(L"error,damaged package file,file=%ls compose=%ls unpack code=%d",
                   record.name.c_str(), record.compose.c_str(), code);
}

bool MatchesDescription(const FileRecord& record, uint64_t size, uint32_t crc) {
  // The described Size is read as an unsigned 32-bit value before widening, so both sides compare
  // as non-negative numbers.
  return size == static_cast<uint64_t>(static_cast<uint32_t>(record.size)) && crc == record.crc;
}

}  // namespace

uint32_t DescribedChecksumOf(const config::FileEntry& entry, const std::wstring& path,
                             uint64_t* size) {
  // The file flag picks a whole-file or a sampled checksum, the same choice ExtractCheckedFile
  // makes for bytes.
  return (entry.file_flags & config::kFileFlagWholeChecksum) != 0
             ? package::FileChecksum(path, size)
             : package::FileSampleChecksum(path, size);
}

int VerifyExtractedFile(FileRecord* record) {
  if (record->packed == 1) {
    const std::wstring plain = record->work_path + L".plain";
    // An empty work_path is reported as kPackCannotRead without touching the disk.
    const int unpacked = record->work_path.empty() ? package::kPackCannotRead
                                                    : package::UnpackFile(record->work_path, plain);
    if (unpacked != package::kPackOk) {
      package::RemoveLeftover(plain);
      LogUnpackDamage(*record, unpacked);
      return kCoreDamagedFile;
    }
    package::RemoveLeftover(record->work_path);
    record->work_path = plain;
    record->packed = 0;
  }
  uint64_t size = 0;
  // An empty path gives size 0 and crc 0, and exists below is false, so it is reported as damage.
  const uint32_t crc = record->work_path.empty()
                           ? 0
                           : DescribedChecksumOf(*record, record->work_path, &size);
  const bool exists = !record->work_path.empty() && platform::PathExists(record->work_path);
  if (exists && MatchesDescription(*record, size, crc)) return kCoreOk;
  LogDamage(*record, size, crc);
  return kCoreDamagedFile;
}

std::wstring ScratchRoot() { return GetInstallPath(L"Temp\\Files"); }

std::wstring ScratchFilePath(const FileRecord& record, size_t index) {
  const std::wstring name =
      record.unique_name
          ? base::FormatW(L"%ls_%ls_%ls_%ls", record.compose.c_str(), record.sub_dir.c_str(),
                          record.dest.c_str(), record.name.c_str())
          : record.compose + L"_" + record.name;
  // A unique name carries the destination's folders ("$SYSTEM32\drivers\"),
  // which become folders below the scratch folder; nothing may lead out of it.
  if (!package::IsSafeRelativePath(name)) {
    base::EngineLogAW(L"error, compose file name refused: " + name);
    // The empty result makes ExtractCheckedFile report the file as damaged.
    return std::wstring();
  }
  return base::FormatW(L"%ls\\%u\\%ls", ScratchRoot().c_str(),
                       static_cast<unsigned>(index / kFilesPerScratchFolder), name.c_str());
}

int ExtractCheckedFile(FileRecord* record, const std::string* stored, const std::wstring& path) {
  // A missing stored copy or a refused scratch path is logged with size 0 and crc 0.
  if (stored == nullptr || path.empty()) {
    LogDamage(*record, 0, 0);
    return kCoreDamagedFile;
  }
  const std::string* plain = stored;
  std::string unpacked;
  if (record->packed == 1) {
    const int code = package::UnpackBytes(reinterpret_cast<const uint8_t*>(stored->data()),
                                          stored->size(), &unpacked);
    if (code != package::kPackOk) {
      LogUnpackDamage(*record, code);
      return kCoreDamagedFile;
    }
    plain = &unpacked;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(plain->data());
  const uint32_t crc = (record->file_flags & config::kFileFlagWholeChecksum) != 0
                           ? package::BytesChecksum(bytes, plain->size())
                           : package::BytesSampleChecksum(bytes, plain->size());
  // Checked before writing, so damaged bytes never reach the scratch folder.
  if (!MatchesDescription(*record, plain->size(), crc)) {
    LogDamage(*record, plain->size(), crc);
    return kCoreDamagedFile;
  }
  (void)package::CreateParentFolders(path);  // a folder that is missing fails the write below
  if (!package::WriteWholeFile(path, bytes, plain->size())) {
    base::EngineLogAW(L"error,write scratch file failed,file=" + path);
    package::RemoveLeftover(path);  // what a failed write left behind
    return kCoreDamagedFile;
  }
  // The record points at the scratch copy only after the write succeeds.
  record->work_path = path;
  record->packed = 0;
  return kCoreOk;
}

}  // namespace engine
