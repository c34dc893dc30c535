/*
 * Writes and reads packed files: a fixed header holding a magic, the stream's size and CRC, the
 * plain size and a sampled checksum, followed by one compressed stream. PackFile reads a whole
 * file, compresses it into the buffer behind room for the header, then fills the header in.
 * UnpackFile and UnpackBytes both go through Inflate, which checks the header against the data
 * length before decompressing. Failures come back as kPack codes, with allocation failures turned
 * into kPackNoMemory.
 */
#include "package/packed_file.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/engine_log.h"
#include "package/byte_order.h"
#include "package/checksum.h"
#include "package/codec.h"
#include "package/file_support.h"
#include "package/package_results.h"

namespace package {
namespace {

std::unique_ptr<uint8_t[]> Allocate(uint64_t size) {
  // A size beyond size_t gives null, which callers report as no memory; a size of zero still gets
  // one byte so the pointer is not null.
  if (size > SIZE_MAX) return nullptr;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
}

// Decompresses the stream of a checked packed file into a new buffer.
int Inflate(const uint8_t* data, size_t size, std::unique_ptr<uint8_t[]>* out,
            size_t* out_size) {
  PackedHeader header;
  // Header plus PackedSize must equal the data length exactly, so any trailing or missing byte
  // rejects the file.
  if (!ReadPackedHeader(data, size, &header) ||
      static_cast<uint64_t>(header.packed_size) + kPackedHeaderSize != size) {
    return kPackNotPacked;
  }
  const uint8_t* stream = data + kPackedHeaderSize;
  const size_t stream_size = header.packed_size;
  // The header's PlainSize is a hint only; one that the stream cannot
  // produce is not trusted with an allocation.
  uint64_t plain_hint = header.plain_size;
  // A hint larger than MaxInflatedSize allows for this stream is dropped to 0 and the size-based
  // guess below is used.
  if (plain_hint > MaxInflatedSize(stream_size)) plain_hint = 0;
  // With size 1100 and a 1000-byte stream the threshold is 1100 + 200 = 1300: a hint of 4000 gives
  // capacity 4000, a hint of 900 gives 1000 + 1100 = 2100.
  uint64_t capacity = plain_hint > size + stream_size / 5 ? plain_hint
                                                          : static_cast<uint64_t>(stream_size) + size;
  std::unique_ptr<uint8_t[]> buffer = Allocate(capacity);
  if (!buffer) return kPackNoMemory;
  size_t room = static_cast<size_t>(capacity);
  int result = Decompress(&room, stream, stream_size, buffer.get());
  // When the output does not fit, `room` holds the needed size; there is only one retry.
  if (result == kCodecNoRoom) {
    buffer = Allocate(room);
    if (!buffer) return kPackNoMemory;
    result = Decompress(&room, stream, stream_size, buffer.get());
  }
  // Success is kCodecOk (8) and the other codec results are 0 or negative, hence the `<= 0` test.
  if (result <= 0) return kPackDecompressFailed;
  *out = std::move(buffer);
  *out_size = room;
  return kPackOk;
}

}  // namespace

void WritePackedHeader(const PackedHeader& header, uint8_t* out) {
  std::memset(out, 0, kPackedHeaderSize);
  std::memcpy(out, kPackMagic, sizeof(kPackMagic));
  // The four fields sit at offsets 8, 12, 16 and 20; the rest of the header stays zero from the
  // memset.
  PutU32(out + 8, header.packed_size);
  PutU32(out + 12, header.packed_crc);
  PutU32(out + 16, header.plain_size);
  PutU32(out + 20, header.plain_checksum);
}

bool ReadPackedHeader(const uint8_t* data, size_t size, PackedHeader* header) {
  if (size < kPackedHeaderSize || std::memcmp(data, kPackMagic, sizeof(kPackMagic)) != 0) {
    return false;
  }
  header->packed_size = GetU32(data + 8);
  header->packed_crc = GetU32(data + 12);
  header->plain_size = GetU32(data + 16);
  header->plain_checksum = GetU32(data + 20);
  return true;
}

int PackFile(const std::wstring& source, const std::wstring& packed) {
  if (source.empty() || packed.empty()) return kPackNullPath;
  std::string input;
  try {
    if (!ReadWholeFile(source, &input)) return kPackCannotRead;
  } catch (const std::bad_alloc&) {
    return kPackNoMemory;
  }
  const size_t n = input.size();
  // A packed file's sizes are 32-bit fields.
  if (n > 0xFFFFFFFFu / 2) return kPackCompressFailed;
  std::unique_ptr<uint8_t[]> buffer = Allocate(kPackedHeaderSize + 2 * static_cast<uint64_t>(n));
  if (!buffer) return kPackNoMemory;
  size_t capacity = 2 * n;
  uint8_t* stream = buffer.get() + kPackedHeaderSize;
  if (Compress(&capacity, reinterpret_cast<const uint8_t*>(input.data()), n, stream) !=
      kCodecOk) {
    return kPackCompressFailed;
  }
  PackedHeader header;
  header.packed_size = static_cast<uint32_t>(capacity);
  header.plain_size = static_cast<uint32_t>(n);
  // The plain checksum is taken by reading the source file again, not from `input`.
  header.plain_checksum = FileSampleChecksum(source);
  // The CRC covers only the compressed stream, not the header.
  header.packed_crc = Crc32Update(kChecksumSeed, stream, capacity);
  WritePackedHeader(header, buffer.get());
  if (!WriteWholeFile(packed, buffer.get(), kPackedHeaderSize + capacity)) {
    return kPackCannotWrite;
  }
  return kPackOk;
}

int UnpackBytes(const uint8_t* data, size_t size, std::string* plain) {
  std::unique_ptr<uint8_t[]> buffer;
  size_t length = 0;
  int result = Inflate(data, size, &buffer, &length);
  if (result != kPackOk) return result;
  try {
    plain->assign(reinterpret_cast<const char*>(buffer.get()), length);
  } catch (const std::bad_alloc&) {
    return kPackNoMemory;
  }
  return kPackOk;
}

int UnpackFile(const std::wstring& packed, const std::wstring& output) {
  std::string data;
  try {
    if (!ReadWholeFile(packed, &data)) return kPackCannotRead;
  } catch (const std::bad_alloc&) {
    return kPackNoMemory;
  }
  std::unique_ptr<uint8_t[]> buffer;
  size_t length = 0;
  int result = Inflate(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &buffer,
                       &length);
  // Only the not-packed and damaged cases are logged; other failures return without a log line.
  if (result == kPackNotPacked) base::EngineLogAW(L"error, not a packed file: " + packed);
  if (result == kPackDecompressFailed) {
    base::EngineLogAW(L"error, damaged packed file: " + packed);
  }
  if (result != kPackOk) return result;
  // The packed bytes are freed before the write so only the inflated copy stays in memory.
  data.clear();
  data.shrink_to_fit();
  if (!WriteWholeFile(output, buffer.get(), length)) return kPackCannotWrite;
  return kPackOk;
}

}  // namespace package
