/*
 * Implements the container reader and writer declared in deed_box.h over one platform::File. Open
 * checks the header, then walks the entry headers back to back to build entries_ and a lower-cased
 * name index; every extraction finds its entry through that index with FindEntry. Create writes a
 * fresh header, and AddFile appends each entry at the current end of the file. The Fix, Com, Pch,
 * compose-ini and directory helpers only build entry names with the container_format.h functions
 * and forward to AddFile or ExtractFile. ExtractComposeFiles and ExtractDirectory check each path
 * taken from the container before writing below their destination.
 */
#include "package/deed_box.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/config_results.h"
#include "config/descriptions.h"
#include "config/utf16.h"
#include "package/file_support.h"
#include "package/packed_file.h"
#include "package/package_results.h"
#include "platform/system.h"

namespace package {
namespace {

using platform::kErrorSuccess;

// Shared null check for the five-argument Com and Pch wrappers.
bool AnyNull(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d,
             const wchar_t* e) {
  return a == nullptr || b == nullptr || c == nullptr || d == nullptr || e == nullptr;
}

}  // namespace

// The nothrow form makes a failed allocation return null instead of throwing, and CreateDeedBox
// passes that null on.
IDeedBox* CreateDeedBox() { return new (std::nothrow) CDeedBox(); }

// The destructor is private, so Release is the only way to destroy the object; DeedBoxReleaser
// calls it.
void CDeedBox::Release() {
  Close();
  delete this;
}

int CDeedBox::Close() {
  file_.Close();
  return 1;
}

const EntryHeader* CDeedBox::FindEntry(const std::wstring& name) const {
  // Keys are stored lower-cased, so the lookup is case-insensitive.
  auto found = first_by_name_.find(base::ToLower(name));
  return found == first_by_name_.end() ? nullptr : &entries_[found->second];
}

int CDeedBox::Open(const wchar_t* path) {
  if (path == nullptr) return 0;
  // Reopening resets all state first, so a failed Open never leaves the table of an earlier
  // container.
  Close();
  path_ = path;
  entries_.clear();
  first_by_name_.clear();
  if (file_.Open(path_, platform::kGenericRead, platform::kShareRead,
                 platform::kOpenExisting) != kErrorSuccess) {
    return 0;
  }
  uint64_t file_size = 0;
  std::vector<uint8_t> header(kContainerHeaderSize);
  size_t done = 0;
  if (!file_.Size(&file_size) ||
      platform::ReadUpTo(&file_, header.data(), header.size(), &done) != kErrorSuccess ||
      done != kContainerHeaderSize || !ReadContainerHeader(header.data(), &header_)) {
    Close();
    return 0;
  }
  // Entry headers start right after the 6844-byte container header.
  uint64_t position = kContainerHeaderSize;
  uint8_t raw[kEntryHeaderSize];
  for (;;) {
    if (platform::ReadUpTo(&file_, raw, sizeof(raw), &done) != kErrorSuccess) break;
    // A read of zero bytes at an entry boundary is the only clean end; any trailing bytes shorter
    // than 524 fail below.
    if (done == 0) return 1;
    EntryHeader entry;
    if (done != sizeof(raw) || !ReadEntryHeader(raw, &entry)) break;
    // Example: the first entry's header spans 6844 to 7367, so its data starts at 7368; with
    // data_size 100 the file must be at least 7468 bytes, and the next header is read from 7468.
    const uint64_t data_start = position + kEntryHeaderSize;
    // Sizes and offsets are checked against the file before anything
    // relies on them.
    if (entry.data_size > file_size - data_start ||
        static_cast<uint64_t>(entry.data_offset) + entry.data_size > file_size) {
      base::EngineLogAW(L"error, container entry runs past the end of the file, entry=" +
                        entry.name + L" file=" + path_);
      break;
    }
    position = data_start + entry.data_size;
    // Seeking skips the data, so the next read lands on the next entry header.
    if (file_.SeekTo(position) != kErrorSuccess) break;
    // emplace leaves an existing key unchanged, so a duplicate name keeps pointing at its first
    // entry.
    first_by_name_.emplace(base::ToLower(entry.name), entries_.size());
    entries_.push_back(std::move(entry));
  }
  // Each break ends here: the partly built table is dropped and the file is closed.
  entries_.clear();
  first_by_name_.clear();
  Close();
  return 0;
}

int CDeedBox::Create(const wchar_t* product_list, const wchar_t* path,
                     const wchar_t* compose_list, uint32_t package_type) {
  if (path == nullptr || compose_list == nullptr) return 0;
  if (config::Utf16Length(compose_list) > kMaxComposeListLength) {
    base::EngineLogW(L"error, Input compose list length is too big ,complise list=",
                     compose_list);
    return 0;
  }
  path_ = path;
  // Close only closes the file, so path_ can be set before it.
  Close();
  (void)CreateParentFolders(path_);
  // kCreateAlways truncates an existing file, so a container is rewritten from scratch.
  if (file_.Open(path_, platform::kGenericRead | platform::kGenericWrite,
                 platform::kShareRead | platform::kShareWrite,
                 platform::kCreateAlways) != kErrorSuccess) {
    return 0;
  }
  header_ = ContainerHeader();
  header_.package_type = package_type;
  header_.compose_list = compose_list;
  if (product_list != nullptr) {
    if (config::Utf16Length(product_list) > kMaxProductListLength) return 0;
    header_.product_list = product_list;
  }
  std::vector<uint8_t> bytes(kContainerHeaderSize);
  // WriteContainerHeader fails only for a list longer than its field.
  if (!WriteContainerHeader(header_, bytes.data())) return 0;
  if (file_.SeekTo(0) != kErrorSuccess) return 0;
  return file_.Write(bytes.data(), bytes.size()) == kErrorSuccess ? 1 : 0;
}

int CDeedBox::AddFile(const wchar_t* name, const wchar_t* source) {
  if (name == nullptr || source == nullptr) return 0;
  if (config::Utf16Length(name) > kMaxEntryNameLength) return 0;
  platform::File input;
  if (input.Open(source, platform::kGenericRead, platform::kShareRead,
                 platform::kOpenExisting) != kErrorSuccess) {
    base::EngineLogOpenError(source);
    return 0;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyBlockSize]);
  if (!buffer) return 0;
  uint64_t source_size = 0;
  uint64_t container_size = 0;
  if (!input.Size(&source_size) || !file_.Size(&container_size)) {
    base::EngineLogAW(L"error, container add cannot read sizes, file=" + std::wstring(source));
    return 0;
  }
  // Offsets and sizes are 32-bit: an entry that would not fit them would
  // leave a header that disagrees with its data.
  if (container_size + kEntryHeaderSize + source_size > UINT32_MAX) {
    base::EngineLogAW(L"error, container would pass 4 GB, file=" + std::wstring(source));
    return 0;
  }
  EntryHeader entry;
  entry.data_size = static_cast<uint32_t>(source_size);
  // The data follows the entry header directly, as Open expects when it walks entries back to
  // back.
  entry.data_offset = static_cast<uint32_t>(container_size + kEntryHeaderSize);
  entry.name = name;
  uint8_t raw[kEntryHeaderSize];
  if (!WriteEntryHeader(entry, raw)) return 0;
  if (file_.SeekTo(container_size) != kErrorSuccess) return 0;
  // Any failure below (a full disk, a read error, a source that changed
  // size) cuts the container back to where it ended, so no header is left
  // that disagrees with its data.
  auto undo = [&](const wchar_t* why) {
    base::EngineLogAW(std::wstring(L"error, container add failed, ") + why +
                      L", file=" + source);
    // EndHere at the old end removes the new header and any copied data.
    if (file_.SeekTo(container_size) != kErrorSuccess || file_.EndHere() != kErrorSuccess) {
      base::EngineLogAW(L"error, container not cut back, file=" + path_);
    }
    return 0;
  };
  if (file_.Write(raw, sizeof(raw)) != kErrorSuccess) return undo(L"write");
  uint64_t copied = 0;
  while (copied < source_size) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(source_size - copied,
                                                               kCopyBlockSize));
    size_t done = 0;
    if (platform::ReadUpTo(&input, buffer.get(), want, &done) != kErrorSuccess) {
      return undo(L"read");
    }
    // Exactly source_size bytes are copied, the size recorded in the header; a source that grew
    // since then is cut to that size.
    if (done != want) return undo(L"source shorter than its size");
    if (file_.Write(buffer.get(), done) != kErrorSuccess) return undo(L"write");
    copied += done;
  }
  return 1;
}

int CDeedBox::ExtractFile(const wchar_t* name, const wchar_t* destination) {
  if (name == nullptr || destination == nullptr || !file_.IsOpen()) return 0;
  const EntryHeader* entry = FindEntry(name);
  if (entry == nullptr) return 0;
  // Reading starts at the recorded data_offset, which Open checked to lie inside the file.
  if (file_.SeekTo(entry->data_offset) != kErrorSuccess) return 0;
  const std::wstring target = destination;
  (void)CreateParentFolders(target);
  platform::File output;
  if (output.Open(target, platform::kGenericRead | platform::kGenericWrite,
                  platform::kShareRead | platform::kShareWrite,
                  platform::kCreateAlways) != kErrorSuccess) {
    return 0;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyBlockSize]);
  if (!buffer) return 0;
  uint64_t remaining = entry->data_size;
  while (remaining > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, kCopyBlockSize));
    size_t done = 0;
    // Read may return fewer bytes than asked, so the loop counts down by what was actually read;
    // zero bytes means the file ended early.
    if (file_.Read(buffer.get(), want, &done) != kErrorSuccess || done == 0) break;
    if (output.Write(buffer.get(), done) != kErrorSuccess) break;
    remaining -= done;
  }
  output.Close();
  if (remaining == 0) return 1;
  // Any unfinished copy deletes the destination, so a partial file is never left behind.
  RemoveLeftover(target);
  return 0;
}

int CDeedBox::AddFixFile(int number, const wchar_t* product, const wchar_t* source) {
  if (product == nullptr) return 0;
  return AddFile(FixEntryName(product, number).c_str(), source);
}

int CDeedBox::ExtractFixFile(int number, const wchar_t* product, const wchar_t* destination) {
  if (product == nullptr) return 0;
  return ExtractFile(FixEntryName(product, number).c_str(), destination);
}

int CDeedBox::ExtractComFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                             const wchar_t* name, const wchar_t* destination) {
  if (AnyNull(compose, sub_dir, dest, name, destination)) return 0;
  return ExtractFile(FileEntryName(kComPrefix, compose, sub_dir, dest, name).c_str(),
                     destination);
}

int CDeedBox::ReadComFile(const std::wstring& compose, const std::wstring& sub_dir,
                          const std::wstring& dest, const std::wstring& name,
                          std::string* bytes) {
  bytes->clear();
  if (!file_.IsOpen()) return 0;
  const EntryHeader* entry =
      FindEntry(FileEntryName(kComPrefix, compose, sub_dir, dest, name));
  if (entry == nullptr || file_.SeekTo(entry->data_offset) != kErrorSuccess) return 0;
  try {
    // data_size can reach 4 GB, so the allocation may fail; this is reported as 0 instead of an
    // exception.
    bytes->resize(entry->data_size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  size_t done = 0;
  // ReadUpTo must fill the whole buffer; a short read clears `bytes`, so a failure never returns
  // partial data.
  if (platform::ReadUpTo(&file_, bytes->data(), bytes->size(), &done) != kErrorSuccess ||
      done != bytes->size()) {
    bytes->clear();
    return 0;
  }
  return 1;
}

int CDeedBox::AddComFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                         const wchar_t* name, const wchar_t* source) {
  if (AnyNull(compose, sub_dir, dest, name, source)) return 0;
  return AddFile(FileEntryName(kComPrefix, compose, sub_dir, dest, name).c_str(), source);
}

int CDeedBox::AddPchFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                         const wchar_t* name, const wchar_t* source) {
  if (AnyNull(compose, sub_dir, dest, name, source)) return 0;
  return AddFile(FileEntryName(kPchPrefix, compose, sub_dir, dest, name).c_str(), source);
}

int CDeedBox::ExtractPchFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                             const wchar_t* name, const wchar_t* destination) {
  if (AnyNull(compose, sub_dir, dest, name, destination)) return 0;
  return ExtractFile(FileEntryName(kPchPrefix, compose, sub_dir, dest, name).c_str(),
                     destination);
}

int CDeedBox::ExtractComposeIni(const wchar_t* compose, const wchar_t* destination) {
  if (compose == nullptr) return 0;
  return ExtractFile(ComposeIniEntryName(compose).c_str(), destination);
}

int CDeedBox::AddComposeIni(const wchar_t* compose, const wchar_t* source) {
  if (compose == nullptr) return 0;
  return AddFile(ComposeIniEntryName(compose).c_str(), source);
}

int CDeedBox::ExtractComposeFiles(const wchar_t* compose, const wchar_t* root) {
  if (compose == nullptr || root == nullptr) return 0;
  const std::wstring scratch =
      base::CutTo(platform::GetTempFolder(), 260) + compose + L".ini";
  if (ExtractComposeIni(compose, scratch.c_str()) == 0) return 0;
  config::ComposeRecord description;
  description.path = scratch;
  description.name = compose;
  // If the description fails to load, result is 0, no file is extracted, and the scratch copy is
  // still removed below.
  int result = config::LoadZRFile(&description) == config::kConfigOk ? 1 : 0;
  for (size_t i = 0; result == 1 && i < description.files.size(); ++i) {
    const config::FileEntry& file = description.files[i];
    // Each name must be a bare file name and each non-empty Dest must be a safe path before
    // anything is written under root.
    if (!base::IsPlainFileName(file.name) || (!file.dest.empty() && !IsSafeDestination(file.dest))) {
      base::EngineLogAW(L"error, compose file would leave the destination, compose=" +
                        std::wstring(compose) + L" dest=" + file.dest + L" name=" + file.name);
      result = 0;
      break;
    }
    // Example: root "C:\out", Dest "drivers" and Name "a.sys" give "C:\out\drivers\a.sys"; an
    // empty Dest gives "C:\out\a.sys".
    std::wstring target = file.dest.empty()
                              ? base::FormatW(L"%ls\\%ls", root, file.name.c_str())
                              : base::FormatW(L"%ls\\%ls\\%ls", root, file.dest.c_str(),
                                              file.name.c_str());
    if (file.packed == 1) {
      // A packed file is extracted to "<target>.yip" first, then unpacked into target itself.
      const std::wstring packed = target + L".yip";
      if (ExtractComFile(compose, file.sub_dir.c_str(), file.dest.c_str(), file.name.c_str(),
                         packed.c_str()) == 0) {
        result = 0;
        break;
      }
      int unpacked = UnpackFile(packed, target);
      // The ".yip" copy is deleted whether or not unpacking succeeded.
      RemoveLeftover(packed);
      // Setting result to 0 ends the loop through its condition.
      if (unpacked != kPackOk) result = 0;
    } else if (ExtractComFile(compose, file.sub_dir.c_str(), file.dest.c_str(),
                              file.name.c_str(), target.c_str()) == 0) {
      result = 0;
    }
  }
  // The scratch description is removed on every path that got past its extraction.
  RemoveLeftover(scratch);
  return result;
}

int CDeedBox::AddDirectory(const wchar_t* root, const wchar_t* folder) {
  if (root == nullptr || folder == nullptr) return 0;
  return AddDirectoryUnder(root, folder, std::wstring());
}

int CDeedBox::AddDirectoryUnder(const std::wstring& root, const std::wstring& folder,
                                const std::wstring& prefix) {
  std::vector<platform::FindEntry> found;
  // An empty sub-folder adds nothing and is no failure.
  if (platform::ListFolder(folder, &found) != kErrorSuccess) return 0;
  std::wstring base_path = folder;
  AppendBackslash(&base_path);
  for (const platform::FindEntry& item : found) {
    const std::wstring full = base_path + item.name;
    if ((item.attributes & platform::kAttrDirectory) != 0) {
      // Each level adds its folder name to the prefix. Example: root "zrupdatepack" and a file
      // "sub\x.dll" become the entry "DIR-zrupdatepack|sub\x.dll".
      if (AddDirectoryUnder(root, full, prefix + item.name + L"\\") == 0) return 0;
    } else {
      std::wstring name = DirectoryEntryName(root, prefix + item.name);
      if (config::Utf16Length(name) > kMaxEntryNameLength) return 0;
      // The first failure stops the walk, but entries already appended stay in the container.
      if (AddFile(name.c_str(), full.c_str()) == 0) return 0;
    }
  }
  return 1;
}

int CDeedBox::ExtractDirectory(const wchar_t* root, const wchar_t* destination) {
  if (root == nullptr || destination == nullptr) return 0;
  // The prefix is lower-cased and includes the "|" separator, so root "ab" does not also match
  // entries of root "abc".
  const std::wstring prefix = base::ToLower(base::FormatW(L"%ls%ls", kDirPrefix, root)) + L"|";
  std::wstring folder = destination;
  AppendBackslash(&folder);
  // entries_ is walked in file order, so files come out in the order they were added.
  for (const EntryHeader& entry : entries_) {
    if (entry.name.size() < prefix.size() ||
        base::ToLower(entry.name.substr(0, prefix.size())) != prefix) {
      continue;
    }
    const std::wstring relative = entry.name.substr(prefix.size());
    if (!IsSafeRelativePath(relative)) {
      base::EngineLogAW(L"error, directory entry would leave the destination, entry=" +
                        entry.name);
      return 0;
    }
    // The first entry of a name wins, as in every lookup.
    if (ExtractFile(entry.name.c_str(), (folder + relative).c_str()) == 0) return 0;
  }
  return 1;
}

}  // namespace package
