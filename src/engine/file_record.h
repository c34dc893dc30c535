// A file of the install as the engine works on it: the description's file
// entry plus the engine's working fields.
#ifndef ENGINE_FILE_RECORD_H_
#define ENGINE_FILE_RECORD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "config/file_entry.h"

namespace engine {

enum class FileState : int {
  kNone = 0,
  kUnchanged = 1,
  kNew = 2,
  kChanged = 3,
  kRemove = 4,
};

struct FileRecord : config::FileEntry {
  FileRecord() = default;
  explicit FileRecord(const config::FileEntry& entry) : config::FileEntry(entry) {}

  FileState state = FileState::kNone;
  std::wstring target_path;         // where the file lies (ResolveDestinationDir)
  std::wstring work_path;           // the extracted copy in the work folders
  bool mapped = false;              // the file map already names the installed name
  bool replaced_at_restart = false;  // the copy waits for the next restart
  bool closed_by_request = false;   // the program was running and closed on request
  bool revalidate = false;          // unchanged, but not recorded valid: register and mark again
  bool install_invalid = false;     // registration failed or was deferred
};

// Flags of an entry in the program or register list.
inline constexpr uint32_t kWorkRegister = 0x1;
inline constexpr uint32_t kWorkUnregister = 0x2;
inline constexpr uint32_t kWorkStart = 0x10;
inline constexpr uint32_t kWorkStop = 0x20;

// An entry of the program or register list: a copy of the file it names,
// with the list's flags and the index (in the file list) of the file whose
// UsedBy or RegisterWith named it.
struct WorkItem {
  FileRecord file;
  uint32_t flags = 0;
  size_t named_by = 0;
};

// Sorts by ascending OrderID, keeping the order of equal ones (a later record
// moves before an earlier one only when its OrderID is strictly smaller).
template <typename Record, typename OrderOf>
void SortByOrderId(std::vector<Record>* records, OrderOf order_of) {
  for (size_t i = 1; i < records->size(); ++i) {
    for (size_t j = i; j > 0 && order_of((*records)[j]) < order_of((*records)[j - 1]); --j) {
      std::swap((*records)[j], (*records)[j - 1]);
    }
  }
}

}  // namespace engine

#endif  // ENGINE_FILE_RECORD_H_
