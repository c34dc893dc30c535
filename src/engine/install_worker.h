// What one engine operation works on: the installed state, extended with the
// file list and the work lists that file replacement and registration use.
// The update core fills it; the replacement, registration and uninstall-entry
// passes read and change it.
#ifndef ENGINE_INSTALL_WORKER_H_
#define ENGINE_INSTALL_WORKER_H_

#include <string>
#include <vector>

#include "engine/file_record.h"
#include "engine/local_install.h"
#include "engine/update_view.h"

namespace engine {

// File replacement or its preparation was started without a file list.
inline constexpr int kNoFileList = 40;

struct InstallWorker {
  CLocalInstall local_install;
  std::vector<FileRecord> files;
  std::vector<WorkItem> programs;   // built from UsedBy
  std::vector<WorkItem> registers;  // built from RegisterWith
  std::wstring root;                // the install root, ending with "\"
  IUpdateView* view = nullptr;      // may be null: every call is skipped then
};

// Process-wide outcome flags of the engine: a replaced file or a compose
// library needs a restart; a virus-library file changed.
bool NeedRestart();
void SetNeedRestart(bool on);
bool LibChanged();
void SetLibChanged(bool on);

// A phase over `count` items with weight `weight` on the 0..1000 bar: each
// Advance() sets the position to start + weight * done / count, the start
// being the view's position when the phase began.
class PhaseProgress {
 public:
  PhaseProgress(IUpdateView* view, int weight, size_t count);
  void Advance();

 private:
  IUpdateView* view_;
  int start_ = 0;
  double per_item_ = 0;
  size_t done_ = 0;
};

}  // namespace engine

#endif  // ENGINE_INSTALL_WORKER_H_
