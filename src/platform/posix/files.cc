// Files and folders of the simulated machine: host files under the machine's
// root, with the Windows rules the logic meets on a real system (sharing,
// read-only files, the running program's own image, attributes kept aside).
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"
#include "platform/system.h"

namespace platform {

namespace {

using sim::Machine;

// Windows codes the shared table does not name, used only here.
constexpr uint32_t kErrorNotSameDevice = 17;
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorFilenameTooLong = 206;
constexpr uint32_t kErrorDirectory = 267;

// CreateFile access bits beyond the generic ones, so raw rights are read the same way.
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kFileReadData = 0x1;
constexpr uint32_t kFileWriteData = 0x2;
constexpr uint32_t kFileAppendData = 0x4;

// The attribute bits kept in the side table; the directory bit comes from the host.
constexpr uint32_t kKeptAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// GENERIC_ALL counts as both reading and writing, and append-only access counts as writing.
bool Reads(uint32_t access) { return (access & (kGenericRead | kGenericAll | kFileReadData)) != 0; }
bool Writes(uint32_t access) {
  return (access & (kGenericWrite | kGenericAll | kFileWriteData | kFileAppendData)) != 0;
}

// Maps host errno values to the nearest Windows error; any value not listed becomes the general
// failure code.
uint32_t FromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    // EISDIR reads as access denied, as when Windows is asked to open a folder as a file.
    case EISDIR:
      return kErrorAccessDenied;
    case EEXIST:
      return kErrorFileExists;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
      return kErrorSharingViolation;
    case EXDEV:
      return kErrorNotSameDevice;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case EINVAL:
      return kErrorInvalidParameter;
    default:
      return kErrorGenFailure;
  }
}

// A path as the machine sees it.
struct Target {
  // The host path, empty when the path does not map onto the machine.
  std::string host;
  // machine.FileKey of the host path: the key for file_attributes, open_files and every lock or
  // sharing comparison.
  std::string key;
  bool exists = false;
  bool is_folder = false;
  uint64_t size = 0;
};

// Resolves a path to its host path and key. stat follows links, so a dangling host link reads as
// not existing. When HostPath gives nothing, the key stays empty and exists stays false.
Target Look(const Machine& machine, const std::wstring& path) {
  Target target;
  target.host = machine.HostPath(path);
  if (target.host.empty()) return target;
  target.key = machine.FileKey(target.host);
  struct stat st;
  if (stat(target.host.c_str(), &st) == 0) {
    target.exists = true;
    target.is_folder = S_ISDIR(st.st_mode);
    target.size = target.is_folder ? 0 : static_cast<uint64_t>(st.st_size);
  }
  return target;
}

// "/m/c/a.txt" gives "/m/c", "/a" gives "/", and a name with no slash gives ".".
std::string ParentOf(const std::string& host) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// What Windows says about a path that is not there: 3 when its folder is missing too.
uint32_t MissingError(const std::string& host) {
  if (host.empty()) return kErrorPathNotFound;
  struct stat st;
  // For "/m/c/x/new.txt": if "/m/c/x" is a folder the file is only missing, otherwise the path is.
  if (stat(ParentOf(host).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrorFileNotFound;
  return kErrorPathNotFound;
}

// The '/' after the prefix keeps "/m/c/ab" from counting as below "/m/c/a"; a key equal to the
// folder is not below it.
bool IsBelow(const std::string& key, const std::string& folder_key) {
  return key.size() > folder_key.size() && key.compare(0, folder_key.size(), folder_key) == 0 &&
         key[folder_key.size()] == '/';
}

// Held open without sharing by another process (the test's locked_files).
bool IsLocked(const Machine& machine, const std::string& key) {
  for (const std::wstring& locked : machine.locked_files) {
    // Each locked path is mapped again on every call, so locks follow the current machine's
    // mapping.
    if (machine.FileKey(machine.HostPath(locked)) == key) return true;
  }
  return false;
}

bool IsLockedBelow(const Machine& machine, const std::string& folder_key) {
  for (const std::wstring& locked : machine.locked_files) {
    if (IsBelow(machine.FileKey(machine.HostPath(locked)), folder_key)) return true;
  }
  // This process's own open handles below the folder also count.
  for (const auto& [fd, open] : machine.open_files) {
    if (IsBelow(open.key, folder_key)) return true;
  }
  return false;
}

// The running program's image: Windows refuses to delete it or write to it, but renames it.
bool IsOwnImage(const Machine& machine, const std::string& key) {
  return !machine.module_path.empty() &&
         machine.FileKey(machine.HostPath(machine.module_path)) == key;
}

// CreateFile's sharing check against the handles this process holds.
bool SharingConflict(const Machine& machine, const std::string& key, uint32_t access,
                     uint32_t share) {
  // Only this process's handles in open_files are checked. A conflict arises when either side asks
  // for an access the other does not share: a handle opened for reading that shares only reading
  // makes a new write request conflict, because its share lacks kShareWrite.
  for (const auto& [fd, open] : machine.open_files) {
    if (open.key != key) continue;
    if ((Reads(access) && !(open.share & kShareRead)) ||
        (Writes(access) && !(open.share & kShareWrite)) ||
        (Reads(open.access) && !(share & kShareRead)) ||
        (Writes(open.access) && !(share & kShareWrite))) {
      return true;
    }
  }
  return false;
}

// Deleting or renaming needs every open handle to share deletion.
bool HeldWithoutDeleteShare(const Machine& machine, const std::string& key) {
  for (const auto& [fd, open] : machine.open_files) {
    // A single handle without delete sharing is enough to block.
    if (open.key == key && !(open.share & kShareDelete)) return true;
  }
  return false;
}

// A host symbolic link stands for a junction or link of the machine.
bool IsHostLink(const std::string& host) {
  struct stat st;
  // lstat looks at the link itself rather than its target.
  return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A folder always has the directory bit, plus the reparse bit for a host link, plus its kept bits.
// A file with no side-table entry reads as archive, and an entry of 0 reads as normal.
uint32_t AttributesOf(const Machine& machine, const Target& target) {
  if (!target.exists) return kInvalidAttributes;
  auto it = machine.file_attributes.find(target.key);
  if (target.is_folder) {
    return kAttrDirectory | (IsHostLink(target.host) ? kAttrReparsePoint : 0) |
           (it == machine.file_attributes.end() ? 0 : it->second);
  }
  if (it == machine.file_attributes.end()) return kAttrArchive;
  return it->second == 0 ? kAttrNormal : it->second;
}

// Moves the side-table entries of a renamed file or folder (and what is below it) along.
void RenameKeys(Machine* machine, const std::string& from, const std::string& to) {
  // The target's own entry goes first, so the attributes of a replaced file do not outlive it.
  machine->file_attributes.erase(to);
  // Moved entries are inserted only after the scan, so the loop never meets a key it just created.
  std::vector<std::pair<std::string, uint32_t>> moved;
  for (auto it = machine->file_attributes.begin(); it != machine->file_attributes.end();) {
    if (it->first == from || IsBelow(it->first, from)) {
      // With from "/m/c/old" and to "/m/c/new", "/m/c/old/x.txt" becomes "/m/c/new/x.txt".
      moved.emplace_back(to + it->first.substr(from.size()), it->second);
      it = machine->file_attributes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& entry : moved) machine->file_attributes[entry.first] = entry.second;
  // Open handles follow the file, as they do on Windows.
  for (auto& [fd, open] : machine->open_files) {
    if (open.key == from || IsBelow(open.key, from)) open.key = to + open.key.substr(from.size());
  }
}

// Loops until every byte is written and retries on EINTR. A write that takes nothing is treated as
// a full disk, so the loop cannot spin.
uint32_t WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    ssize_t n = write(fd, bytes + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) return kErrorDiskFull;
    written += static_cast<size_t>(n);
  }
  return kErrorSuccess;
}

// Closes the descriptor when it goes out of scope and ignores negative values. Copying is deleted,
// so no descriptor is closed twice.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Copies in 64 KiB chunks into a destination that is created or truncated with mode 0644; on a
// failure the destination may be left partly written.
uint32_t CopyBytes(const std::string& from, const std::string& to) {
  ScopedFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return FromErrno(errno);
  ScopedFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.get() < 0) return FromErrno(errno);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = read(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) return kErrorSuccess;
    uint32_t error = WriteAll(out.get(), buffer.data(), static_cast<size_t>(n));
    if (error != kErrorSuccess) return error;
  }
}

// The drive letter of a drive path, lower-cased; 0 for a host path.
wchar_t DriveOf(const std::wstring& path) {
  // "C:\\x" gives 'c'.
  if (path.size() >= 2 && path[1] == L':') return sim::FoldChar(path[0]);
  return 0;
}

}  // namespace

File::~File() { Close(); }

// The source is left at -1, so its destructor closes nothing.
File::File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

// Checks run in a fixed order: disposition and access, then mapping, folder and lock, then the
// disposition's own rules, then attribute, own-image and sharing checks. The host file is opened,
// and the handle recorded in open_files, only after all of them pass.
uint32_t File::Open(const std::wstring& path, uint32_t access, uint32_t share,
                    uint32_t disposition) {
  // Closing first means a failed Open leaves the object closed, never holding its old handle.
  Close();
  Machine& machine = Machine::Current();
  if (disposition < kCreateNew || disposition > kTruncateExisting) return kErrorInvalidParameter;
  if (disposition == kTruncateExisting && !Writes(access)) return kErrorInvalidParameter;
  Target target = Look(machine, path);
  if (target.host.empty()) return kErrorPathNotFound;
  if (target.is_folder) return kErrorAccessDenied;
  // A locked path refuses even before it exists: the test says another process holds it.
  if (IsLocked(machine, target.key)) return kErrorSharingViolation;

  int flags = O_CLOEXEC;
  bool replaces = false;  // the file starts out new and empty
  switch (disposition) {
    case kCreateNew:
      if (target.exists) return kErrorFileExists;
      flags |= O_CREAT | O_EXCL;
      replaces = true;
      break;
    case kCreateAlways:
      flags |= O_CREAT | O_TRUNC;
      replaces = true;
      break;
    case kOpenExisting:
      if (!target.exists) return MissingError(target.host);
      break;
    case kOpenAlways:
      if (!target.exists) {
        flags |= O_CREAT;
        replaces = true;
      }
      break;
    case kTruncateExisting:
      if (!target.exists) return MissingError(target.host);
      flags |= O_TRUNC;
      break;
  }
  // A file about to be created whose folder is missing fails here, before open is called.
  if (!target.exists && MissingError(target.host) == kErrorPathNotFound) return kErrorPathNotFound;

  bool truncates = (flags & O_TRUNC) != 0;
  if (target.exists) {
    uint32_t attributes = AttributesOf(machine, target);
    // A read-only file may still be opened for reading, but not for writing or truncation.
    if ((attributes & kAttrReadOnly) && (Writes(access) || truncates)) return kErrorAccessDenied;
    // CreateFile with normal attributes refuses to overwrite a hidden or system file.
    if (disposition == kCreateAlways && (attributes & (kAttrHidden | kAttrSystem))) {
      return kErrorAccessDenied;
    }
    if ((Writes(access) || truncates) && IsOwnImage(machine, target.key)) {
      return kErrorSharingViolation;
    }
    if (SharingConflict(machine, target.key, access, share)) return kErrorSharingViolation;
  }

  // O_TRUNC needs a writable host descriptor, so a truncating open without write access still
  // opens read-write. Read and Write check the recorded access, not the host mode.
  if (Writes(access) && Reads(access)) {
    flags |= O_RDWR;
  } else if (Writes(access)) {
    flags |= O_WRONLY;
  } else {
    flags |= truncates ? O_RDWR : O_RDONLY;
  }
  int fd = open(target.host.c_str(), flags, 0644);
  // ENOENT goes through MissingError, so a missing folder gives path not found rather than file
  // not found.
  if (fd < 0) return errno == ENOENT ? MissingError(target.host) : FromErrno(errno);
  // A file that starts out new loses its side-table entry, so AttributesOf reports it as archive.
  if (replaces || (target.exists && disposition == kCreateAlways)) {
    machine.file_attributes.erase(target.key);
  }
  // The descriptor serves both as the handle and as the key of open_files; sharing and delete
  // checks see this entry until Close.
  machine.open_files[fd] = Machine::OpenFile{target.key, access, share};
  handle_ = fd;
  return kErrorSuccess;
}

uint32_t File::OpenAnsi(const std::string& path, uint32_t access, uint32_t share,
                        uint32_t disposition) {
  return Open(AnsiToWide(path), access, share, disposition);
}

bool File::IsOpen() const { return handle_ >= 0; }

void File::Close() {
  if (handle_ < 0) return;
  int fd = static_cast<int>(handle_);
  // The entry is erased so that later sharing, delete and move checks stop seeing this handle.
  Machine::Current().open_files.erase(fd);
  close(fd);
  handle_ = -1;
}

// Fills the buffer until it is full or the file ends, so a short count means end of file. done
// stays 0 on any error, even after some bytes were read. A file listed in unreadable_files fails
// with kErrorCrc before anything is read.
uint32_t File::Read(void* buffer, size_t size, size_t* done) {
  if (done != nullptr) *done = 0;
  if (handle_ < 0) return kErrorInvalidHandle;
  int fd = static_cast<int>(handle_);
  const Machine& machine = Machine::Current();
  auto it = machine.open_files.find(fd);
  if (it != machine.open_files.end() && !Reads(it->second.access)) return kErrorAccessDenied;
  if (it != machine.open_files.end()) {
    for (const std::wstring& bad : machine.unreadable_files) {
      if (machine.FileKey(machine.HostPath(bad)) == it->second.key) return kErrorCrc;
    }
  }
  char* bytes = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < size) {
    ssize_t n = read(fd, bytes + total, size - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (done != nullptr) *done = total;
  return kErrorSuccess;
}

// disk_bytes_left is a budget shared by every write, and UINT64_MAX means no limit. With 100 left
// and a 150-byte write, the first 100 bytes are written, the budget drops to 0 and the call
// reports a full disk.
uint32_t File::Write(const void* data, size_t size) {
  if (handle_ < 0) return kErrorInvalidHandle;
  int fd = static_cast<int>(handle_);
  Machine& machine = Machine::Current();
  auto it = machine.open_files.find(fd);
  if (it != machine.open_files.end()) {
    if (!Writes(it->second.access)) return kErrorAccessDenied;
    // Writing marks the file for backup, as on Windows.
    auto attributes = machine.file_attributes.find(it->second.key);
    // Only an existing entry is updated; a file without one already reads as archive.
    if (attributes != machine.file_attributes.end()) attributes->second |= kAttrArchive;
  }
  if (size > machine.disk_bytes_left) {
    const size_t fits = static_cast<size_t>(machine.disk_bytes_left);
    machine.disk_bytes_left = 0;
    const uint32_t error = WriteAll(fd, data, fits);
    return error != kErrorSuccess ? error : kErrorDiskFull;
  }
  if (machine.disk_bytes_left != UINT64_MAX) machine.disk_bytes_left -= size;
  return WriteAll(fd, data, size);
}

uint32_t File::SeekTo(uint64_t offset) {
  if (handle_ < 0) return kErrorInvalidHandle;
  // off_t is signed, so offsets above INT64_MAX are rejected instead of turning negative.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return kErrorInvalidParameter;
  if (lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return FromErrno(errno);
  }
  return kErrorSuccess;
}

uint32_t File::SeekToEnd() {
  if (handle_ < 0) return kErrorInvalidHandle;
  if (lseek(static_cast<int>(handle_), 0, SEEK_END) < 0) return FromErrno(errno);
  return kErrorSuccess;
}

uint32_t File::EndHere() {
  if (handle_ < 0) return kErrorInvalidHandle;
  const int fd = static_cast<int>(handle_);
  const off_t position = lseek(fd, 0, SEEK_CUR);
  // ftruncate cuts the file at the current position, or extends it with zeros when the position
  // lies past the end.
  if (position < 0 || ftruncate(fd, position) != 0) return FromErrno(errno);
  return kErrorSuccess;
}

bool File::Size(uint64_t* size) const {
  if (handle_ < 0 || size == nullptr) return false;
  struct stat st;
  if (fstat(static_cast<int>(handle_), &st) != 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

// Clears *bytes first and reads until a read returns nothing. After a read error, the bytes read
// so far stay in *bytes; the file is closed on return by its destructor.
uint32_t ReadWholeFile(const std::wstring& path, std::string* bytes) {
  bytes->clear();
  File file;
  uint32_t error = file.Open(path, kGenericRead, kShareRead, kOpenExisting);
  if (error != kErrorSuccess) return error;
  char buffer[65536];
  for (;;) {
    size_t done = 0;
    error = file.Read(buffer, sizeof(buffer), &done);
    if (error != kErrorSuccess) return error;
    if (done == 0) return kErrorSuccess;
    bytes->append(buffer, done);
  }
}

uint32_t WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  File file;
  // Share 0 makes this fail with a sharing violation while any handle is open on the file, and
  // kCreateAlways refuses hidden or system targets.
  uint32_t error = file.Open(path, kGenericWrite, 0, kCreateAlways);
  if (error != kErrorSuccess) return error;
  return file.Write(bytes.data(), bytes.size());
}

uint32_t GetAttributes(const std::wstring& path) {
  const Machine& machine = Machine::Current();
  return AttributesOf(machine, Look(machine, path));
}

uint32_t GetAttributesAnsi(const std::string& path) { return GetAttributes(AnsiToWide(path)); }

uint32_t SetAttributes(const std::wstring& path, uint32_t attributes) {
  Machine& machine = Machine::Current();
  Target target = Look(machine, path);
  if (!target.exists) return MissingError(target.host);
  // Only the kept bits are stored. Storing 0 makes a file read as normal rather than archive.
  machine.file_attributes[target.key] = attributes & kKeptAttributes;
  return kErrorSuccess;
}

bool PathExists(const std::wstring& path) { return GetAttributes(path) != kInvalidAttributes; }

bool IsFolder(const std::wstring& path) {
  uint32_t attributes = GetAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory);
}

uint32_t MakeFolder(const std::wstring& path) {
  Machine& machine = Machine::Current();
  Target target = Look(machine, path);
  if (target.host.empty()) return kErrorPathNotFound;
  if (target.exists) return kErrorAlreadyExists;
  // Only the last folder is made; a missing parent gives path not found.
  if (MissingError(target.host) == kErrorPathNotFound) return kErrorPathNotFound;
  if (mkdir(target.host.c_str(), 0755) != 0) {
    return errno == EEXIST ? kErrorAlreadyExists : FromErrno(errno);
  }
  machine.file_attributes.erase(target.key);
  return kErrorSuccess;
}

uint32_t MakeFolderAnsi(const std::string& path) { return MakeFolder(AnsiToWide(path)); }

uint32_t RemoveFolder(const std::wstring& path) {
  Machine& machine = Machine::Current();
  Target target = Look(machine, path);
  if (!target.exists) return MissingError(target.host);
  if (!target.is_folder) return kErrorDirectory;
  // The read-only check comes before the link check, so a read-only junction is not removed
  // either.
  if (AttributesOf(machine, target) & kAttrReadOnly) return kErrorAccessDenied;
  if (IsHostLink(target.host)) {  // removing a junction leaves its target alone
    if (unlink(target.host.c_str()) != 0) return FromErrno(errno);
    machine.file_attributes.erase(target.key);
    return kErrorSuccess;
  }
  if (rmdir(target.host.c_str()) != 0) {
    // POSIX lets rmdir report a folder that is not empty as either ENOTEMPTY or EEXIST.
    return (errno == ENOTEMPTY || errno == EEXIST) ? kErrorDirNotEmpty : FromErrno(errno);
  }
  machine.file_attributes.erase(target.key);
  return kErrorSuccess;
}

uint32_t RemoveFile(const std::wstring& path) {
  Machine& machine = Machine::Current();
  Target target = Look(machine, path);
  if (!target.exists) return MissingError(target.host);
  if (target.is_folder) return kErrorAccessDenied;
  if (AttributesOf(machine, target) & kAttrReadOnly) return kErrorAccessDenied;
  // The running image is refused as access denied before any lock or sharing check.
  if (IsOwnImage(machine, target.key)) return kErrorAccessDenied;
  if (IsLocked(machine, target.key) || HeldWithoutDeleteShare(machine, target.key)) {
    return kErrorSharingViolation;
  }
  if (unlink(target.host.c_str()) != 0) return FromErrno(errno);
  machine.file_attributes.erase(target.key);
  return kErrorSuccess;
}

uint32_t RemoveFileAnsi(const std::string& path) { return RemoveFile(AnsiToWide(path)); }

// The source must open for reading while sharing reading. Copying a file onto itself is a sharing
// violation. If the source has no side-table entry, the copy's entry is erased so it reads as
// archive; otherwise the copy gets the source's bits plus archive.
uint32_t CopyFileTo(const std::wstring& from, const std::wstring& to, bool fail_if_exists) {
  Machine& machine = Machine::Current();
  Target source = Look(machine, from);
  if (!source.exists) return MissingError(source.host);
  if (source.is_folder) return kErrorAccessDenied;
  if (IsLocked(machine, source.key) ||
      SharingConflict(machine, source.key, kGenericRead, kShareRead)) {
    return kErrorSharingViolation;
  }
  Target target = Look(machine, to);
  if (target.host.empty()) return kErrorPathNotFound;
  if (target.exists) {
    if (fail_if_exists) return kErrorFileExists;
    if (target.is_folder) return kErrorAccessDenied;
    if (target.key == source.key || IsLocked(machine, target.key) ||
        IsOwnImage(machine, target.key) || SharingConflict(machine, target.key, kGenericWrite, 0)) {
      return kErrorSharingViolation;
    }
    if (AttributesOf(machine, target) & kAttrReadOnly) return kErrorAccessDenied;
  } else if (MissingError(target.host) == kErrorPathNotFound) {
    return kErrorPathNotFound;
  }
  uint32_t error = CopyBytes(source.host, target.host);
  if (error != kErrorSuccess) return error;
  // CopyFile gives the copy the attributes of the original.
  auto attributes = machine.file_attributes.find(source.key);
  if (attributes == machine.file_attributes.end()) {
    machine.file_attributes.erase(target.key);
  } else {
    machine.file_attributes[target.key] = attributes->second | kAttrArchive;
  }
  return kErrorSuccess;
}

uint32_t MoveFileTo(const std::wstring& from, const std::wstring& to, uint32_t flags) {
  Machine& machine = Machine::Current();
  // A delayed move is only recorded in pending_moves, without looking at either path;
  // fail_delayed_moves makes it refuse.
  if (flags & kMoveDelayUntilReboot) {
    if (machine.fail_delayed_moves) return kErrorAccessDenied;
    machine.pending_moves.push_back(sim::PendingMove{from, to});
    return kErrorSuccess;
  }
  if (to.empty()) return kErrorInvalidParameter;
  Target source = Look(machine, from);
  if (!source.exists) return MissingError(source.host);
  if (IsLocked(machine, source.key) || HeldWithoutDeleteShare(machine, source.key)) {
    return kErrorSharingViolation;
  }
  // A folder with a locked or open file somewhere below it cannot move.
  if (source.is_folder && IsLockedBelow(machine, source.key)) return kErrorAccessDenied;
  wchar_t from_drive = DriveOf(from);
  wchar_t to_drive = DriveOf(to);
  // Both sides must name a drive; a host path on either side skips the check. Folders never cross
  // drives, and files cross only with kMoveCopyAllowed, so "C:\\a" to "D:\\a" without it fails.
  if (from_drive != to_drive && from_drive != 0 && to_drive != 0 &&
      (source.is_folder || !(flags & kMoveCopyAllowed))) {
    return kErrorNotSameDevice;
  }

  Target target = Look(machine, to);
  if (target.host.empty()) return kErrorPathNotFound;
  std::string target_host = target.host;
  if (target.exists && target.key == source.key) {
    // Only the case changes: the target resolved to the source, so take the new name as given.
    size_t cut = to.find_last_of(L"\\/");
    std::wstring name = cut == std::wstring::npos ? to.substr(2) : to.substr(cut + 1);
    // The host name is built from the resolved target's parent and the name as given, so the new
    // casing reaches the host.
    target_host = ParentOf(target.host) + "/" + sim::WideToUtf8(name);
  } else if (target.exists) {
    if (!(flags & kMoveReplaceExisting)) return kErrorAlreadyExists;
    if (target.is_folder || source.is_folder) return kErrorAccessDenied;
    if (IsLocked(machine, target.key) || HeldWithoutDeleteShare(machine, target.key)) {
      return kErrorSharingViolation;
    }
    if (IsOwnImage(machine, target.key)) return kErrorAccessDenied;
    if (AttributesOf(machine, target) & kAttrReadOnly) return kErrorAccessDenied;
  } else if (MissingError(target.host) == kErrorPathNotFound) {
    return kErrorPathNotFound;
  }

  // On the host, rename replaces an existing target file in a single step.
  if (rename(source.host.c_str(), target_host.c_str()) != 0) {
    // Host paths on two file systems: copy and delete, as MOVEFILE_COPY_ALLOWED does.
    if (errno != EXDEV || source.is_folder || !(flags & kMoveCopyAllowed)) return FromErrno(errno);
    // If removing the source fails after the copy, the copy stays in place.
    uint32_t error = CopyFileTo(from, to, false);
    if (error != kErrorSuccess) return error;
    return RemoveFile(from);
  }
  // A rename that changes only the case keeps the key, so the side tables need no change.
  if (target.key != source.key) RenameKeys(&machine, source.key, target.key);
  return kErrorSuccess;
}

uint32_t MoveFileToAnsi(const std::string& from, const std::string& to, uint32_t flags) {
  return MoveFileTo(AnsiToWide(from), AnsiToWide(to), flags);
}

uint32_t ListFolder(const std::wstring& folder, std::vector<FindEntry>* entries) {
  entries->clear();
  const Machine& machine = Machine::Current();
  Target target = Look(machine, folder);
  // A missing folder, or a path that is a file, gives path not found.
  if (!target.exists || !target.is_folder) return kErrorPathNotFound;
  struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
  };
  std::unique_ptr<DIR, DirCloser> dir(opendir(target.host.c_str()));
  if (!dir) return FromErrno(errno);
  while (dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    Target child;
    child.host = target.host + "/" + name;
    child.key = machine.FileKey(child.host);
    struct stat st;
    // stat follows links, so a link to a folder is listed as a folder carrying the reparse bit.
    if (stat(child.host.c_str(), &st) != 0) continue;  // a dangling host link
    child.exists = true;
    child.is_folder = S_ISDIR(st.st_mode);
    child.size = child.is_folder ? 0 : static_cast<uint64_t>(st.st_size);
    entries->push_back(FindEntry{sim::Utf8ToWide(name), AttributesOf(machine, child), child.size});
  }
  // NTFS lists a folder in order of its names without case; do the same so runs repeat.
  std::sort(entries->begin(), entries->end(), [](const FindEntry& a, const FindEntry& b) {
    std::wstring fa = sim::FoldCase(a.name);
    std::wstring fb = sim::FoldCase(b.name);
    // Names that fold to the same text fall back to an exact comparison, so the order stays total:
    // "A" comes before "a".
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return kErrorSuccess;
}

// Returns the path unchanged.
std::wstring GetShortPath(const std::wstring& path) { return path; }

}  // namespace platform
