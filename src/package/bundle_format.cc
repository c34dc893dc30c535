/*
 * Encodes and decodes the 2136-byte bundle records, and finds and checks the record table of a
 * whole bundle held in memory. ParseBundle reads BundleLength at offset 30 and finds the count and
 * marker at the end it gives. It gets the table start from BundleTableOffset, then reads each
 * record through ReadBundleRecord while keeping a running total of stored bytes, so that no
 * record's data reaches into the table. WriteBundleRecord is the writing side and uses the same
 * offsets through the byte_order helpers.
 */
#include "package/bundle_format.h"

#include <cstring>

#include "base/text.h"
#include "package/byte_order.h"
#include "package/file_support.h"

namespace package {

uint64_t BundleRecord::StoredBytes() const {
  uint64_t total = 0;
  // The loop stops at 200 even when chunk_count is larger, so the array is never read past its
  // end.
  for (uint32_t i = 0; i < chunk_count && i < kBundleMaxChunks; ++i) total += chunks[i].stored;
  return total;
}

bool WriteBundleRecord(const BundleRecord& record, uint8_t* out) {
  // Zeroing first leaves the unused chunk slots and the name padding zero, as the format requires.
  std::memset(out, 0, kBundleRecordSize);
  if (record.chunk_count > kBundleMaxChunks) return false;
  PutU32(out, record.start_mark);
  PutU32(out + 4, record.file_size);
  PutU32(out + 8, record.stored_size);
  if (!PutUtf16Field(out + kBundleNameOffset, kBundleNameBytes, record.file_name)) return false;
  PutU32(out + kBundleChunkCountOffset, record.chunk_count);
  for (uint32_t i = 0; i < record.chunk_count; ++i) {
    PutU32(out + kBundleChunksOffset + 8 * i, record.chunks[i].stored);
    PutU32(out + kBundleChunksOffset + 8 * i + 4, record.chunks[i].requested);
  }
  return true;
}

bool ReadBundleRecord(const uint8_t* data, BundleRecord* record, std::string* why) {
  record->start_mark = GetU32(data);
  record->file_size = GetU32(data + 4);
  record->stored_size = GetU32(data + 8);
  record->file_name = GetUtf16Field(data + kBundleNameOffset, kBundleNameBytes);
  record->chunk_count = GetU32(data + kBundleChunkCountOffset);
  if (record->chunk_count > kBundleMaxChunks) {
    *why = "chunk count above 200";
    return false;
  }
  // All 200 slots are copied, but only the first chunk_count are held to the 512 KiB limit; slots
  // after those are taken as they are.
  for (uint32_t i = 0; i < kBundleMaxChunks; ++i) {
    record->chunks[i].stored = GetU32(data + kBundleChunksOffset + 8 * i);
    record->chunks[i].requested = GetU32(data + kBundleChunksOffset + 8 * i + 4);
    if (i < record->chunk_count && record->chunks[i].stored > kBundleChunkSize) {
      *why = "chunk larger than 512 KiB";
      return false;
    }
  }
  if (!base::IsPlainFileName(record->file_name)) {
    *why = "file name is not a bare file name";
    return false;
  }
  return true;
}

bool BundleTableOffset(uint64_t end, uint32_t count, uint64_t* table_offset) {
  // The count is widened before multiplying, so it cannot wrap. Example: count 3 and end 10000
  // give 3*2136+18 = 6426, so the table starts at 3574.
  const uint64_t table = static_cast<uint64_t>(count) * kBundleRecordSize + kBundleTrailerSize;
  if (table > end) return false;
  *table_offset = end - table;
  return true;
}

bool ParseBundle(const uint8_t* data, size_t size, std::vector<BundleRecord>* records,
                 std::string* why) {
  records->clear();
  if (size < kBundleLengthOffset + 8) {
    *why = "file too short";
    return false;
  }
  uint64_t end = GetU64(data + kBundleLengthOffset);
  // A zero BundleLength stands for the physical size, so a buffer of 9000 bytes gives end 9000.
  if (end == 0) end = size;
  // Requiring end >= 18 keeps the marker and count reads inside the data.
  if (end > size || end < kBundleTrailerSize) {
    *why = "BundleLength outside the file";
    return false;
  }
  if (std::memcmp(data + end - kBundleMarkerSize, kBundleMarker, kBundleMarkerSize) != 0) {
    *why = "no bundle marker";
    return false;
  }
  const uint32_t count = GetU32(data + end - kBundleTrailerSize);
  uint64_t table = 0;
  if (!BundleTableOffset(end, count, &table)) {
    *why = "record count does not fit the file";
    return false;
  }
  uint64_t data_bytes = 0;
  records->reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    BundleRecord record;
    if (!ReadBundleRecord(data + table + static_cast<uint64_t>(i) * kBundleRecordSize, &record,
                          why)) {
      // The list is cleared on every failure, so a caller never sees part of a table.
      records->clear();
      return false;
    }
    data_bytes += record.StoredBytes();
    // File data starts at 0 with no gaps, so the stored bytes summed so far must end at or before
    // the table start. The check runs after each record, so a bad table is refused at its first
    // record that overruns.
    if (data_bytes > table) {
      *why = "stored data runs into the table";
      records->clear();
      return false;
    }
    records->push_back(std::move(record));
  }
  return true;
}

}  // namespace package
