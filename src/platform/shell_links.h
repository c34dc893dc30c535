// Shell links (.lnk files) through the shell's link object: IShellLinkA with
// its IPersistFile. Link strings are ANSI text in the system code page, the
// link file's path is UTF-16, as the shell takes them.
//
// The calling thread must have initialised the component object library
// (platform/com.h); without it Create fails. The simulated machine keeps a
// link as a small text file holding target, arguments and description.
#ifndef PLATFORM_SHELL_LINKS_H_
#define PLATFORM_SHELL_LINKS_H_

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// HRESULT values the layer speaks.
inline constexpr int32_t kComNotInitialized = static_cast<int32_t>(0x800401F0);
// The HRESULT of a Windows error code (HRESULT_FROM_WIN32).
inline constexpr int32_t HresultFromWin32(uint32_t code) {
  return code == 0 ? 0 : static_cast<int32_t>((code & 0xFFFF) | 0x80070000u);
}

// The longest description the engine reads back (characters, without the zero).
inline constexpr size_t kMaxLinkDescription = 259;

// One shell-link object and its persist-file interface; both are released
// with the object. Not copyable.
class ShellLink {
 public:
  ShellLink();
  ~ShellLink();
  ShellLink(const ShellLink&) = delete;
  ShellLink& operator=(const ShellLink&) = delete;

  // CoCreateInstance of the shell-link class (in-process, IShellLinkA), then
  // QueryInterface for IPersistFile. Returns 0 or the failing HRESULT; on a
  // failure nothing is held.
  [[nodiscard]] int32_t Create();
  bool IsCreated() const;

  // The setters and getters act on a created object; the getters return an
  // empty string when there is none or the call fails.
  void SetPath(const std::string& target);
  void SetArguments(const std::string& arguments);
  void SetDescription(const std::string& description);
  std::string GetPath() const;
  std::string GetArguments() const;
  // At most kMaxLinkDescription characters.
  std::string GetDescription() const;

  // IPersistFile::Save(path, remember the file). Returns the HRESULT.
  [[nodiscard]] int32_t Save(const std::wstring& link_path);
  // IPersistFile::Load(path, read access). Returns the HRESULT.
  [[nodiscard]] int32_t Load(const std::wstring& link_path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#endif  // PLATFORM_SHELL_LINKS_H_
