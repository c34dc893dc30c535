// File helpers shared by the container, the packed files and the bundle:
// parent folders, whole-file reads and writes, and the checks that keep a
// name taken from a package inside its destination.
#ifndef PACKAGE_FILE_SUPPORT_H_
#define PACKAGE_FILE_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace package {

// Makes sure the folder that will hold `path` exists: the path without its
// last component (the whole path when it ends in "\" or "/"), made at once
// or folder by folder. The last component is never created. Returns false
// for an empty path, else true (also when a folder could not be made; the
// following create then fails).
bool CreateParentFolders(const std::wstring& path);

// Deletes a file that nothing relies on any more (a scratch copy, a cut
// output, a description that was replaced). A file that cannot be deleted is
// only left behind: the failure is logged as a warning and the caller goes on.
// A file that is already gone is no failure.
void RemoveLeftover(const std::wstring& path);

// Appends "\" unless the text ends in "\" or "/". Returns the last character
// of the text as it was, or 0 for empty text (which is left alone).
wchar_t AppendBackslash(std::wstring* path);

// The file's bytes. False when the path is empty, the file cannot be opened
// (shared read, must exist) or read, or it is empty.
[[nodiscard]] bool ReadWholeFile(const std::wstring& path, std::string* bytes);

// Creates or overwrites the file (read and write access, shared read and
// write) and writes `length` bytes. False when the file cannot be created or
// the write fails.
[[nodiscard]] bool WriteWholeFile(const std::wstring& path, const uint8_t* data, size_t length);

// A relative path from a package: components separated by "\" or "/", each
// one a plain file name (base::IsPlainFileName: no "..", drive, root or empty
// component).
bool IsSafeRelativePath(const std::wstring& path);

// A compose file's destination: a relative folder or a macro folder such as
// "$SYSTEM32\" or "%ProgramFiles%\Common Files\", which end with a backslash
// by design; without its trailing separators, a safe relative path.
bool IsSafeDestination(const std::wstring& dest);

}  // namespace package

#endif  // PACKAGE_FILE_SUPPORT_H_
