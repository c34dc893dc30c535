// The side libraries the setup carries for older systems, as the product
// supplies them. The build embeds the files of SIDE_LIBRARY_DIR byte for byte.
#ifndef INTEGRATION_SIDE_LIBRARY_DATA_H_
#define INTEGRATION_SIDE_LIBRARY_DATA_H_

#include <cstddef>
#include <string_view>

namespace integration {

enum class SideLibrary {
  kUnicows,  // unicows.dll, written at start-up when the system folder lacks it
  kMsawt,    // msawt.dll, written when the system folder lacks it
};

// The carried bytes of the library; empty when the build carries none.
std::string_view SideLibraryData(SideLibrary library);

}  // namespace integration

#endif  // INTEGRATION_SIDE_LIBRARY_DATA_H_
