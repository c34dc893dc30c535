/*
 * Tests the package checksum routines against files placed in a simulated machine. Crc32Update is
 * the chainable primitive. FileChecksum covers a whole file, FileSampleChecksum covers a sampled
 * subset of a file, and BytesChecksum and BytesSampleChecksum are the in-memory versions, which
 * must agree with the file versions on the same bytes. Each file test writes a generated pattern
 * with PutFile and compares the file result with a value built directly from Crc32Update.
 * ReferenceSample restates the sampling rule so one table can check many sizes.
 */
#include "package/checksum.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/sim_machine.h"

namespace package {
namespace {

// Makes deterministic bytes that vary with position, so a sample read from the wrong offset
// changes the sum. For example, i = 7 gives 7*131 + 7/7 = 918, and 918 & 0xFF = 150.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

TEST(Crc32UpdateTest, KnownValuesAndConventions) {
  // A seed of 0 yields the widely published CRC-32 of "abc", and a seed of 0xFFFFFFFF yields a
  // different value. The seed is therefore a running result that the caller threads from one call
  // into the next.
  EXPECT_EQ(Crc32Update(0, "abc", 3), 0x352441C2u);
  EXPECT_EQ(Crc32Update(0xFFFFFFFF, "abc", 3), 0x359A672Fu);
  // Null data gives 0 whatever the seed, while a zero length with real data (next line) returns
  // the seed unchanged.
  EXPECT_EQ(Crc32Update(0x1234, nullptr, 5), 0u);
  EXPECT_EQ(Crc32Update(0x1234, "abc", 0), 0x1234u);
  const std::string data = Pattern(10000);
  // Splitting at 4321 and passing the first result as the second seed must equal one pass over all
  // 10000 bytes.
  uint32_t chained = Crc32Update(0xFFFFFFFF, data.data(), 4321);
  chained = Crc32Update(chained, data.data() + 4321, data.size() - 4321);
  EXPECT_EQ(chained, Crc32Update(0xFFFFFFFF, data.data(), data.size()));
}

TEST(FileChecksumTest, WholeFileInBlocks) {
  platform::sim::Machine machine;
  const std::string data = Pattern(1500);
  machine.PutFile(L"C:\\f.bin", data);
  machine.PutFile(L"C:\\empty.bin", "");
  // The size starts at 7, so the checks below show that FileChecksum overwrites it, both on
  // success and on a missing file.
  uint64_t size = 7;
  EXPECT_EQ(FileChecksum(L"C:\\f.bin", &size), Crc32Update(0xFFFFFFFF, data.data(), data.size()));
  EXPECT_EQ(size, 1500u);
  // An empty file feeds no bytes, so the result is the starting value 0xFFFFFFFF.
  EXPECT_EQ(FileChecksum(L"C:\\empty.bin"), 0xFFFFFFFFu);
  EXPECT_EQ(FileChecksum(L"C:\\missing.bin", &size), 0u);
  EXPECT_EQ(size, 0u);
}

// The sampled checksum as its definition reads, over bytes in memory.
uint32_t ReferenceSample(const std::string& data) {
  const size_t size = data.size();
  uint32_t value = 0xFFFFFFFF;
  // The step is a tenth of the size. Above 5120 bytes, sample i starts at i*step. Otherwise each
  // sample starts where the last one ended, which reads the file front to back. For size 100000:
  // step 10000, samples at 0, 10000, …, 90000, each 512 bytes.
  size_t step = size / 10, position = 0, sequential = 0, last_offset = 0, last_count = 0;
  for (int i = 0; i < 10; ++i) {
    size_t offset = size > 5120 ? position : sequential;
    // An offset at or past the end gives a count of 0, and Crc32Update leaves the value unchanged
    // for that sample.
    size_t count = offset < size ? std::min<size_t>(512, size - offset) : 0;
    value = Crc32Update(value, data.data() + offset, count);
    last_offset = offset;
    last_count = count;
    sequential = offset + count;
    position += step;
    // A short or empty sample stops the loop. For size 1024 the samples are 0 and 512, then offset
    // 1024 has count 0, so the final repeat adds nothing.
    if (count < 512) break;
  }
  // The last sample is summed a second time. After a short sample, that means the short tail.
  // After a break on count 0, nothing is added.
  return Crc32Update(value, data.data() + last_offset, last_count);
}

TEST(FileSampleChecksumTest, SamplesAsDefined) {
  platform::sim::Machine machine;
  // The sizes straddle the 512-byte sample length and the 5120-byte switch from sequential reading
  // to tenths.
  for (size_t size : {0, 1, 511, 512, 1024, 5119, 5120, 5121, 6000, 100000}) {
    const std::string data = Pattern(size);
    machine.PutFile(L"C:\\s.bin", data);
    uint64_t reported = 0;
    EXPECT_EQ(FileSampleChecksum(L"C:\\s.bin", &reported), ReferenceSample(data)) << size;
    EXPECT_EQ(reported, size);
  }
  // 5120 bytes: the whole file, then its last 512 bytes once more.
  const std::string data = Pattern(5120);
  machine.PutFile(L"C:\\s.bin", data);
  // The 5120-byte file takes ten full sequential samples, so the repeat covers offsets 4608 to
  // 5119.
  uint32_t expected = Crc32Update(0xFFFFFFFF, data.data(), data.size());
  expected = Crc32Update(expected, data.data() + 4608, 512);
  EXPECT_EQ(FileSampleChecksum(L"C:\\s.bin"), expected);
  EXPECT_EQ(FileSampleChecksum(L"C:\\missing.bin"), 0u);
}

TEST(FileSampleChecksumTest, LargeFileSamplesTenthsOnly) {
  platform::sim::Machine machine;
  std::string data = Pattern(5121);
  machine.PutFile(L"C:\\s.bin", data);
  uint32_t expected = 0xFFFFFFFF;
  // At 5121 bytes the step is 512, so the tenths land on 0, 512, …, 4608, each a full 512 bytes.
  // Byte 5120 is never read.
  for (size_t offset = 0; offset < 5120; offset += 512) {
    expected = Crc32Update(expected, data.data() + offset, std::min<size_t>(512, 5121 - offset));
  }
  expected = Crc32Update(expected, data.data() + 4608, 512);
  EXPECT_EQ(FileSampleChecksum(L"C:\\s.bin"), expected);
  // A byte between the samples does not change the sum.
  std::string big = Pattern(100000);
  machine.PutFile(L"C:\\big.bin", big);
  uint32_t before = FileSampleChecksum(L"C:\\big.bin");
  // Byte 600 lies after the first sample (0 to 511) and before the second (10000), so the sum must
  // stay the same.
  big[600] ^= 1;
  machine.PutFile(L"C:\\big.bin", big);
  EXPECT_EQ(FileSampleChecksum(L"C:\\big.bin"), before);
  big[10000] ^= 1;  // inside the second sample
  machine.PutFile(L"C:\\big.bin", big);
  EXPECT_NE(FileSampleChecksum(L"C:\\big.bin"), before);
}

// A file checked while still in memory must give what its description records.
TEST(BytesChecksumTest, EqualsTheFileChecksumsOfTheSameBytes) {
  platform::sim::Machine machine;
  // Includes 1000003, where the step of 100000 does not divide the size, and 4608, whose last
  // sequential sample ends exactly at the end of the file.
  for (size_t size : {0, 1, 511, 512, 1024, 4608, 5119, 5120, 5121, 6000, 100000, 1000003}) {
    const std::string data = Pattern(size);
    machine.PutFile(L"C:\\s.bin", data);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    EXPECT_EQ(BytesChecksum(bytes, data.size()), FileChecksum(L"C:\\s.bin")) << size;
    EXPECT_EQ(BytesSampleChecksum(bytes, data.size()), FileSampleChecksum(L"C:\\s.bin")) << size;
  }
}

}  // namespace
}  // namespace package
