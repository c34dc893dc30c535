/*
 * Checks the codec, where Compress and Decompress write into a caller's buffer and use *capacity
 * as the room on entry and the bytes needed or written on return, and checks PackFile and
 * UnpackFile on the simulated machine's files. A packed file is a 32-byte header followed by a
 * codec stream. MixedData gives the same bytes for the same size, so tests can compare unpacked
 * output with a fresh call. The tests cover stream layout and round trips, capacity result codes,
 * damaged streams, the header fields and the result codes of packing and unpacking.
 */
#include "package/packed_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "package/byte_order.h"
#include "package/checksum.h"
#include "package/codec.h"
#include "package/package_results.h"
#include "platform/posix/sim_machine.h"

namespace package {
namespace {

std::string MixedData(size_t size) {
  // A fixed seed, so MixedData(3000) in UnpackResultCodes equals the data packed earlier in that
  // test.
  std::mt19937 random(7);
  std::string bytes;
  while (bytes.size() < size) {
    // Repeated text mixed with 40 random bytes gives data that is partly compressible.
    bytes += "The quick brown fox jumps over the lazy dog. ";
    for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
  }
  bytes.resize(size);
  return bytes;
}

std::string CompressAll(const std::string& input) {
  // Twice the input plus 64 bytes is the room given; on return capacity holds the stream length,
  // which trims the string.
  std::string out(input.size() * 2 + 64, '\0');
  size_t capacity = out.size();
  EXPECT_EQ(Compress(&capacity, reinterpret_cast<const uint8_t*>(input.data()), input.size(),
                     reinterpret_cast<uint8_t*>(&out[0])),
            kCodecOk);
  out.resize(capacity);
  return out;
}

TEST(CodecTest, RoundTripAndStreamLayout) {
  // Includes empty input and sizes above 65536.
  for (size_t size : {0, 1, 100, 70000, 300000}) {
    const std::string input = MixedData(size);
    const std::string stream = CompressAll(input);
    // Even empty input yields at least the three-byte prefix and the eight-byte trailer.
    ASSERT_GE(stream.size(), 11u);
    EXPECT_EQ(stream.substr(0, 3), std::string("\x1F\x8B\x08", 3));
    const uint8_t* tail = reinterpret_cast<const uint8_t*>(stream.data()) + stream.size() - 8;
    // The trailer holds the CRC-32 of the plain input, seeded with 0, followed by the input
    // length.
    EXPECT_EQ(GetU32(tail), Crc32Update(0, input.data(), input.size()));
    EXPECT_EQ(GetU32(tail + 4), size);
    // Room for the output plus the stream length; capacity comes back as the plain size.
    std::string plain(size + stream.size(), '\0');
    size_t capacity = plain.size();
    ASSERT_EQ(Decompress(&capacity, reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                         reinterpret_cast<uint8_t*>(&plain[0])),
              kCodecOk);
    plain.resize(capacity);
    EXPECT_EQ(plain, input) << size;
  }
}

TEST(CodecTest, CapacityCodes) {
  const std::string input = MixedData(5000);
  const std::string stream = CompressAll(input);
  std::string out(10000, '\0');
  uint8_t* o = reinterpret_cast<uint8_t*>(&out[0]);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(input.data());
  size_t capacity = 10;  // below n / 100
  EXPECT_EQ(Compress(&capacity, in, input.size(), o), kCodecCapacityTooSmall);
  // 100 passes the size check but is too small, so the result is kCodecNoRoom and capacity reports
  // the full stream length needed.
  capacity = 100;
  EXPECT_EQ(Compress(&capacity, in, input.size(), o), kCodecNoRoom);
  EXPECT_EQ(capacity, stream.size());

  const uint8_t* s = reinterpret_cast<const uint8_t*>(stream.data());
  // For Decompress, capacity below the stream length is refused outright; at the stream length,
  // which is under 5000, the result is kCodecNoRoom with the needed 5000 reported back.
  capacity = stream.size() - 1;
  EXPECT_EQ(Decompress(&capacity, s, stream.size(), o), kCodecCapacityTooSmall);
  capacity = stream.size();  // enough for the stream, not for the output
  EXPECT_EQ(Decompress(&capacity, s, stream.size(), o), kCodecNoRoom);
  EXPECT_EQ(capacity, 5000u);
  capacity = 5000;  // exactly the output
  EXPECT_EQ(Decompress(&capacity, s, stream.size(), o), kCodecOk);
  EXPECT_EQ(out.substr(0, 5000), input);
}

TEST(CodecTest, DamagedStreamsAreRefused) {
  const std::string input = MixedData(5000);
  const std::string stream = CompressAll(input);
  std::string out(20000, '\0');
  struct Case {
    const char* what;
    std::string stream;
  };
  // Each case copies the good stream and spoils one thing: byte 2 of the prefix, a middle byte, a
  // bit in the CRC at size - 6, a bit in the length at size - 4, an extra byte, or a length of
  // 0x7FFFFFFF.
  std::vector<Case> cases;
  cases.push_back({"wrong method", stream});
  cases.back().stream[2] = 9;
  cases.push_back({"six bytes", stream.substr(0, 6)});
  cases.push_back({"flipped deflate bit", stream});
  cases.back().stream[stream.size() / 2] ^= 0x10;
  cases.push_back({"flipped crc bit", stream});
  cases.back().stream[stream.size() - 6] ^= 1;
  cases.push_back({"wrong length", stream});
  cases.back().stream[stream.size() - 4] ^= 1;
  cases.push_back({"bytes after the trailer", stream + "x"});
  cases.push_back({"huge claimed length", stream});
  cases.back().stream.replace(stream.size() - 4, 4, "\xFF\xFF\xFF\x7F", 4);
  for (const Case& c : cases) {
    size_t capacity = out.size();
    int result = Decompress(&capacity, reinterpret_cast<const uint8_t*>(c.stream.data()),
                            c.stream.size(), reinterpret_cast<uint8_t*>(&out[0]));
    // Damage inside the data or the trailer may show as either code, so only three cases are
    // pinned to kCodecBadInput below.
    EXPECT_TRUE(result == kCodecBadInput || result == kCodecNoRoom) << c.what;
    if (std::string(c.what) == "huge claimed length" || std::string(c.what) == "six bytes" ||
        std::string(c.what) == "wrong method") {
      EXPECT_EQ(result, kCodecBadInput) << c.what;
    }
  }
}

class PackedFileTest : public ::testing::Test {
 protected:
  platform::sim::Machine machine_;
};

// Header layout: "PtkP" and four zero bytes, then the stream length at 8, the CRC of the stream
// seeded with 0xFFFFFFFF at 12, the plain size at 16, FileSampleChecksum of the source at 20, a
// zero 64-bit field at 24, and the stream from 32.
TEST_F(PackedFileTest, PackWritesTheHeaderAndUnpackRestores) {
  const std::string data = MixedData(20000);
  machine_.PutFile(L"C:\\src\\a.dll", data);
  ASSERT_EQ(PackFile(L"C:\\src\\a.dll", L"C:\\src\\a.dll.yip"), kPackOk);
  const std::string packed = machine_.FileText(L"C:\\src\\a.dll.yip");
  ASSERT_GT(packed.size(), 32u);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(packed.data());
  EXPECT_EQ(packed.substr(0, 8), std::string("PtkP\0\0\0\0", 8));
  EXPECT_EQ(GetU32(p + 8), packed.size() - 32);
  EXPECT_EQ(GetU32(p + 12), Crc32Update(0xFFFFFFFF, p + 32, packed.size() - 32));
  EXPECT_EQ(GetU32(p + 16), 20000u);
  EXPECT_EQ(GetU32(p + 20), FileSampleChecksum(L"C:\\src\\a.dll"));
  EXPECT_EQ(GetU64(p + 24), 0u);
  EXPECT_EQ(packed.substr(32, 3), std::string("\x1F\x8B\x08", 3));

  ASSERT_EQ(UnpackFile(L"C:\\src\\a.dll.yip", L"C:\\out.dll"), kPackOk);
  EXPECT_EQ(machine_.FileText(L"C:\\out.dll"), data);
}

// An empty path gives kPackNullPath, a missing or empty source gives kPackCannotRead, a three-byte
// file gives kPackCompressFailed, and a missing output folder gives kPackCannotWrite; none of
// these failures leaves C:\x.yip behind.
TEST_F(PackedFileTest, PackResultCodes) {
  machine_.PutFile(L"C:\\empty", "");
  machine_.PutFile(L"C:\\tiny", "abc");
  machine_.PutFile(L"C:\\ok", MixedData(1000));
  EXPECT_EQ(PackFile(L"", L"C:\\x.yip"), kPackNullPath);
  EXPECT_EQ(PackFile(L"C:\\ok", L""), kPackNullPath);
  EXPECT_EQ(PackFile(L"C:\\missing", L"C:\\x.yip"), kPackCannotRead);
  EXPECT_EQ(PackFile(L"C:\\empty", L"C:\\x.yip"), kPackCannotRead);
  EXPECT_EQ(PackFile(L"C:\\tiny", L"C:\\x.yip"), kPackCompressFailed);
  EXPECT_EQ(PackFile(L"C:\\ok", L"C:\\no\\such\\folder\\x.yip"), kPackCannotWrite);
  EXPECT_FALSE(machine_.Exists(L"C:\\x.yip"));
}

// A file one byte longer or shorter than its header states, a header cut to 20 bytes, or a changed
// magic counts as not packed.
TEST_F(PackedFileTest, UnpackResultCodes) {
  machine_.PutFile(L"C:\\a", MixedData(3000));
  ASSERT_EQ(PackFile(L"C:\\a", L"C:\\a.yip"), kPackOk);
  const std::string good = machine_.FileText(L"C:\\a.yip");
  struct Case {
    const char* what;
    std::string bytes;
    int expected;
  };
  std::vector<Case> cases = {
      {"empty", "", kPackCannotRead},
      {"one byte more", good + "x", kPackNotPacked},
      {"one byte less", good.substr(0, good.size() - 1), kPackNotPacked},
      {"short header", good.substr(0, 20), kPackNotPacked},
      {"wrong magic", "PtkQ" + good.substr(4), kPackNotPacked},
  };
  Case flipped{"flipped deflate bit", good, kPackDecompressFailed};
  // Offset 40 lies inside the stream, which starts at 32.
  flipped.bytes[40] ^= 0x04;
  cases.push_back(flipped);
  Case trailer{"flipped trailer bit", good, kPackDecompressFailed};
  trailer.bytes[good.size() - 2] ^= 0x01;
  cases.push_back(trailer);
  // The plain size at offset 16 does not decide the outcome: 4 GB and 1 both still unpack to the
  // original 3000 bytes.
  Case huge_plain{"PlainSize claims 4 GB", good, kPackOk};
  huge_plain.bytes.replace(16, 4, "\xFF\xFF\xFF\xFF", 4);
  cases.push_back(huge_plain);
  Case small_plain{"PlainSize too small", good, kPackOk};
  small_plain.bytes.replace(16, 4, "\x01\0\0\0", 4);
  cases.push_back(small_plain);
  // The trailer's length field is the last four bytes; claiming 0x80000000 there makes
  // decompression fail.
  Case huge_trailer{"trailer claims 2 GB", good, kPackDecompressFailed};
  huge_trailer.bytes.replace(good.size() - 4, 4, "\0\0\0\x80", 4);
  cases.push_back(huge_trailer);
  for (const Case& c : cases) {
    machine_.PutFile(L"C:\\in.yip", c.bytes);
    EXPECT_EQ(UnpackFile(L"C:\\in.yip", L"C:\\out"), c.expected) << c.what;
    if (c.expected == kPackOk) {
      EXPECT_EQ(machine_.FileText(L"C:\\out"), MixedData(3000)) << c.what;
    }
  }
  EXPECT_EQ(UnpackFile(L"C:\\missing.yip", L"C:\\out"), kPackCannotRead);
  EXPECT_EQ(UnpackFile(L"C:\\a.yip", L"C:\\no\\folder\\out"), kPackCannotWrite);
}

// Random bytes from a fixed seed leave the codec little to shrink, yet packing must succeed and
// the round trip must restore them.
TEST_F(PackedFileTest, IncompressibleDataStillPacks) {
  std::mt19937 random(3);
  std::string noise(50000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  machine_.PutFile(L"C:\\noise", noise);
  ASSERT_EQ(PackFile(L"C:\\noise", L"C:\\noise.yip"), kPackOk);
  ASSERT_EQ(UnpackFile(L"C:\\noise.yip", L"C:\\noise.out"), kPackOk);
  EXPECT_EQ(machine_.FileText(L"C:\\noise.out"), noise);
}

}  // namespace
}  // namespace package
