// The start-up unpack of the setup bundle into the work folder: the work of
// the decompress dialog's worker, and of the silent install without it.
#ifndef APP_UNPACK_STAGE_H_
#define APP_UNPACK_STAGE_H_

#include <functional>
#include <string>

#include "package/bundle.h"

namespace app {

// Waits 100 ms; removes a file or folder tree at the work folder (which ends
// in "\"); waits 500 ms; creates the work folder with its "style" and "lang"
// sub-folders; then unpacks the bundle of `bundle_path` into it, calling
// `progress` after each file. Returns the unpack's result.
[[nodiscard]] bool UnpackIntoWorkFolder(const std::wstring& bundle_path,
                                        const std::wstring& work_folder,
                                        const package::BundleProgress& progress);

// Runs `work` on a worker thread behind the decompress dialog, which shows
// `message` and a progress bar that the callback given to `work` moves. The
// dialog closes when the last file is done, when the work ends, or when the
// user cancels; the call returns after the work has ended. The Windows build
// shows the dialog; the native build runs the same work without a window.
void RunDecompressDialog(const std::wstring& message,
                         const std::function<void(const package::BundleProgress&)>& work);

}  // namespace app

#endif  // APP_UNPACK_STAGE_H_
