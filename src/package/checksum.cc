#include "package/checksum.h"

#include <zlib.h>

#include <algorithm>

#include "platform/files.h"

namespace package {

uint32_t Crc32Update(uint32_t previous, const void* data, size_t length) {
  if (data == nullptr) return 0;
  if (length == 0) return previous;
  // zlib's crc32 keeps the same convention: it complements the value it is
  // given before and after the table loop.
  return static_cast<uint32_t>(
      crc32_z(previous, static_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
}

namespace {

bool OpenForSum(const std::wstring& path, platform::File* file, uint64_t* size) {
  if (size != nullptr) *size = 0;
  if (file->Open(path, platform::kGenericRead, platform::kShareRead, platform::kOpenExisting) !=
      platform::kErrorSuccess) {
    return false;
  }
  uint64_t file_size = 0;
  // A size that cannot be read would give the sum of a wrong length.
  if (!file->Size(&file_size)) return false;
  if (size != nullptr) *size = file_size;
  return true;
}

}  // namespace

uint32_t FileChecksum(const std::wstring& path, uint64_t* size) {
  platform::File file;
  if (!OpenForSum(path, &file, size)) return 0;
  uint32_t value = kChecksumSeed;
  uint8_t block[kChecksumBlock];
  for (;;) {
    size_t done = 0;
    if (file.Read(block, sizeof(block), &done) != platform::kErrorSuccess || done == 0) break;
    value = Crc32Update(value, block, done);
  }
  return value;
}

uint32_t FileSampleChecksum(const std::wstring& path, uint64_t* size) {
  platform::File file;
  uint64_t file_size = 0;
  if (!OpenForSum(path, &file, &file_size)) {
    if (size != nullptr) *size = 0;
    return 0;
  }
  if (size != nullptr) *size = file_size;
  uint32_t value = kChecksumSeed;
  const uint64_t step = file_size / kChecksumSamples;
  uint64_t position = 0;
  uint8_t block[kChecksumBlock];
  size_t done = 0;
  for (int i = 0; i < kChecksumSamples; ++i) {
    if (file_size > kSampleWholeLimit && file.SeekTo(position) != platform::kErrorSuccess) {
      done = 0;
      break;
    }
    if (file.Read(block, sizeof(block), &done) != platform::kErrorSuccess) done = 0;
    value = Crc32Update(value, block, done);
    position += step;
    if (done < sizeof(block)) break;
  }
  // The last block read counts twice; stored checksums depend on it.
  return Crc32Update(value, block, done);
}

uint32_t BytesChecksum(const uint8_t* data, size_t size) {
  return size == 0 ? kChecksumSeed : Crc32Update(kChecksumSeed, data, size);
}

uint32_t BytesSampleChecksum(const uint8_t* data, size_t size) {
  // The reads FileSampleChecksum makes: sequential blocks for a small file,
  // else one block at each tenth; a read past the end gives no bytes.
  static const uint8_t kNoBytes = 0;
  uint32_t value = kChecksumSeed;
  const uint64_t step = size / kChecksumSamples;
  const uint8_t* block = &kNoBytes;
  size_t done = 0;
  for (int i = 0; i < kChecksumSamples; ++i) {
    const uint64_t at = size > kSampleWholeLimit ? step * i : kChecksumBlock * i;
    done = at < size ? static_cast<size_t>(std::min<uint64_t>(kChecksumBlock, size - at)) : 0;
    block = done != 0 ? data + at : &kNoBytes;
    value = Crc32Update(value, block, done);
    if (done < kChecksumBlock) break;
  }
  return Crc32Update(value, block, done);
}

}  // namespace package
