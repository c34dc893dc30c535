/*
 * Holds the path and option pages' pure rules: free-space arithmetic, the browse dialog's answer
 * to a selection, building install and backup paths from a chosen folder, and the option boxes'
 * layout. The caller applies each BrowseAnswer field it finds set.
 */
#include "wizard/page_rules.h"

#include <limits>

#include "base/format.h"
#include "config/utf16.h"

namespace wizard {

namespace {

// Values above INT_MAX become INT_MAX, so "%d" always receives a valid int.
int ClampToInt(uint64_t value) {
  return value > static_cast<uint64_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(value);
}

}  // namespace

uint64_t FreeMegabytes(uint32_t sectors_per_cluster, uint32_t bytes_per_sector,
                       uint32_t free_clusters) {
  // The first factor is widened to 64 bits, so the product cannot overflow 32 bits. 8 * 512 *
  // 262144 = 1073741824 bytes, which gives 1024 MB; the division truncates.
  return static_cast<uint64_t>(sectors_per_cluster) * bytes_per_sector * free_clusters / 1048576;
}

std::wstring FreeSpaceLabel(uint64_t megabytes) { return std::to_wstring(megabytes) + L"MB"; }

BrowseAnswer OnBrowseSelection(const std::wstring& path, bool fixed, uint64_t free_mb,
                               const TextSource& text) {
  BrowseAnswer answer;
  // A selection without a file-system path (a virtual folder) has no drive
  // to install on either.
  if (!fixed || path.empty()) {
    answer.set_ok = true;
    answer.ok_enabled = false;
    answer.status = text(kTextNotFixedDrive);
    answer.set_path = true;
    return answer;
  }
  // Checks run in order: not fixed, then too little space, then path length. Too little space
  // updates the path but leaves the OK button's state alone.
  if (free_mb < kRequiredMegabytes) {
    answer.set_path = true;
    answer.status = text(kTextNoSpace);
    return answer;
  }
  // The length is counted in UTF-16 units, and a length equal to kMaxBrowsePath is already
  // rejected.
  if (config::Utf16Length(path) >= kMaxBrowsePath) {
    answer.set_ok = true;
    answer.ok_enabled = false;
    answer.status = text(kTextPathTooLong);
    return answer;
  }
  answer.set_ok = true;
  answer.ok_enabled = true;
  // The status starts with the first character of the path, the drive letter.
  answer.status = path.substr(0, 1) + text(kTextDriveFree) +
                  base::FormatW(L"%d MB", ClampToInt(free_mb));
  answer.set_path = true;
  answer.set_status_path = true;
  return answer;
}

std::wstring InstallPathFromChoice(const std::wstring& chosen, const std::wstring& folder_name,
                                   const std::wstring& current) {
  // An empty choice keeps the current path. "D:\\" plus "App" gives "D:\\App", and "D:\\Games"
  // gives "D:\\Games\\App".
  if (chosen.empty()) return current;
  std::wstring path = chosen;
  // A drive root already ends with its "\"; a folder gets one.
  if (path.back() != L'\\') path += L'\\';
  return path + folder_name;
}

std::wstring BackupPathFromChoice(const std::wstring& chosen, const std::wstring& current) {
  // An empty choice falls back to the first three characters of the current path, so "C:\\Prog\\X"
  // gives "C:\\".
  std::wstring path = chosen.empty() ? current.substr(0, 3) : chosen;
  // Never "D:ZR-Back.vir", which names a file relative to the drive's
  // current folder.
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + kBackupFileName;
}

std::vector<Rect> OptionBoxRects(const Rect& client, size_t count) {
  std::vector<Rect> rects;
  rects.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Boxes are 50 pixels high at a 50-pixel pitch, so they touch. Box 2 spans top+190 to top+240,
    // inset 50 pixels on each side.
    const int offset = static_cast<int>(i) * 50;
    rects.push_back(Rect{client.left + 50, client.top + 90 + offset, client.right - 50,
                         client.top + 140 + offset});
  }
  return rects;
}

}  // namespace wizard
