/*
 * Builds every path the engine uses from one install root, read lazily through
 * config::GetInstallRoot and cached in a static string: work folders, the per-kind copies of a
 * file entry, installed destinations with environment and $ macros, scratch file names, the option
 * host library's path and fixed-buffer copies. Each getter goes through InstallRoot, which rereads
 * the root only while the cached copy is shorter than kMinCachedRootChars, so no call order is
 * needed; ResetInstallRootForTesting forces a reread.
 */
#include "engine/paths.h"

#include <cstdlib>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/ini_reader.h"
#include "engine/file_map.h"
#include "engine/system_info.h"
#include "package/data_obtain.h"
#include "platform/environment.h"
#include "platform/system.h"
#include "platform/wow64.h"

namespace engine {

namespace {

// A cached root shorter than this is read again.
constexpr size_t kMinCachedRootChars = 6;
constexpr wchar_t kBuildFolder[] = L"Build_0001";
constexpr wchar_t kSystem32Macro[] = L"$SYSTEM32";  // 9 characters
constexpr wchar_t kWindowsMacro[] = L"$WINDOWS";    // 8 characters

// The process's install root: the one cache the engine keeps.
std::wstring& CachedRoot() {
  // Never deleted, so the string stays usable while other static objects are destroyed.
  static std::wstring* root = new std::wstring();
  return *root;
}

const std::wstring& InstallRoot() {
  std::wstring& root = CachedRoot();
  // A root of fewer than six characters, such as the empty one left by a missing value, is read
  // again on every call.
  if (root.size() < kMinCachedRootChars) root = config::GetInstallRoot();
  return root;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  std::wstring head(prefix);
  return text.size() >= head.size() && base::EqualsNoCase(text.substr(0, head.size()), head);
}

bool EndsWithSeparator(const std::wstring& text) {
  return !text.empty() && (text.back() == L'\\' || text.back() == L'/');
}

std::wstring WithoutTrailingSpace(std::wstring text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r' ||
                           text.back() == L'\n')) {
    text.pop_back();
  }
  return text;
}

// "%s%s\%s\%s" from (compose folder, key, folder word, tail).
std::wstring WorkPath(const std::wstring& compose_folder, const std::wstring& key,
                      const wchar_t* word, const std::wstring& tail) {
  // compose_folder already ends in "\": with root R, GetComposeDir() gives R\Compose\, and key
  // Kernel, word Source and tail a.dll give R\Compose\Kernel\Source\a.dll.
  return base::FormatW(L"%ls%ls\\%ls\\%ls", compose_folder.c_str(), key.c_str(), word,
                       tail.c_str());
}

std::wstring BackupTail(const config::FileEntry& entry) {
  // SubDir and Dest keep same-named files apart in the one backup folder: SubDir bin, Dest x, Name
  // a.dll give Build_0001\bin_x_a.dll.
  if (entry.unique_name) {
    return base::FormatW(L"%ls\\%ls_%ls_%ls", kBuildFolder, entry.sub_dir.c_str(),
                         entry.dest.c_str(), entry.name.c_str());
  }
  return base::FormatW(L"%ls\\%ls", kBuildFolder, entry.name.c_str());
}

// The system folder for a $SYSTEM32 destination of `entry`.
std::wstring SystemFolderFor(const config::FileEntry& entry, bool* system64) {
  *system64 = false;
  // Entries without a kOs64BitFiles bit take the plain system folder and leave system64 false.
  if ((entry.os_mask & kOs64BitFiles) == 0) return platform::GetSystemFolder();
  std::wstring folder;
  if (platform::HasIsWow64Process() && IsWow64() && GetSystemDirectoryFor64(&folder)) {
    *system64 = true;
    return folder;
  }
  base::EngineLog(
      "warning , GetSystemDirectoryFor64 is failed ! so user GetSystemDirectory for win32.");
  return platform::GetSystemFolder();
}

bool CopyToBuffer(const std::wstring& text, wchar_t* buffer) {
  if (buffer == nullptr || text.empty()) return false;
  // At most kPathBufferChars - 1 = 259 characters are copied so the terminator fits: a
  // 300-character path is cut to 259 with buffer[259] set to zero.
  size_t count = text.size() < kPathBufferChars - 1 ? text.size() : kPathBufferChars - 1;
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return true;
}

}  // namespace

std::wstring GetInstallPath(const std::wstring& tail) { return InstallRoot() + tail; }

void ResetInstallRootForTesting() { CachedRoot().clear(); }

std::wstring GetComposeDir() { return GetInstallPath(L"Compose\\"); }

std::wstring GetOutputChangeDir() { return GetInstallPath(L"OutputChange\\"); }

std::wstring GetProductDir() { return GetInstallPath(L"Install\\Product\\"); }

std::wstring GetProductIniPath(const std::wstring& product) {
  // An empty name gives an empty path, not one ending in ".ini".
  if (product.empty()) return std::wstring();
  return GetProductDir() + product + L".ini";
}

std::wstring GetSetupIniPath(const std::wstring& product) {
  if (product.empty()) return std::wstring();
  return GetProductDir() + L"Setup_" + product + L".ini";
}

std::wstring GetPackedName(const config::FileEntry& entry) {
  // One definition with the package reader, which finds packed entries by it.
  return package::PackedNameOf(entry);
}

std::wstring GetFilePath(const std::wstring& compose, const config::FileEntry& entry,
                         PathKind kind) {
  if (compose.empty()) return std::wstring();
  const std::wstring key = config::ComposeKey(compose);
  switch (kind) {
    case PathKind::kSource: {
      std::wstring tail = entry.sub_dir.empty() ? entry.name : entry.sub_dir + L"\\" + entry.name;
      return WorkPath(GetComposeDir(), key, L"Source", tail);
    }
    case PathKind::kBackup:
      return WorkPath(GetComposeDir(), key, L"Backup", BackupTail(entry));
    case PathKind::kOutput:
      return WorkPath(GetComposeDir(), key, L"Output", GetPackedName(entry));
    case PathKind::kInstall:
      // The installed copy ignores compose; the entry's own Compose and Dest decide it.
      return ResolveDestinationDir(entry);
    case PathKind::kTemp:
      return std::wstring();
    case PathKind::kOutputChange:
      return WorkPath(GetOutputChangeDir(), key, L"Output", GetPackedName(entry));
  }
  return std::wstring();
}

std::wstring GetComposeIniPath(const std::wstring& compose, PathKind kind) {
  return config::ComposeIniPathUnder(InstallRoot(), compose, kind);
}

std::wstring GetInstalledComposeIniPath(const std::wstring& compose) {
  return GetComposeIniPath(compose, PathKind::kInstall);
}

std::wstring GetComposeInstallDir(const std::wstring& compose) {
  config::CIniReader description;
  // Empty here lets GetOptionHostPath fall back to <root>Options.
  if (!description.LoadFile(GetInstalledComposeIniPath(compose))) return std::wstring();
  std::wstring folder = description.GetValue(L"Version", L"Path");
  if (folder.empty()) return GetInstallPath();
  // Path Options gives <root>Options\; a Path already ending in a separator is used as is.
  return GetInstallPath(EndsWithSeparator(folder) ? folder : folder + L"\\");
}

std::wstring MakeTempFilePath(const std::wstring& name) {
  std::wstring file = name;
  if (file.empty()) {
    uint32_t random = static_cast<uint32_t>(std::rand()) % 4095;
    uint32_t first_tick = platform::GetTickCountMs();
    uint32_t second_tick = platform::GetTickCountMs();
    file = TempFileName(random, first_tick, second_tick);
  }
  return base::FormatW(L"%ls%ls\\%ls", InstallRoot().c_str(), L"Temp", file.c_str());
}

std::wstring TempFileName(uint32_t random, uint32_t first_tick, uint32_t second_tick) {
  // With random 10, first_tick 40950 and second_tick 40951: a = (10 + 10) / 2 = 10 and 40951 mod
  // 4095 = 1, giving "K1_a.tmp".
  uint32_t a = (random + first_tick / 4095) / 2;
  return base::FormatW(L"K%x_%x.tmp", second_tick % 4095, a);
}

bool IsPathMacro(const std::wstring& text) { return !text.empty() && text[0] == L'$'; }

Destination ResolveDestination(const config::FileEntry& entry) {
  const std::wstring& dest = entry.dest;
  // A macro Dest is not passed to GetMappedName; an empty text is passed instead.
  const std::wstring mapped =
      GetMappedName(entry.compose, entry.name, IsPathMacro(dest) ? std::wstring() : dest);
  Destination destination;
  std::wstring folder;
  if (!dest.empty() && dest[0] == L'%') {
    // The name follows the expanded text directly, with no separator added.
    folder = platform::ExpandEnvironment(dest);
  } else if (!IsPathMacro(dest)) {
    folder = GetInstallPath(WithoutTrailingSpace(entry.compose_path));
    // The compose's folder and Dest are two levels: "\" between them.
    if (!dest.empty() && !folder.empty() && !EndsWithSeparator(folder) && dest[0] != L'\\' &&
        dest[0] != L'/') {
      folder += L'\\';
    }
    folder += dest;
    // Without a root, compose folder and Dest the name stays relative, never "\<name>".
    if (!folder.empty() && !EndsWithSeparator(folder)) folder += L'\\';
  } else if (StartsWithNoCase(dest, kSystem32Macro)) {
    // substr(9) drops exactly the nine macro characters, so "$system32\drivers\" appends
    // "\drivers\" to the system folder; the 64-bit choice is written into destination.system64.
    folder = SystemFolderFor(entry, &destination.system64) + dest.substr(9);
  } else if (StartsWithNoCase(dest, kWindowsMacro)) {
    folder = platform::GetWindowsFolder() + dest.substr(8);
  }
  destination.path = folder + mapped;
  return destination;
}

std::wstring ResolveDestinationDir(const config::FileEntry& entry) {
  return ResolveDestination(entry).path;
}

std::wstring GetOptionHostPath() {
  const std::wstring installed = GetInstalledFilePath(L"Options", L"Prefset.dll");
  // A non-empty GetInstalledFilePath result for the compose Options is used before any computed
  // path.
  if (!installed.empty()) return installed;
  std::wstring folder = GetComposeInstallDir(L"Options");
  if (folder.empty()) folder = GetInstallPath(L"Options");
  if (!EndsWithSeparator(folder)) folder += L'\\';
  return folder + L"Prefset.dll";
}

// False when the root is empty, since CopyToBuffer writes nothing for empty text.
bool CopyInstallRoot(wchar_t* buffer) { return CopyToBuffer(GetInstallPath(), buffer); }

bool CopyComposeInstallDir(const std::wstring& compose, wchar_t* buffer) {
  return CopyToBuffer(GetComposeInstallDir(compose), buffer);
}

bool CopyKernelInstallDir(wchar_t* buffer) { return CopyComposeInstallDir(L"Kernel", buffer); }

bool CopyOptionHostPath(wchar_t* buffer) { return CopyToBuffer(GetOptionHostPath(), buffer); }

}  // namespace engine
