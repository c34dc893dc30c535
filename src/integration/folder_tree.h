// Folder trees: creating every level of a path, copying a file or a whole
// folder, deleting a folder with its contents, and the checks that keep a
// path named by a description inside the folder it is meant for.
#ifndef INTEGRATION_FOLDER_TREE_H_
#define INTEGRATION_FOLDER_TREE_H_

#include <string>

namespace integration {

// True when the path begins with a drive root ("X:\").
bool StartsWithDriveRoot(const std::wstring& path);

// True for a relative path that stays below the folder it is joined to: not
// empty, no drive, no leading "\" or "/", and no ".." part.
bool IsContainedRelativePath(const std::wstring& path);

// Creates every missing folder of `path` (a drive path, with or without a
// trailing "\") from the root down; with `open_to_all` each folder created
// gets a security record that lets everyone in (a null access list). True
// when the folder exists afterwards.
bool MakeFolderTree(const std::wstring& path, bool open_to_all);

// What a copy does with a destination file that exists.
enum class CopyRule {
  kOverwrite,     // replace it
  kKeepExisting,  // leave it as it is
};

// Copies the file or folder `from` to `to` silently: a file to the file
// `to`, a folder's whole tree into the folder `to`, creating missing folders
// (open to everyone when `open_to_all`). Junctions and links inside the tree
// are passed over. False when `from` does not exist or any file could not be
// copied; the other files are copied all the same.
bool CopyTree(const std::wstring& from, const std::wstring& to, CopyRule rule, bool open_to_all);

// Deletes `folder` with everything in it (read-only files too). A junction or
// link is removed itself; what it leads to stays. True when it no longer
// exists.
bool DeleteTree(const std::wstring& folder);

}  // namespace integration

#endif  // INTEGRATION_FOLDER_TREE_H_
