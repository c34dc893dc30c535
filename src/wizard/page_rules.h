// The path page's rules and the option page's geometry: free space and its
// warning, the folder dialogs' selection rules and the paths they give, the
// rectangles of the option check boxes.
#ifndef WIZARD_PAGE_RULES_H_
#define WIZARD_PAGE_RULES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "wizard/page_texts.h"

namespace wizard {

// Below this many free megabytes the path page warns (13452).
inline constexpr uint64_t kRequiredMegabytes = 200;
// The install-path dialog refuses a folder of this many characters or more.
inline constexpr size_t kMaxBrowsePath = 128;
inline constexpr wchar_t kBackupFileName[] = L"ZR-Back.vir";

// Free megabytes from GetDiskFreeSpaceW's figures, in 64-bit arithmetic.
uint64_t FreeMegabytes(uint32_t sectors_per_cluster, uint32_t bytes_per_sector,
                       uint32_t free_clusters);
// The free-space label: the number followed by "MB".
std::wstring FreeSpaceLabel(uint64_t megabytes);

// What the install-path dialog's selection callback does on a new
// selection: BFFM_ENABLEOK (when set_ok), the status line 14146, the path
// edit 14148 (when set_path) and BFFM_SETSTATUSTEXTW with the path (when
// set_status_path).
struct BrowseAnswer {
  bool set_ok = false;
  bool ok_enabled = false;
  std::wstring status;
  bool set_path = false;
  bool set_status_path = false;
};
// `fixed`: the drive is a fixed drive; `free_mb` its free megabytes.
BrowseAnswer OnBrowseSelection(const std::wstring& path, bool fixed, uint64_t free_mb,
                               const TextSource& text);

// The install path from the chosen folder: "\" appended unless the folder
// is a drive root that ends with it, then the product's folder name. Empty
// `chosen` keeps `current`.
std::wstring InstallPathFromChoice(const std::wstring& chosen, const std::wstring& folder_name,
                                   const std::wstring& current);
// The backup path from the chosen folder: empty gives the old drive root;
// "\" appended when missing; then "ZR-Back.vir".
std::wstring BackupPathFromChoice(const std::wstring& chosen, const std::wstring& current);

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// The option check boxes on a page of client rectangle `client`: the first
// from left + 50 to right - 50 and top + 90 to top + 140, each next one 50
// pixels lower.
std::vector<Rect> OptionBoxRects(const Rect& client, size_t count);

}  // namespace wizard

#endif  // WIZARD_PAGE_RULES_H_
