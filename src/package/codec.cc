/*
 * Compresses and decompresses the packed-file stream with zlib's raw deflate, writing the
 * three-byte start and the CRC/length trailer itself. Compress gives deflate at most 1 GiB of
 * input at a time and stages its output in 16 KiB blocks. Each block goes to a CountingSink, which
 * writes what fits and keeps counting, so a caller with too small a buffer still learns the length
 * it needs. Decompress checks the start and the trailer length, then inflates straight into the
 * caller's buffer. The trailer must then end the input and match the CRC and length of the output.
 * The state structs end their zlib stream on every return.
 */
#include "package/codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "package/byte_order.h"
#include "package/checksum.h"
#include "package/package_results.h"

namespace package {
namespace {

constexpr uint8_t kStreamStart[kStreamHeaderSize] = {0x1F, 0x8B, 8};
constexpr int kLevel = 6;
constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;
// zlib counts in 32-bit units; larger inputs are fed in pieces.
constexpr size_t kMaxPiece = 1u << 30;

// Copies produced bytes to the output as far as the capacity allows and
// counts all of them.
class CountingSink {
 public:
  // Bytes past the capacity are dropped but counted. Example: with capacity 100, putting 3 bytes
  // and then 120 bytes copies 3 and then 97, and total() is 123.
  CountingSink(uint8_t* output, size_t capacity) : output_(output), capacity_(capacity) {}
  void Put(const uint8_t* data, size_t size) {
    if (total_ < capacity_) {
      size_t room = std::min(size, capacity_ - total_);
      std::memcpy(output_ + total_, data, room);
    }
    total_ += size;
  }
  size_t total() const { return total_; }

 private:
  uint8_t* output_;
  size_t capacity_;
  size_t total_ = 0;
};

struct DeflateState {
  z_stream stream{};
  bool ready = false;
  ~DeflateState() {
    if (ready) deflateEnd(&stream);
  }
};

struct InflateState {
  z_stream stream{};
  bool ready = false;
  ~InflateState() {
    if (ready) inflateEnd(&stream);
  }
};

}  // namespace

uint64_t MaxInflatedSize(size_t stream_length) {
  return static_cast<uint64_t>(stream_length) * kMaxInflateRatio + kMaxInflateRatio;
}

int Compress(size_t* capacity, const uint8_t* input, size_t n, uint8_t* output) {
  if (capacity == nullptr || (input == nullptr && n != 0)) return kCodecBadInput;
  // Example: n = 10000 needs a capacity of at least 100.
  if (*capacity < n / 100) return kCodecCapacityTooSmall;
  auto state = std::make_unique<DeflateState>();
  if (deflateInit2(&state->stream, kLevel, Z_DEFLATED, kRawWindowBits, kMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return kCodecBadInput;
  }
  state->ready = true;
  CountingSink sink(output, *capacity);
  sink.Put(kStreamStart, sizeof(kStreamStart));

  uint8_t staging[kCodecStagingSize];
  size_t offered = 0;
  // Starting from 0 makes the chained updates the standard CRC-32 that the trailer holds. Each
  // piece is summed when it is handed to deflate.
  uint32_t crc = 0;
  for (;;) {
    if (state->stream.avail_in == 0 && offered < n) {
      size_t piece = std::min(n - offered, kMaxPiece);
      state->stream.next_in = const_cast<Bytef*>(input + offered);
      state->stream.avail_in = static_cast<uInt>(piece);
      crc = Crc32Update(crc, input + offered, piece);
      offered += piece;
    }
    // Z_FINISH is passed once the last piece has been offered. The loop keeps calling deflate
    // until Z_STREAM_END, because one staging block may not hold all the remaining output.
    int flush = offered == n ? Z_FINISH : Z_NO_FLUSH;
    state->stream.next_out = staging;
    state->stream.avail_out = sizeof(staging);
    int result = deflate(&state->stream, flush);
    if (result == Z_STREAM_ERROR) return kCodecBadInput;
    sink.Put(staging, sizeof(staging) - state->stream.avail_out);
    if (result == Z_STREAM_END) break;
  }
  uint8_t trailer[kStreamTrailerSize];
  PutU32(trailer, crc);
  // The length is stored modulo 2^32 by truncation.
  PutU32(trailer + 4, static_cast<uint32_t>(n));
  sink.Put(trailer, sizeof(trailer));

  size_t given = *capacity;
  *capacity = sink.total();
  // When the stream did not fit, *capacity already holds the full length it needed.
  return sink.total() > given ? kCodecNoRoom : kCodecOk;
}

int Decompress(size_t* capacity, const uint8_t* stream, size_t m, uint8_t* output) {
  if (capacity == nullptr || stream == nullptr) return kCodecBadInput;
  if (*capacity < m) return kCodecCapacityTooSmall;
  if (m <= 6 || std::memcmp(stream, kStreamStart, sizeof(kStreamStart)) != 0) {
    return kCodecBadInput;
  }
  // The last four bytes are the trailer's length. Example: m = 10 allows at most 10*1032+1032 =
  // 11352.
  const uint32_t expected = GetU32(stream + m - 4);
  if (expected > MaxInflatedSize(m)) return kCodecBadInput;
  const size_t given = *capacity;
  *capacity = expected;
  if (given < expected) return kCodecNoRoom;
  // Streams of 7 to 10 bytes pass the earlier length check but are too short to hold both the
  // header and the trailer.
  if (m < kStreamHeaderSize + kStreamTrailerSize) return kCodecBadInput;

  auto state = std::make_unique<InflateState>();
  if (inflateInit2(&state->stream, kRawWindowBits) != Z_OK) return kCodecBadInput;
  state->ready = true;
  const uint8_t* data = stream + kStreamHeaderSize;
  const size_t data_length = m - kStreamHeaderSize;
  size_t consumed = 0;
  size_t produced = 0;
  uint8_t spare = 0;  // zlib wants a buffer even when no room is left
  for (;;) {
    if (state->stream.avail_in == 0 && consumed < data_length) {
      size_t piece = std::min(data_length - consumed, kMaxPiece);
      state->stream.next_in = const_cast<Bytef*>(data + consumed);
      state->stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    // The room is capped because avail_out is a 32-bit count.
    size_t room = std::min(given - produced, kMaxPiece);
    state->stream.next_out = room != 0 ? output + produced : &spare;
    state->stream.avail_out = static_cast<uInt>(room);
    int result = inflate(&state->stream, Z_NO_FLUSH);
    produced += room - state->stream.avail_out;
    if (result == Z_STREAM_END) break;
    // No progress (input ended or output full) or damaged data.
    if (result != Z_OK) return kCodecBadInput;
  }
  // This is the input handed to inflate minus what it left unread. Example: data_length 100, all
  // of it offered, 8 left unread gives 92, and 92 + 8 = 100 passes.
  const size_t deflate_end = consumed - state->stream.avail_in;
  // The trailer must follow the deflate data and end the input.
  if (deflate_end + kStreamTrailerSize != data_length) return kCodecBadInput;
  const uint8_t* trailer = data + deflate_end;
  // An empty output gets CRC 0, which equals the standard CRC-32 of no bytes.
  const uint32_t crc = produced != 0 ? Crc32Update(0, output, produced) : 0;
  if (GetU32(trailer) != crc) return kCodecBadInput;
  if (GetU32(trailer + 4) != static_cast<uint32_t>(produced)) return kCodecBadInput;
  *capacity = produced;
  return kCodecOk;
}

}  // namespace package
