/*
 * Calls File::Read repeatedly until the buffer is full or a read gives zero bytes, adding each
 * part to *done.
 */
#include "platform/files.h"

namespace platform {

uint32_t ReadUpTo(File* file, void* buffer, size_t size, size_t* done) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  *done = 0;
  while (*done < size) {
    size_t got = 0;
    uint32_t error = file->Read(bytes + *done, size - *done, &got);
    if (error != kErrorSuccess) return error;
    // A zero-byte read means end of file. The short count is returned with success.
    if (got == 0) break;
    *done += got;
  }
  return kErrorSuccess;
}

}  // namespace platform
