// Packed files (".yip"): a 32-byte header and a codec stream (codec.h).
//
//   offset size field
//   0      4    PackMagic "PtkP"
//   4      4    reserved, 0
//   8      4    PackedSize: stream length; the file is 32 + PackedSize bytes
//   12     4    PackedCrc: Crc32Update(0xFFFFFFFF, stream, PackedSize)
//   16     4    PlainSize: length of the unpacked file
//   20     4    PlainChecksum: FileSampleChecksum of the unpacked file
//   24     8    reserved, 0
//
// All integers little-endian. PackedCrc and PlainChecksum are written for
// other tools; unpacking relies on the stream's own trailer.
#ifndef PACKAGE_PACKED_FILE_H_
#define PACKAGE_PACKED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace package {

inline constexpr size_t kPackedHeaderSize = 32;
inline constexpr uint8_t kPackMagic[4] = {'P', 't', 'k', 'P'};

struct PackedHeader {
  uint32_t packed_size = 0;
  uint32_t packed_crc = 0;
  uint32_t plain_size = 0;
  uint32_t plain_checksum = 0;
};

// Writes the 32 header bytes.
void WritePackedHeader(const PackedHeader& header, uint8_t* out);
// Reads a header from `size` bytes; false when fewer than 32 bytes or the
// magic is wrong.
[[nodiscard]] bool ReadPackedHeader(const uint8_t* data, size_t size, PackedHeader* header);

// Packs `source` into a new packed file. Returns kPackOk (0);
// kPackNullPath (2) for an empty path; kPackCannotRead (42) when the source
// cannot be read or is empty; kPackNoMemory (7); kPackCompressFailed (44)
// when the stream does not fit in twice the source's length (tiny files) or
// the encoder fails; kPackCannotWrite (43).
[[nodiscard]] int PackFile(const std::wstring& source, const std::wstring& packed);

// Unpacks a packed file. Returns kPackOk (0); kPackCannotRead (42) when it
// cannot be read or is empty; kPackNotPacked (46) for a wrong magic or a
// length other than 32 + PackedSize; kPackNoMemory (7);
// kPackDecompressFailed (45) for a damaged stream, CRC or length mismatch;
// kPackCannotWrite (43) when the output cannot be written (its folder must
// exist).
[[nodiscard]] int UnpackFile(const std::wstring& packed, const std::wstring& output);

// The bytes-to-bytes core of UnpackFile, for callers holding the file in
// memory: the same codes, without 42 and 43.
[[nodiscard]] int UnpackBytes(const uint8_t* data, size_t size, std::string* plain);

}  // namespace package

#endif  // PACKAGE_PACKED_FILE_H_
