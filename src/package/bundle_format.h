// The setup bundle, shared by its reader and its writer: the files of the
// bundle back to back (file 0 is the setup program), then a table of
// records, the record count and an end marker.
//
//   position                 size    content
//   0                        sum     file data in table order, no gaps
//   30 (inside file 0)       8       BundleLength: u64 length of the bundle
//   end - 18 - 2136*n        2136*n  the records
//   end - 18                 4       n
//   end - 14                 14      "bIGpACK" as seven UTF-16LE characters
//
// `end` is BundleLength, or the physical end of the file when it is 0, so a
// certificate table appended after the bundle does not hide it.
//
// Record, 2136 bytes:
//   0    4     StartMark: 1 + offset of the file's data
//   4    4     FileSize: size declared when the bundle was written
//   8    4     StoredSize: bytes actually stored
//   12   520   FileName: UTF-16LE, at most 259 characters, no folder
//   532  4     ChunkCount: at most 200
//   536  1600  200 slots of (u32 stored, u32 requested); unused slots zero
//
// All integers little-endian.
#ifndef PACKAGE_BUNDLE_FORMAT_H_
#define PACKAGE_BUNDLE_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace package {

inline constexpr uint64_t kBundleLengthOffset = 30;
inline constexpr size_t kBundleRecordSize = 2136;
inline constexpr size_t kBundleMarkerSize = 14;
inline constexpr size_t kBundleTrailerSize = 18;  // count and marker
inline constexpr uint8_t kBundleMarker[kBundleMarkerSize] = {'b', 0, 'I', 0, 'G', 0, 'p', 0,
                                                             'A', 0, 'C', 0, 'K', 0};
inline constexpr size_t kBundleChunkSize = 524288;
inline constexpr size_t kBundleMaxChunks = 200;
inline constexpr uint64_t kBundleMaxFileSize =
    static_cast<uint64_t>(kBundleChunkSize) * kBundleMaxChunks;
inline constexpr size_t kBundleNameOffset = 12;
inline constexpr size_t kBundleNameBytes = 520;
inline constexpr size_t kBundleChunkCountOffset = 532;
inline constexpr size_t kBundleChunksOffset = 536;
// File 0 must reach past the BundleLength field.
inline constexpr uint64_t kBundleMinFirstFile = kBundleLengthOffset + 8;

struct BundleChunk {
  uint32_t stored = 0;
  uint32_t requested = 0;
};

struct BundleRecord {
  uint32_t start_mark = 0;
  uint32_t file_size = 0;
  uint32_t stored_size = 0;
  std::wstring file_name;
  uint32_t chunk_count = 0;
  std::array<BundleChunk, kBundleMaxChunks> chunks{};

  // The bytes the reader takes for this file: the sum of the stored counts.
  uint64_t StoredBytes() const;
};

// Writes the 2136 record bytes; false when the name is too long or the
// chunk count exceeds 200.
[[nodiscard]] bool WriteBundleRecord(const BundleRecord& record, uint8_t* out);
// Reads a record from 2136 bytes. False, with `why`, when the chunk count
// exceeds 200, a chunk claims more than 512 KiB, or the name is not a bare
// file name (empty, "..", a folder or drive in it).
[[nodiscard]] bool ReadBundleRecord(const uint8_t* data, BundleRecord* record, std::string* why);

// Where the table starts in a bundle ending at `end` with `count` records;
// false when the table and trailer do not fit in `end` bytes.
[[nodiscard]] bool BundleTableOffset(uint64_t end, uint32_t count, uint64_t* table_offset);

// A whole bundle in memory: its records, checked so that every record's
// data lies before the table. False, with `why`, for a missing marker,
// a BundleLength beyond the data, a count or record that does not fit, or
// a bad record.
[[nodiscard]] bool ParseBundle(const uint8_t* data, size_t size,
                               std::vector<BundleRecord>* records, std::string* why);

}  // namespace package

#endif  // PACKAGE_BUNDLE_FORMAT_H_
