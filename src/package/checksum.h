// The checksums of this system: the chained CRC-32 routine, the whole-file
// checksum and the cheap sampled checksum that compose descriptions and
// packed-file headers store.
#ifndef PACKAGE_CHECKSUM_H_
#define PACKAGE_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace package {

inline constexpr uint32_t kChecksumSeed = 0xFFFFFFFF;
inline constexpr size_t kChecksumBlock = 512;
inline constexpr int kChecksumSamples = 10;
// Files up to this size are summed whole by FileSampleChecksum.
inline constexpr uint64_t kSampleWholeLimit = 5120;

// Reflected CRC-32 (polynomial 0xEDB88320) continuing from `previous`: the
// register starts as ~previous and the complement of the register is
// returned, so chained calls over consecutive pieces equal one call over the
// whole. Crc32Update(0, ...) is the standard CRC-32. A null `data` gives 0;
// a zero length gives `previous`.
uint32_t Crc32Update(uint32_t previous, const void* data, size_t length);

// Crc32Update from kChecksumSeed over the whole file in 512-byte blocks;
// 0xFFFFFFFF for an empty file. 0 when the file cannot be opened (shared
// read). `size` (optional) receives the file's size, 0 on failure.
uint32_t FileChecksum(const std::wstring& path, uint64_t* size = nullptr);

// Crc32Update from kChecksumSeed over up to ten 512-byte samples: the whole
// file when it has at most 5120 bytes, else the blocks at multiples of a
// tenth of its size; the last block read is summed a second time. 0 when
// the file cannot be opened. `size` (optional) receives the file's size.
uint32_t FileSampleChecksum(const std::wstring& path, uint64_t* size = nullptr);

// FileChecksum and FileSampleChecksum of a file holding exactly these bytes,
// for bytes that are still in memory (a file checked before it is written).
uint32_t BytesChecksum(const uint8_t* data, size_t size);
uint32_t BytesSampleChecksum(const uint8_t* data, size_t size);

}  // namespace package

#endif  // PACKAGE_CHECKSUM_H_
