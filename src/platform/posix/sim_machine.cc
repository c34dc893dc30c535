/*
 * Builds and runs the simulated Windows machine: each Machine owns a folder tree on the host whose
 * one-letter folders stand for drives, plus the registry roots and the tables that platform calls
 * record into. Machines made with the public constructor form a stack through g_current and
 * previous_, and Current() falls back to a default machine that is never removed when none of them
 * lives. HostPathOf turns a Windows drive path into a host path: it resolves "." and "..", applies
 * the WOW64 Sysnative and SysWOW64 aliases when asked, and then matches each existing component on
 * disk without case. FileKey gives the folded absolute host path that keys open files and file
 * attributes.
 */
#include "platform/posix/sim_machine.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/posix/sim_text.h"

namespace platform::sim {

namespace {

// The machine set up last and still alive; null means the default machine serves.
Machine* g_current = nullptr;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// TMPDIR when it is set and non-empty, else /tmp; the roots of fresh machines and of the default
// machine are made there.
std::string HostTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The spelling on disk of the entry of `folder` named `name` without case; empty when none.
// An exact match wins, as a case-sensitive host may hold both spellings.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  // The exact spelling is tried first with lstat. Only when that fails is the folder scanned, and
  // the first entry in readdir order that folds equal is returned, so with "Foo" and "FOO" both
  // present, a lookup of "foo" may get either one.
  struct stat st;
  if (lstat((folder + "/" + name).c_str(), &st) == 0) return name;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  // A missing or unreadable folder gives no match, which stops further matching in HostPathOf.
  if (!dir) return {};
  std::wstring wanted = FoldCase(Utf8ToWide(name));
  while (dirent* entry = readdir(dir.get())) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (FoldCase(Utf8ToWide(candidate)) == wanted) return candidate;
  }
  return {};
}

// Replaces any subkey of that name with an empty node; the shown code calls it only while laying
// out a machine.
void AddKey(RegNode* parent, const std::wstring& name) {
  std::wstring lower = FoldCase(name);
  parent->subkeys[lower] = std::make_unique<RegNode>();
  parent->subkey_names[lower] = name;
}

}  // namespace

// Made on first use through the private constructor, so it never joins the g_current chain and
// keeps its root when destroyed; the user id in the folder name gives each host user their own
// default machine.
Machine& DefaultMachine() {
  // Never removed: the package tool's files may live under it between runs.
  static Machine machine(HostTempFolder() + "/setup-sim-default-" + std::to_string(getuid()),
                         false);
  return machine;
}

Machine::Machine() {
  std::string pattern = HostTempFolder() + "/setup-sim-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp replaces the XXXXXX in place, hence the writable, NUL-terminated copy of the pattern.
  if (mkdtemp(buffer.data()) == nullptr) {
    // Without a root every drive path would land at the host's "/c"; stop instead.
    std::perror("setup simulated machine: mkdtemp");
    std::abort();
  }
  root_ = buffer.data();
  owns_root_ = true;
  MakeStandardLayout();
  // Each new machine hides the one before it, and the destructor restores that one, so nested test
  // scopes behave as a stack.
  previous_ = g_current;
  g_current = this;
}

Machine::Machine(const std::string& root, bool owns_root) : root_(root), owns_root_(owns_root) {
  // The result of mkdir is ignored, since the folder may remain from an earlier run.
  mkdir(root_.c_str(), 0700);
  MakeStandardLayout();
}

// When machines die out of order, say A is made, then B, and A is destroyed first, B's previous_
// is pointed past A to A's predecessor, so destroying B later restores that one.
Machine::~Machine() {
  if (g_current == this) {
    g_current = previous_;
  } else {
    // Destroyed out of order: unlink it from the chain so no machine restores a dead one.
    for (Machine* machine = g_current; machine != nullptr; machine = machine->previous_) {
      if (machine->previous_ == this) {
        machine->previous_ = previous_;
        break;
      }
    }
  }
  if (owns_root_ && !root_.empty()) {
    std::error_code ignored;
    // Errors are swallowed so that a half-removed tree never throws out of the destructor.
    std::filesystem::remove_all(root_, ignored);
  }
}

Machine& Machine::Current() { return g_current != nullptr ? *g_current : DefaultMachine(); }

void Machine::MakeStandardLayout() {
  for (const char* folder :
       {"/c", "/c/windows", "/c/windows/system32", "/c/windows/SysWOW64", "/c/windows/temp",
        "/c/setup"}) {
    mkdir((root_ + folder).c_str(), 0755);
  }
  // The keys every Windows has, so opening them tells rights apart from absence.
  AddKey(&registry_roots[2], L"SOFTWARE");
  AddKey(&registry_roots[2], L"SYSTEM");
  AddKey(&registry_roots[1], L"Software");
}

// The folder is named by the folded letter, as HostPathOf names drive folders; a character that is
// not a letter is ignored.
void Machine::AddDrive(wchar_t letter) {
  if (!IsDriveLetter(letter)) return;
  std::string folder = root_ + "/";
  folder.push_back(static_cast<char>(FoldChar(letter)));
  mkdir(folder.c_str(), 0755);
}

std::string Machine::HostPath(const std::wstring& path) const { return HostPathOf(path, true); }

namespace {

// The components of a drive path after its "C:", with "." and ".." resolved as
// Windows does; ".." stops at the drive root.
std::vector<std::wstring> DrivePathParts(const std::wstring& text) {
  // Starts after the two drive characters; both slash kinds separate, and empty parts are dropped.
  // "C:\a\..\..\b\.\c" gives {b, c}, because the second ".." finds nothing left to drop.
  std::vector<std::wstring> parts;
  size_t start = 2;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::wstring part = text.substr(start, end - start);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool Machine::IsSystemFolderPath(const std::vector<std::wstring>& parts, wchar_t drive) const {
  // False unless system_folder is on the same drive; otherwise it is a prefix match of its parts
  // without case, so C:\WINDOWS\System32\drivers counts as inside C:\windows\system32.
  if (system_folder.size() < 2 || FoldChar(system_folder[0]) != FoldChar(drive)) return false;
  std::vector<std::wstring> system = DrivePathParts(system_folder);
  if (system.empty() || parts.size() < system.size()) return false;
  for (size_t i = 0; i < system.size(); ++i) {
    if (FoldCase(parts[i]) != FoldCase(system[i])) return false;
  }
  return true;
}

std::string Machine::HostPathOf(const std::wstring& path, bool redirect) const {
  std::wstring text = path;
  // "\\?\C:\..." names the same file as "C:\...".
  if (text.size() >= 6 && IsSeparator(text[0]) && IsSeparator(text[1]) && text[2] == L'?' &&
      IsSeparator(text[3]) && IsDriveLetter(text[4]) && text[5] == L':') {
    text.erase(0, 4);
  }
  // Anything that is not a drive path, relative names included, goes to the host unchanged except
  // for its slashes: "logs\a.txt" becomes "logs/a.txt".
  if (text.size() < 2 || text[1] != L':' || !IsDriveLetter(text[0])) {
    std::string host = WideToUtf8(text);
    for (char& c : host) {
      if (c == '\\') c = '/';
    }
    return host;
  }

  std::vector<std::wstring> parts = DrivePathParts(text);
  // A 32-bit program on a 64-bit system reaches the 64-bit system folder
  // through the Windows folder's Sysnative while redirection is on.
  if (redirect && is_wow64 && has_sysnative && !fs_redirection_disabled &&
      FoldChar(windows_folder[0]) == FoldChar(text[0])) {
    std::vector<std::wstring> alias = DrivePathParts(windows_folder);
    alias.push_back(L"Sysnative");
    if (parts.size() >= alias.size() &&
        std::equal(alias.begin(), alias.end(), parts.begin(),
                   [](const std::wstring& a, const std::wstring& b) {
                     return FoldCase(a) == FoldCase(b);
                   })) {
      std::vector<std::wstring> real = DrivePathParts(system_folder);
      real.insert(real.end(), parts.begin() + alias.size(), parts.end());
      parts = std::move(real);
      redirect = false;
    }
  }
  // A 32-bit program on a 64-bit system reaches SysWOW64 for the system folder.
  if (redirect && is_wow64 && !fs_redirection_disabled && IsSystemFolderPath(parts, text[0])) {
    std::vector<std::wstring> redirected = DrivePathParts(windows_folder);
    redirected.push_back(L"SysWOW64");
    redirected.insert(redirected.end(), parts.begin() + DrivePathParts(system_folder).size(),
                      parts.end());
    parts = std::move(redirected);
  }

  // Components are matched on disk one by one. After the first one that is not found, the rest
  // keep their given spelling, so a file about to be created is named as the caller spelled it.
  std::string host = root_ + "/";
  host.push_back(static_cast<char>(FoldChar(text[0])));
  bool resolving = true;
  for (const std::wstring& part : parts) {
    std::string name = WideToUtf8(part);
    if (resolving) {
      std::string found = MatchEntry(host, name);
      if (found.empty()) {
        resolving = false;  // below a missing component nothing exists to match
      } else {
        name = found;
      }
    }
    host += "/" + name;
  }
  return host;
}

std::string Machine::FileKey(const std::string& host_path) const {
  std::string absolute = host_path;
  if (absolute.empty() || absolute[0] != '/') {
    // A relative path is joined to the working directory, and it stays relative if getcwd fails.
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) != nullptr) absolute = std::string(cwd) + "/" + absolute;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // Handles dots as DrivePathParts does, but on '/' only, so "/tmp/x/../Y" and "/TMP/y" give the
  // same key.
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  return FoldUtf8(key.empty() ? "/" : key);
}

// Atomic and shared by all machines. Counting up by 4 from 0x1000 keeps every handle non-zero,
// leaving 0 to mean no handle, as RegKey and Process use it.
intptr_t Machine::NewHandle() {
  static std::atomic<intptr_t> next{0x1000};
  return next.fetch_add(4);
}

RegNode* Machine::RegistryRoot(RootKey root) {
  switch (root) {
    case kHkeyClassesRoot:
      return &registry_roots[0];
    case kHkeyCurrentUser:
      return &registry_roots[1];
    case kHkeyLocalMachine:
      return &registry_roots[2];
    case kHkeyUsers:
      return &registry_roots[3];
    default:
      return nullptr;
  }
}

// Writes without redirection and creates any missing parent folders. A failed write leaves the
// file cut short. Attributes set earlier for the file are dropped, so it reports kAttrArchive
// again.
void Machine::PutFile(const std::wstring& path, const std::string& bytes) {
  std::string host = HostPathOf(path, false);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  file_attributes.erase(FileKey(host));
}

// Reads the whole file in 64 KiB chunks; a file that cannot be opened and an empty file both give
// an empty string.
std::string Machine::FileText(const std::wstring& path) const {
  std::string bytes;
  int fd = open(HostPathOf(path, false).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0) bytes.append(buffer, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

// Uses lstat, so a symbolic link counts as existing even when its target is missing.
bool Machine::Exists(const std::wstring& path) const {
  struct stat st;
  return lstat(HostPathOf(path, false).c_str(), &st) == 0;
}

}  // namespace platform::sim
