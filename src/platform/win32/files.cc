/*
 * Wraps Win32 file handles and path operations so that each returns a Windows error code, with
 * kErrorSuccess for success, instead of a BOOL. File owns one handle and uses -1 for closed; Open
 * and OpenAnsi close any earlier handle first, and Read and Write clamp each call to the DWORD
 * range. ReadWholeFile and WriteWholeFile build on File. The path helpers call the API directly
 * and turn its BOOL into an error code through ErrorOf, which has to read GetLastError straight
 * after the failing call.
 */
#include "platform/files.h"

#include <windows.h>

#include <utility>

namespace platform {

namespace {

HANDLE ToHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// Called right after the API call, before anything else can change the last error.
uint32_t ErrorOf(BOOL ok) { return ok ? kErrorSuccess : GetLastError(); }

// Closes a FindFirstFileW search.
class ScopedFind {
 public:
  // Takes the handle exactly as FindFirstFileW returns it; INVALID_HANDLE_VALUE means there is
  // nothing to close.
  explicit ScopedFind(HANDLE find) : find_(find) {}
  ~ScopedFind() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  }
  ScopedFind(const ScopedFind&) = delete;
  ScopedFind& operator=(const ScopedFind&) = delete;
  HANDLE get() const { return find_; }

 private:
  HANDLE find_;
};

}  // namespace

File::~File() { Close(); }

// The source is left at -1, the closed value, so its destructor closes nothing.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

uint32_t File::Open(const std::wstring& path, uint32_t access, uint32_t share,
                    uint32_t disposition) {
  Close();
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  handle_ = reinterpret_cast<intptr_t>(file);
  return kErrorSuccess;
}

uint32_t File::OpenAnsi(const std::string& path, uint32_t access, uint32_t share,
                        uint32_t disposition) {
  Close();
  HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  handle_ = reinterpret_cast<intptr_t>(file);
  return kErrorSuccess;
}

// INVALID_HANDLE_VALUE is -1 as a pointer, which matches the -1 stored for a closed file.
bool File::IsOpen() const { return ToHandle(handle_) != INVALID_HANDLE_VALUE; }

void File::Close() {
  if (!IsOpen()) return;
  CloseHandle(ToHandle(handle_));
  handle_ = -1;
}

// *done is zeroed before any check, so a failure never reports bytes read.
uint32_t File::Read(void* buffer, size_t size, size_t* done) {
  *done = 0;
  if (!IsOpen()) return kErrorInvalidHandle;
  // ReadFile counts in DWORDs; a larger request is a short read, as at the end of a file.
  DWORD want = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  DWORD got = 0;
  // A successful read of zero bytes means end of file, and the caller sees done == 0.
  if (!ReadFile(ToHandle(handle_), buffer, want, &got, nullptr)) return GetLastError();
  *done = got;
  return kErrorSuccess;
}

uint32_t File::Write(const void* data, size_t size) {
  if (!IsOpen()) return kErrorInvalidHandle;
  const char* next = static_cast<const char*>(data);
  // WriteFile may write less than asked, so each pass continues from where the last one stopped; 5
  // GiB goes out in pieces of at most MAXDWORD bytes.
  while (size > 0) {
    DWORD want = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(ToHandle(handle_), next, want, &written, nullptr)) return GetLastError();
    // A successful write of nothing would loop forever; the disk is full.
    if (written == 0) return kErrorDiskFull;
    next += written;
    size -= written;
  }
  return kErrorSuccess;
}

uint32_t File::SeekTo(uint64_t offset) {
  if (!IsOpen()) return kErrorInvalidHandle;
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return ErrorOf(SetFilePointerEx(ToHandle(handle_), distance, nullptr, FILE_BEGIN));
}

uint32_t File::SeekToEnd() {
  if (!IsOpen()) return kErrorInvalidHandle;
  LARGE_INTEGER distance;
  distance.QuadPart = 0;
  return ErrorOf(SetFilePointerEx(ToHandle(handle_), distance, nullptr, FILE_END));
}

// Cuts or extends the file at the current position, so a SeekTo or SeekToEnd normally comes first.
uint32_t File::EndHere() {
  if (!IsOpen()) return kErrorInvalidHandle;
  return ErrorOf(SetEndOfFile(ToHandle(handle_)));
}

// Returns false and leaves *size untouched when the file is closed or the query fails.
bool File::Size(uint64_t* size) const {
  LARGE_INTEGER value;
  if (!IsOpen() || !GetFileSizeEx(ToHandle(handle_), &value)) return false;
  *size = static_cast<uint64_t>(value.QuadPart);
  return true;
}

// The string is sized from the file size first, then filled in a loop because one Read may return
// fewer bytes than asked, and finally trimmed to what arrived; a file that grows during the read
// is cut at its first size.
uint32_t ReadWholeFile(const std::wstring& path, std::string* bytes) {
  bytes->clear();
  File file;
  if (uint32_t error = file.Open(path, kGenericRead, kShareRead, kOpenExisting)) return error;
  uint64_t size = 0;
  if (!file.Size(&size)) return GetLastError();
  // A size the string cannot hold is refused here before resize would throw.
  if (size > bytes->max_size()) return kErrorNotEnoughMemory;
  bytes->resize(static_cast<size_t>(size));
  size_t have = 0;
  while (have < bytes->size()) {
    size_t done = 0;
    if (uint32_t error = file.Read(&(*bytes)[have], bytes->size() - have, &done)) {
      // A failed read leaves the output empty rather than partly filled.
      bytes->clear();
      return error;
    }
    if (done == 0) break;  // the file shrank while it was read
    have += done;
  }
  bytes->resize(have);
  return kErrorSuccess;
}

uint32_t WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  File file;
  // Share mode 0 together with create-always replaces the file and keeps others from opening it
  // while it is being written.
  if (uint32_t error = file.Open(path, kGenericWrite, 0, kCreateAlways)) return error;
  return file.Write(bytes.data(), bytes.size());
}

uint32_t GetAttributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

uint32_t GetAttributesAnsi(const std::string& path) { return GetFileAttributesA(path.c_str()); }

uint32_t SetAttributes(const std::wstring& path, uint32_t attributes) {
  return ErrorOf(SetFileAttributesW(path.c_str(), attributes));
}

// Any failure of GetAttributes reads as false, not only a missing path.
bool PathExists(const std::wstring& path) { return GetAttributes(path) != kInvalidAttributes; }

bool IsFolder(const std::wstring& path) {
  uint32_t attributes = GetAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

uint32_t MakeFolder(const std::wstring& path) {
  return ErrorOf(CreateDirectoryW(path.c_str(), nullptr));
}

uint32_t MakeFolderAnsi(const std::string& path) {
  return ErrorOf(CreateDirectoryA(path.c_str(), nullptr));
}

uint32_t RemoveFolder(const std::wstring& path) { return ErrorOf(RemoveDirectoryW(path.c_str())); }

uint32_t RemoveFile(const std::wstring& path) { return ErrorOf(DeleteFileW(path.c_str())); }

uint32_t RemoveFileAnsi(const std::string& path) { return ErrorOf(DeleteFileA(path.c_str())); }

uint32_t CopyFileTo(const std::wstring& from, const std::wstring& to, bool fail_if_exists) {
  return ErrorOf(CopyFileW(from.c_str(), to.c_str(), fail_if_exists ? TRUE : FALSE));
}

uint32_t MoveFileTo(const std::wstring& from, const std::wstring& to, uint32_t flags) {
  // MoveFileExW schedules a deletion only when the new name is NULL, not "".
  return ErrorOf(MoveFileExW(from.c_str(), to.empty() ? nullptr : to.c_str(), flags));
}

uint32_t MoveFileToAnsi(const std::string& from, const std::string& to, uint32_t flags) {
  return ErrorOf(MoveFileExA(from.c_str(), to.empty() ? nullptr : to.c_str(), flags));
}

uint32_t ListFolder(const std::wstring& folder, std::vector<FindEntry>* entries) {
  entries->clear();
  WIN32_FIND_DATAW data;
  // The pattern folder\* matches every entry, and ScopedFind closes the search on every return.
  ScopedFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find.get() == INVALID_HANDLE_VALUE) {
    uint32_t error = GetLastError();
    // An empty match set is not an error: the list stays empty and success is returned.
    return error == ERROR_FILE_NOT_FOUND ? kErrorSuccess : error;
  }
  do {
    std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    FindEntry entry;
    entry.name = std::move(name);
    entry.attributes = data.dwFileAttributes;
    // The size joins the two 32-bit halves; a high part of 1 and a low part of 16 give 4294967312.
    entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entries->push_back(std::move(entry));
  } while (FindNextFileW(find.get(), &data));
  // The loop ends when FindNextFileW fails. Only ERROR_NO_MORE_FILES means the listing is
  // complete; any other error is returned along with the entries read so far.
  uint32_t error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
}

std::wstring GetShortPath(const std::wstring& path) {
  // The first call asks for the size including the zero; the second fills a buffer of that size
  // and returns the length without it.
  DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::wstring short_path(needed, L'\0');
  DWORD length = GetShortPathNameW(path.c_str(), &short_path[0], needed);
  // On any failure, or when the buffer turned out too small between the two calls, the path comes
  // back unchanged.
  if (length == 0 || length >= needed) return path;
  short_path.resize(length);
  return short_path;
}

}  // namespace platform
