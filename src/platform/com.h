// The component object library of the calling thread.
#ifndef PLATFORM_COM_H_
#define PLATFORM_COM_H_

#include <cstdint>

namespace platform {

// CoInitialize on construction; CoUninitialize on destruction when the
// initialisation succeeded (also when the thread was already initialised,
// which counts as success). One per thread and scope; not copyable.
class ScopedComInit {
 public:
  ScopedComInit();
  ~ScopedComInit();
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;

  bool succeeded() const { return result_ >= 0; }
  int32_t result() const { return result_; }  // the HRESULT of CoInitialize

 private:
  int32_t result_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_COM_H_
