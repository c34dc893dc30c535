// The decompress dialog of the native build: no window system, so the work
// runs on the calling thread and its progress goes nowhere.
#include "app/unpack_stage.h"

namespace app {

void RunDecompressDialog(const std::wstring& message,
                         const std::function<void(const package::BundleProgress&)>& work) {
  work(package::BundleProgress());
}

}  // namespace app
