/*
 * Walks drive paths folder by folder to create, copy and delete trees through the platform file
 * calls. MakeFolderTree builds each level from the drive root down, and CopyTree recurses over
 * folder listings and uses it for destination folders. DeleteTree recurses the same way, clearing
 * attributes before each removal. Reparse points are never followed: CopyTree skips them and
 * DeleteTree removes only the link.
 */
#include "integration/folder_tree.h"

#include <cstdint>
#include <vector>

#include "base/text.h"
#include "platform/errors.h"
#include "platform/file_details.h"
#include "platform/files.h"

namespace integration {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The path without trailing separators, a drive root excepted.
std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
  return path;
}

bool CopyOneFile(const std::wstring& from, const std::wstring& to, CopyRule rule) {
  // An existing destination is either kept, which counts as success, or has its attributes reset
  // so that a read-only file can be overwritten.
  if (platform::PathExists(to)) {
    if (rule == CopyRule::kKeepExisting) return true;
    (void)platform::SetAttributes(to, platform::kAttrNormal);
  }
  return platform::CopyFileTo(from, to, false) == platform::kErrorSuccess;
}

}  // namespace

bool StartsWithDriveRoot(const std::wstring& path) {
  return path.size() >= 3 &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && path[2] == L'\\';
}

bool IsContainedRelativePath(const std::wstring& path) {
  // A colon anywhere in the path rejects it, not just one after a drive letter.
  if (path.empty() || IsSeparator(path[0]) || path.find(L':') != std::wstring::npos) return false;
  std::wstring normal = path;
  for (wchar_t& c : normal) {
    if (c == L'/') c = L'\\';
  }
  for (const std::wstring& part : base::Split(normal, L'\\')) {
    // A part made only of spaces and dots, such as ".." or ". .", is rejected; empty parts from
    // doubled separators are allowed.
    if (!part.empty() && base::Trim(part, L" .").empty()) return false;  // ".." and the like
  }
  return true;
}

bool MakeFolderTree(const std::wstring& path, bool open_to_all) {
  if (!StartsWithDriveRoot(path)) return false;
  // Index 3 skips "X:\"; for "C:\A\B" the loop creates "C:\A" and then "C:\A\B".
  size_t at = 3;
  while (at <= path.size()) {
    size_t end = path.find_first_of(L"\\/", at);
    if (end == std::wstring::npos) end = path.size();
    // Doubled or trailing separators give empty levels, which are skipped.
    if (end > at) {
      std::wstring level = path.substr(0, end);
      if (!platform::IsFolder(level)) {
        uint32_t error =
            open_to_all ? platform::MakeFolderOpenToAll(level) : platform::MakeFolder(level);
        // Already-exists is tolerated for a folder made between the check and the call.
        if (error != platform::kErrorSuccess && error != platform::kErrorAlreadyExists)
          return false;
      }
    }
    at = end + 1;
  }
  return platform::IsFolder(path);
}

bool CopyTree(const std::wstring& from_path, const std::wstring& to_path, CopyRule rule,
              bool open_to_all) {
  const std::wstring from = WithoutTrailingSeparator(from_path);
  const std::wstring to = WithoutTrailingSeparator(to_path);
  if (!platform::IsFolder(from)) {
    if (!platform::PathExists(from)) return false;
    size_t slash = to.find_last_of(L'\\');
    // The file's parent folder is made unless it is the drive root. Its result is not checked,
    // because the copy itself fails when the folder is missing.
    if (slash != std::wstring::npos && slash >= 3) MakeFolderTree(to.substr(0, slash), open_to_all);
    return CopyOneFile(from, to, rule);
  }
  if (!MakeFolderTree(to, open_to_all)) return false;
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(from, &entries) != platform::kErrorSuccess) return false;
  bool all_copied = true;
  for (const platform::FindEntry& entry : entries) {
    // A junction or link leads out of the tree, or back into it.
    if (entry.attributes & platform::kAttrReparsePoint) continue;
    // A failed entry clears the result, but the loop goes on, so every other file is still tried.
    all_copied &= CopyTree(from + L"\\" + entry.name, to + L"\\" + entry.name, rule, open_to_all);
  }
  return all_copied;
}

bool DeleteTree(const std::wstring& folder_path) {
  const std::wstring folder = WithoutTrailingSeparator(folder_path);
  const uint32_t attributes = platform::GetAttributes(folder);
  if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReparsePoint)) {
    (void)platform::RemoveFolder(folder);  // the link itself, never what it leads to
    return !platform::PathExists(folder);
  }
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(folder, &entries) == platform::kErrorSuccess) {
    for (const platform::FindEntry& entry : entries) {
      const std::wstring path = folder + L"\\" + entry.name;
      (void)platform::SetAttributes(path, platform::kAttrNormal);
      if (entry.attributes & platform::kAttrDirectory) {
        DeleteTree(path);
      } else {
        (void)platform::RemoveFile(path);
      }
    }
  }
  (void)platform::SetAttributes(folder, platform::kAttrNormal);
  (void)platform::RemoveFolder(folder);
  // Errors along the way are ignored; whether the folder still exists is the only result.
  return !platform::PathExists(folder);
}

}  // namespace integration
