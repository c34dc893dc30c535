// The installation summary (component information page): the install path,
// the size and the composes that the run will install, add, repair, remove,
// update or back up, as one text built from the first product's items.
#ifndef WIZARD_SUMMARY_H_
#define WIZARD_SUMMARY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_mode.h"
#include "config/compose_tree.h"
#include "wizard/page_texts.h"

namespace wizard {

// Each list text holds at most this many characters; a longer list ends at
// its last whole line.
inline constexpr size_t kSummaryListLimit = 1023;

struct SummaryLists {
  std::wstring chosen;   // items with Selected 1, one line each, a tab per level
  std::wstring removed;  // items with Remove 1
  int64_t chosen_size = 0;   // bytes, over Type 1 items
  int64_t removed_size = 0;
};
// Walks the items depth first from those without a parent, hidden items and
// what is below them left out; a Type 2 item is listed when the list gets a
// line from below it or it is marked itself.
SummaryLists BuildSummaryLists(const std::vector<config::ComposeItem>& items);

struct Summary {
  uint32_t header = 0;  // the header text id (13311, 13388 or 13393)
  std::wstring text;
};
// The summary by run mode and maintenance choice; `backup_output` is the
// offline installer's path (Resetup).
Summary BuildSummary(RunMode mode, int maintenance_choice,
                     const std::vector<config::ComposeItem>& items,
                     const std::wstring& install_path, const std::wstring& backup_output,
                     const TextSource& text);

}  // namespace wizard

#endif  // WIZARD_SUMMARY_H_
