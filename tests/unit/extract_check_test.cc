/*
 * Checks VerifyExtractedFile against records built from a real file with DescribedChecksumOf. Each
 * table row then optionally changes one byte, shifts the size, or packs the file, and checks the
 * verdict. A packed file that passes is replaced by its unpacked ".plain" copy, and the record is
 * switched to that copy. Every failure logs a "damaged package file" line naming the file and its
 * compose.
 */
#include "engine/extract_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/engine_results.h"
#include "engine_test_util.h"
#include "package/checksum.h"
#include "package/packed_file.h"
#include "platform/files.h"

namespace engine {
namespace {

using testing::EngineTest;

// A file of 20000 bytes: large enough that the sampled checksum reads only
// ten blocks of it.
std::string Content() {
  std::string bytes(20000, '\0');
  // A fixed, uneven byte pattern, so flipping any one byte changes what a checksum over that byte
  // sees.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 300);
  return bytes;
}

struct CheckCase {
  const char* label;
  bool packed;
  int file_flags;
  size_t changed_byte;  // the byte changed after the description was made; npos: none
  int size_delta;       // added to the described size
  int expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class ExtractCheckTest : public EngineTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ExtractCheckTest, Table) {
  const CheckCase& c = GetParam();
  const std::wstring plain = L"C:\\Temp\\Kernel_a.dll";
  std::string bytes = Content();
  machine_.PutFile(plain, bytes);
  FileRecord record;
  record.name = L"a.dll";
  record.compose = L"Kernel";
  record.file_flags = c.file_flags;
  uint64_t size = 0;
  // The checksum and size are taken from the unchanged plain file under the row's flags, so the
  // record describes the original content.
  record.crc = DescribedChecksumOf(record, plain, &size);
  record.size = static_cast<int>(size) + c.size_delta;
  if (c.changed_byte != std::string::npos) {
    // XOR with 1 flips the lowest bit of the chosen byte and rewrites the file.
    bytes[c.changed_byte] = static_cast<char>(bytes[c.changed_byte] ^ 1);
    machine_.PutFile(plain, bytes);
  }
  record.work_path = plain;
  // The record is pointed at a ".yip" packed from the current plain file, and packed is set to 1,
  // so verification has to unpack it first.
  if (c.packed) {
    record.work_path = L"C:\\Temp\\Kernel_a.dll.yip";
    ASSERT_EQ(package::PackFile(plain, record.work_path), 0);
    record.packed = 1;
  }
  EXPECT_EQ(VerifyExtractedFile(&record), c.expected);
  if (c.packed && c.expected == kCoreOk) {
    // The verified plain copy is what gets installed.
    EXPECT_EQ(record.packed, 0);
    EXPECT_EQ(record.work_path, L"C:\\Temp\\Kernel_a.dll.yip.plain");
    EXPECT_EQ(machine_.FileText(record.work_path), bytes);
    EXPECT_FALSE(machine_.Exists(L"C:\\Temp\\Kernel_a.dll.yip"));
  }
  if (c.expected != kCoreOk) {
    EXPECT_NE(EngineLogText().find("error,damaged package file,file=a.dll compose=Kernel"),
              std::string::npos);
  }
}

constexpr size_t kNone = std::string::npos;

// Byte 0 lies in a sampled block, but byte 1000 falls between samples. Only flag 0x100, which
// checksums the whole file, catches that change, including after a packed file is unpacked.
INSTANTIATE_TEST_SUITE_P(
    Check, ExtractCheckTest,
    ::testing::Values(
        CheckCase{"a plain file as described", false, 0, kNone, 0, kCoreOk},
        CheckCase{"a packed file as described", true, 0, kNone, 0, kCoreOk},
        CheckCase{"a wrong size", false, 0, kNone, 1, kCoreDamagedFile},
        CheckCase{"a changed byte in a sampled block", false, 0, 0, 0, kCoreDamagedFile},
        CheckCase{"a change between samples passes the sampled checksum", false, 0, 1000, 0,
                  kCoreOk},
        CheckCase{"the whole-file checksum (0x100) catches it", false, 0x100, 1000, 0,
                  kCoreDamagedFile},
        CheckCase{"a packed file whose content changed", true, 0x100, 1000, 0,
                  kCoreDamagedFile}));

// A missing work file counts as damage. So does packed content the unpacker rejects: its unpack
// code 46 is logged, the empty compose shows as "compose= ", and no ".plain" copy is left behind.
TEST_F(EngineTest, AMissingOrBrokenExtractedCopyIsDamage) {
  FileRecord missing;
  missing.name = L"gone.dll";
  missing.work_path = L"C:\\Temp\\gone.dll";
  EXPECT_EQ(VerifyExtractedFile(&missing), kCoreDamagedFile);
  FileRecord unpackable;
  unpackable.name = L"b.dll";
  unpackable.packed = 1;
  unpackable.work_path = L"C:\\Temp\\b.yip";
  machine_.PutFile(unpackable.work_path, "PtkP and nothing a packed file holds");
  EXPECT_EQ(VerifyExtractedFile(&unpackable), kCoreDamagedFile);
  EXPECT_NE(EngineLogText().find("error,damaged package file,file=b.dll compose= unpack code=46"),
            std::string::npos)
      << EngineLogText();
  EXPECT_FALSE(machine_.Exists(L"C:\\Temp\\b.yip.plain"));
}

}  // namespace
}  // namespace engine
