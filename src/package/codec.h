// The in-memory codec of packed files. Its stream is 0x1F 0x8B 0x08, one raw
// DEFLATE stream (RFC 1951), then the standard CRC-32 of the uncompressed
// data and its length modulo 2^32, each four bytes little-endian. Results
// are the kCodec* codes of package_results.h.
#ifndef PACKAGE_CODEC_H_
#define PACKAGE_CODEC_H_

#include <cstddef>
#include <cstdint>

namespace package {

inline constexpr size_t kStreamHeaderSize = 3;
inline constexpr size_t kStreamTrailerSize = 8;
inline constexpr size_t kCodecStagingSize = 16384;
// Deflate cannot expand data by more than this factor (a 258-byte match in
// two bits), so a stream claiming more output is damaged.
inline constexpr uint64_t kMaxInflateRatio = 1032;

// The most bytes a stream of `stream_length` bytes can possibly inflate to.
uint64_t MaxInflatedSize(size_t stream_length);

// Compresses `input` (n bytes) at level 6 into `output`, which holds
// *capacity bytes. Returns kCodecOk (8) with *capacity = the stream length;
// kCodecNoRoom (0) when the stream did not fit, *capacity then holding the
// length it needed (the part that fitted is written); kCodecCapacityTooSmall
// (-1) when *capacity is below n / 100; kCodecBadInput (-2) when the encoder
// fails.
[[nodiscard]] int Compress(size_t* capacity, const uint8_t* input, size_t n, uint8_t* output);

// Decompresses a stream of m bytes into `output`, which holds *capacity
// bytes. Returns kCodecOk (8) with *capacity = the bytes produced;
// kCodecCapacityTooSmall (-1) when *capacity is below m; kCodecNoRoom (0)
// when the trailer's length does not fit, *capacity then holding it;
// kCodecBadInput (-2) for a wrong start, a stream of 6 bytes or less, a
// trailer length the stream cannot produce, damaged deflate data, a CRC or
// length mismatch, or bytes after the trailer.
[[nodiscard]] int Decompress(size_t* capacity, const uint8_t* stream, size_t m, uint8_t* output);

}  // namespace package

#endif  // PACKAGE_CODEC_H_
