/*
 * Keeps COM initialised on the calling thread for as long as the object lives.
 */
#include "platform/com.h"

#include <windows.h>
#include <objbase.h>

namespace platform {

ScopedComInit::ScopedComInit() : result_(CoInitialize(nullptr)) {}

ScopedComInit::~ScopedComInit() {
  // S_FALSE, which means the thread was already initialised, also counts as success and is
  // balanced too.
  if (SUCCEEDED(result_)) CoUninitialize();
}

}  // namespace platform
