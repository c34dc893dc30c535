// Files and folders. Paths are Windows paths ("C:\dir\name"); every call
// returns a Windows error code (0 = success) unless it says otherwise.
#ifndef PLATFORM_FILES_H_
#define PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace platform {

// Access, sharing and creation values of CreateFile.
inline constexpr uint32_t kGenericRead = 0x80000000;
inline constexpr uint32_t kGenericWrite = 0x40000000;
inline constexpr uint32_t kShareRead = 0x1;
inline constexpr uint32_t kShareWrite = 0x2;
inline constexpr uint32_t kShareDelete = 0x4;
inline constexpr uint32_t kCreateNew = 1;
inline constexpr uint32_t kCreateAlways = 2;
inline constexpr uint32_t kOpenExisting = 3;
inline constexpr uint32_t kOpenAlways = 4;
inline constexpr uint32_t kTruncateExisting = 5;

// MoveFileEx flags.
inline constexpr uint32_t kMoveReplaceExisting = 0x1;
inline constexpr uint32_t kMoveCopyAllowed = 0x2;
inline constexpr uint32_t kMoveDelayUntilReboot = 0x4;

// An open file; closes itself. Not copyable.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // CreateFileW. The wide and ANSI forms differ only in how the path is given.
  [[nodiscard]] uint32_t Open(const std::wstring& path, uint32_t access, uint32_t share,
                              uint32_t disposition);
  [[nodiscard]] uint32_t OpenAnsi(const std::string& path, uint32_t access, uint32_t share,
                                  uint32_t disposition);
  bool IsOpen() const;
  void Close();

  // ReadFile: *done receives the bytes read; 0 bytes at the end of the file.
  [[nodiscard]] uint32_t Read(void* buffer, size_t size, size_t* done);
  // WriteFile of the whole buffer.
  [[nodiscard]] uint32_t Write(const void* data, size_t size);
  [[nodiscard]] uint32_t SeekTo(uint64_t offset);
  [[nodiscard]] uint32_t SeekToEnd();
  // SetEndOfFile: the file ends at the current position.
  [[nodiscard]] uint32_t EndHere();
  // GetFileSizeEx; returns false when the size cannot be read.
  bool Size(uint64_t* size) const;

 private:
  intptr_t handle_ = -1;
};

// Reads until `size` bytes are in or the file ends; *done gets the count.
// ReadFile may hand back less than asked, so callers that need a whole field
// go through this. Returns the first read error.
[[nodiscard]] uint32_t ReadUpTo(File* file, void* buffer, size_t size, size_t* done);

// The whole content of a file, or an error.
[[nodiscard]] uint32_t ReadWholeFile(const std::wstring& path, std::string* bytes);
// Creates or truncates the file and writes bytes.
[[nodiscard]] uint32_t WriteWholeFile(const std::wstring& path, const std::string& bytes);

// GetFileAttributesW; kInvalidAttributes when the path does not exist.
uint32_t GetAttributes(const std::wstring& path);
uint32_t GetAttributesAnsi(const std::string& path);
[[nodiscard]] uint32_t SetAttributes(const std::wstring& path, uint32_t attributes);
bool PathExists(const std::wstring& path);
bool IsFolder(const std::wstring& path);

[[nodiscard]] uint32_t MakeFolder(const std::wstring& path);  // CreateDirectoryW
[[nodiscard]] uint32_t MakeFolderAnsi(const std::string& path);  // CreateDirectoryA
[[nodiscard]] uint32_t RemoveFolder(const std::wstring& path);  // RemoveDirectoryW
[[nodiscard]] uint32_t RemoveFile(const std::wstring& path);  // DeleteFileW
[[nodiscard]] uint32_t RemoveFileAnsi(const std::string& path);  // DeleteFileA
[[nodiscard]] uint32_t CopyFileTo(const std::wstring& from, const std::wstring& to,
                                  bool fail_if_exists);
// MoveFileExW. An empty `to` with kMoveDelayUntilReboot schedules a deletion.
[[nodiscard]] uint32_t MoveFileTo(const std::wstring& from, const std::wstring& to,
                                  uint32_t flags);
// MoveFileExA, as the delayed moves of the engine are made.
[[nodiscard]] uint32_t MoveFileToAnsi(const std::string& from, const std::string& to,
                                      uint32_t flags);

struct FindEntry {
  std::wstring name;  // file name only
  uint32_t attributes = 0;
  uint64_t size = 0;
};
// FindFirstFileW/FindNextFileW over `folder` + "\*", without "." and "..".
[[nodiscard]] uint32_t ListFolder(const std::wstring& folder, std::vector<FindEntry>* entries);

// GetShortPathNameW; the long path itself where no short form exists.
std::wstring GetShortPath(const std::wstring& path);

}  // namespace platform

#endif  // PLATFORM_FILES_H_
