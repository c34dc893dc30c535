// Packed files and codec streams from outside: Decompress of the bytes as a
// stream, and UnpackBytes of them as a whole packed file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "package/codec.h"
#include "package/packed_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(size * 4 + 64);
  size_t capacity = out.size();
  (void)package::Decompress(&capacity, data, size, out.data());
  std::string plain;
  (void)package::UnpackBytes(data, size, &plain);
  return 0;
}
