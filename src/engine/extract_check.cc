#include "engine/extract_check.h"

#include "base/engine_log.h"
#include "engine/engine_results.h"
#include "package/checksum.h"
#include "package/package_results.h"
#include "package/packed_file.h"
#include "platform/files.h"

namespace engine {

uint32_t DescribedChecksumOf(const config::FileEntry& entry, const std::wstring& path,
                             uint64_t* size) {
  return (entry.file_flags & config::kFileFlagWholeChecksum) != 0
             ? package::FileChecksum(path, size)
             : package::FileSampleChecksum(path, size);
}

int VerifyExtractedFile(FileRecord* record) {
  if (record->packed == 1) {
    const std::wstring plain = record->work_path + L".plain";
    const int unpacked = record->work_path.empty() ? package::kPackCannotRead
                                                    : package::UnpackFile(record->work_path, plain);
    if (unpacked != package::kPackOk) {
      (void)platform::RemoveFile(plain);
      base::EngineLogF(L"error,damaged package file,file=%ls compose=%ls unpack code=%d",
                       record->name.c_str(), record->compose.c_str(), unpacked);
      return kCoreDamagedFile;
    }
    (void)platform::RemoveFile(record->work_path);
    record->work_path = plain;
    record->packed = 0;
  }
  uint64_t size = 0;
  const uint32_t crc = record->work_path.empty()
                           ? 0
                           : DescribedChecksumOf(*record, record->work_path, &size);
  const bool exists = !record->work_path.empty() && platform::PathExists(record->work_path);
  if (exists && size == static_cast<uint64_t>(static_cast<uint32_t>(record->size)) &&
      crc == record->crc) {
    return kCoreOk;
  }
  base::EngineLogF(
      L"error,damaged package file,file=%ls compose=%ls size=%llu crc=%08X expected size=%d "
      L"crc=%08X",
      record->name.c_str(), record->compose.c_str(), static_cast<unsigned long long>(size), crc,
      record->size, record->crc);
  return kCoreDamagedFile;
}

}  // namespace engine
