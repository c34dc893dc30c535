/*
 * Path and file helpers for the package code: making the folders a file needs, deleting files with
 * only a warning on failure, whole-file reads and writes through the platform layer, and checks on
 * relative names taken from a package. Each function stands alone and none keeps state between
 * calls.
 */
#include "package/file_support.h"

#include "base/engine_log.h"
#include "base/text.h"
#include "platform/files.h"

namespace package {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Counts an empty folder or one that already exists as success, so the folder-by-folder loop below
// can call it for every prefix without testing first.
bool EnsureFolder(const std::wstring& folder) {
  if (folder.empty() || platform::PathExists(folder)) return true;
  return platform::MakeFolder(folder) == platform::kErrorSuccess;
}

}  // namespace

void RemoveLeftover(const std::wstring& path) {
  const uint32_t error = platform::RemoveFile(path);
  // A file or folder that is not there counts as already removed, so calling this on a path that
  // was never written stays quiet.
  if (error == platform::kErrorSuccess || error == platform::kErrorFileNotFound ||
      error == platform::kErrorPathNotFound) {
    return;
  }
  base::EngineLogAW(L"warning, file left behind, file=" + path, error);
}

bool CreateParentFolders(const std::wstring& path) {
  if (path.empty()) return false;
  std::wstring folder = path;
  if (!IsSeparator(folder.back())) {
    // For "out\a\b.yip" the cut keeps "out\a\"; for a bare "b.yip" no separator is found and the
    // text becomes empty.
    size_t cut = folder.find_last_of(L"\\/");
    folder.erase(cut == std::wstring::npos ? 0 : cut + 1);
  }
  if (folder.empty()) return true;  // a bare name: the current folder holds it
  std::wstring without_slash = folder;
  while (without_slash.size() > 1 && IsSeparator(without_slash.back())) without_slash.pop_back();
  if (platform::PathExists(without_slash)) return true;
  if (platform::MakeFolder(without_slash) == platform::kErrorSuccess) return true;
  // Folder by folder; the text after the last separator is never created.
  for (size_t i = 1; i < path.size(); ++i) {
    if (!IsSeparator(path[i])) continue;
    std::wstring part = path.substr(0, i);
    // A prefix such as "C:" names the drive, which cannot be made as a folder, so it is skipped.
    if (part.size() == 2 && part[1] == L':') continue;  // the drive itself
    (void)EnsureFolder(part);
  }
  return true;
}

wchar_t AppendBackslash(std::wstring* path) {
  if (path == nullptr || path->empty()) return 0;
  wchar_t last = path->back();
  if (!IsSeparator(last)) path->push_back(L'\\');
  return last;
}

bool ReadWholeFile(const std::wstring& path, std::string* bytes) {
  bytes->clear();
  if (path.empty()) return false;
  if (platform::ReadWholeFile(path, bytes) != platform::kErrorSuccess) {
    bytes->clear();
    return false;
  }
  return !bytes->empty();
}

bool WriteWholeFile(const std::wstring& path, const uint8_t* data, size_t length) {
  if (path.empty()) return false;
  platform::File file;
  if (file.Open(path, platform::kGenericRead | platform::kGenericWrite,
                platform::kShareRead | platform::kShareWrite,
                platform::kCreateAlways) != platform::kErrorSuccess) {
    return false;
  }
  // With zero length no write is made and the freshly created file stays empty.
  return length == 0 || file.Write(data, length) == platform::kErrorSuccess;
}

bool IsSafeRelativePath(const std::wstring& path) {
  if (path.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t end = path.find_first_of(L"\\/", start);
    // For "bin/x.dll" this checks "bin" and then "x.dll"; a trailing separator leaves an empty
    // last part, which is why IsSafeDestination strips separators first.
    std::wstring part = path.substr(start, end == std::wstring::npos ? end : end - start);
    if (!base::IsPlainFileName(part)) return false;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

bool IsSafeDestination(const std::wstring& dest) {
  std::wstring folder = dest;
  while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  return IsSafeRelativePath(folder);
}

}  // namespace package
