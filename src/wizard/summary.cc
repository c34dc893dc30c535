/*
 * Builds the summary page's text from the compose items. BuildSummaryLists sums the byte sizes of
 * Type 1 items, then a ListWalker walks the item tree from its parentless roots into two indented
 * line lists, chosen and removed, each cut to kSummaryListLimit. BuildSummary joins heading, path,
 * size and list blocks picked by run mode and maintenance choice. A block with an empty path or
 * list is left out together with its heading.
 */
#include "wizard/summary.h"

#include <limits>

#include "base/format.h"
#include "base/text.h"
#include "config/utf16.h"
#include "wizard/page_flow.h"

namespace wizard {

namespace {

constexpr wchar_t kLineEnd[] = L"\r\n";

// Keeps one visited_ flag per item across all roots, so an item reachable from more than one
// parent is listed once, under the first walk that reaches it, and a parent loop ends. Items whose
// parent names no item are never reached.
class ListWalker {
 public:
  explicit ListWalker(const std::vector<config::ComposeItem>& items)
      : items_(items), visited_(items.size(), 0) {}

  void Walk(SummaryLists* lists) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i].parent.empty()) continue;
      Lines lines = Visit(i, 0);
      lists->chosen += lines.chosen;
      lists->removed += lines.removed;
    }
  }

 private:
  struct Lines {
    std::wstring chosen;
    std::wstring removed;
  };

  Lines Visit(size_t index, size_t level) {
    Lines lines;
    const config::ComposeItem& item = items_[index];
    // Hidden items and what is below them stay out; a name met twice is
    // walked once.
    if (item.hide != 0 || visited_[index] != 0) return lines;
    visited_[index] = 1;
    Lines below;
    // Children are matched by name without case and walked in vector order before this item's line
    // is placed, so a group knows whether anything below it produced a line.
    for (size_t i = 0; i < items_.size(); ++i) {
      if (i == index || !base::EqualsNoCase(items_[i].parent, item.name)) continue;
      Lines child = Visit(i, level + 1);
      below.chosen += child.chosen;
      below.removed += child.removed;
    }
    const std::wstring line = std::wstring(level, L'\t') + item.title + kLineEnd;
    const bool group = item.type == 2;
    const bool chosen = item.selected == config::kSelected;
    const bool removed = item.remove == 1;
    // A group G with one chosen child A gives "G\r\n\tA\r\n". A plain item that is not marked
    // drops its own line but keeps its children's lines at their depth.
    if (chosen || (group && !below.chosen.empty())) lines.chosen = line;
    if (removed || (group && !below.removed.empty())) lines.removed = line;
    lines.chosen += below.chosen;
    lines.removed += below.removed;
    return lines;
  }

  const std::vector<config::ComposeItem>& items_;
  std::vector<char> visited_;
};

// The list cut to the limit at the end of its last whole line; a first line
// longer than the limit is cut inside, never between the halves of a pair.
std::wstring LimitList(const std::wstring& list) {
  // With lines of 102 units, ten lines end at 1020, so the cut at 1023 keeps 1020 units and drops
  // the partial eleventh line.
  if (config::Utf16Length(list) <= kSummaryListLimit) return list;
  const std::wstring head = config::CutToUtf16Units(list, kSummaryListLimit);
  const size_t end = head.rfind(kLineEnd);
  if (end == std::wstring::npos) return head;
  return head.substr(0, end + 2);
}

std::wstring PathBlock(const std::wstring& heading, const std::wstring& path) {
  if (path.empty()) return std::wstring();
  return heading + kLineEnd + L"\t" + path + kLineEnd;
}

std::wstring SizeBlock(const std::wstring& heading, int64_t bytes) {
  // Bytes are truncated to kilobytes, so 5,000,000 gives 4882 KB, and then clamped to the int
  // range that %d takes.
  int64_t kilobytes = bytes / 1024;
  if (kilobytes > std::numeric_limits<int>::max()) kilobytes = std::numeric_limits<int>::max();
  if (kilobytes < std::numeric_limits<int>::min()) kilobytes = std::numeric_limits<int>::min();
  return heading + kLineEnd + L"\t" + base::FormatW(L"%d KB", static_cast<int>(kilobytes)) +
         kLineEnd;
}

std::wstring ListBlock(const std::wstring& heading, const std::wstring& list) {
  if (list.empty()) return std::wstring();
  return heading + kLineEnd + list + kLineEnd;
}

}  // namespace

SummaryLists BuildSummaryLists(const std::vector<config::ComposeItem>& items) {
  SummaryLists lists;
  // Sizes count every Type 1 item, hidden ones too, while the lists leave hidden items out. An
  // item both selected and removed counts in both sums.
  for (const config::ComposeItem& item : items) {
    if (item.type != 1) continue;
    if (item.selected == config::kSelected) lists.chosen_size += item.size;
    if (item.remove == 1) lists.removed_size += item.size;
  }
  ListWalker(items).Walk(&lists);
  lists.chosen = LimitList(lists.chosen);
  lists.removed = LimitList(lists.removed);
  return lists;
}

Summary BuildSummary(RunMode mode, int maintenance_choice,
                     const std::vector<config::ComposeItem>& items,
                     const std::wstring& install_path, const std::wstring& backup_output,
                     const TextSource& text) {
  const SummaryLists lists = BuildSummaryLists(items);
  Summary summary;
  summary.header = kTextSummaryHeader;
  std::wstring& out = summary.text;
  out = PathBlock(text(13381), install_path);
  // A Repair with any other maintenance choice, and any mode not listed, gets only the
  // install-path block under the default header.
  switch (mode) {
    case RunMode::Install:
    case RunMode::OfflinePackageInstall:
      out += SizeBlock(text(13386), lists.chosen_size);
      out += ListBlock(text(13382), lists.chosen);
      break;
    case RunMode::Repair:
      if (maintenance_choice == kMaintainAddRemove) {
        out += ListBlock(text(13383), lists.chosen);
        out += ListBlock(text(13384), lists.removed);
      } else if (maintenance_choice == kMaintainRepair) {
        out += SizeBlock(text(13386), lists.chosen_size);
        out += ListBlock(text(13385), lists.chosen);
      } else if (maintenance_choice == kMaintainUninstall) {
        out += SizeBlock(text(13386), lists.removed_size);
        out += ListBlock(text(13384), lists.removed);
      }
      break;
    case RunMode::ComposePacketInstall:
      summary.header = 13388;
      out += ListBlock(text(13387), lists.chosen);
      break;
    case RunMode::Resetup:
      summary.header = 13393;
      out += PathBlock(text(13392), backup_output);
      out += ListBlock(text(13391), lists.chosen);
      break;
    default:
      break;
  }
  return summary;
}

}  // namespace wizard
