/*
 * Creates and removes the desktop and programs-menu shortcuts, and the shortcut folders, that a
 * product's or compose's ini document describes. Each ShortcutFolder key's title is stored in the
 * NameTitleMap section of the programs menu's desktop.ini. PlaceLink reads that map through
 * MapTitle to find the folders named by a link's ShortcutParent keys, which is why
 * CreateProductShortcuts makes the folders before the links. Each link carries its Shortcut key as
 * its description, and RemoveLinksByKey uses that to delete earlier links before a new one is
 * saved and when a product is removed. Each public call sets up COM through ScopedComInit.
 */
#include "engine/shortcuts.h"

#include <cctype>
#include <string>
#include <vector>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/file_entry.h"
#include "config/ini_reader.h"
#include "config/lists.h"
#include "config/utf16.h"
#include "engine/file_map.h"
#include "engine/paths.h"
#include "engine/system_info.h"
#include "engine/ui_language.h"
#include "package/file_support.h"
#include "platform/com.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/shell_links.h"
#include "platform/special_folders.h"
#include "platform/system.h"

namespace engine {

namespace {

constexpr wchar_t kFolderSection[] = L"ShortcutFolder";
constexpr wchar_t kShortcutSection[] = L"Shortcut";
constexpr wchar_t kTitleSection[] = L"ShortcutTitle";
constexpr wchar_t kParamSection[] = L"ShortcutParam";
constexpr wchar_t kPositionSection[] = L"ShortcutPosition";
constexpr wchar_t kParentSection[] = L"ShortcutParent";
constexpr wchar_t kMapSection[] = L"NameTitleMap";
constexpr wchar_t kDesktopIni[] = L"\\desktop.ini";
// Hidden, system and archive.
constexpr uint32_t kDesktopIniAttributes =
    platform::kAttrHidden | platform::kAttrSystem | platform::kAttrArchive;

// Where a shortcut goes, from its ShortcutPosition text.
struct Position {
  bool desktop = false;
  bool menu = false;
};

// Matching is a case-insensitive substring search. A value such as "Desktop,Programes" sets both
// flags, and text holding neither word sets neither.
Position ReadPosition(const config::CIniReader& document, const std::wstring& key) {
  const std::wstring text = base::ToLower(document.GetValue(kPositionSection, key));
  return {text.find(L"desktop") != std::wstring::npos,
          text.find(L"programes") != std::wstring::npos};
}

// The title key is the shortcut key followed by the language as four lowercase hex digits: key
// "App" with language 0x804 reads "App0804".
std::wstring Title(const config::CIniReader& document, const std::wstring& key,
                   uint16_t language) {
  return document.GetValue(kTitleSection,
                           base::FormatW(L"%ls%04x", key.c_str(), static_cast<int>(language)));
}

// A backslash is added only when the folder lacks one, so "C:\M" + "a" and "C:\M\" + "a" both give
// "C:\M\a". An empty folder gives "\a".
std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

// Reads a desktop.ini into `ini`. The shell also accepts ANSI ones, written by
// other programs; their text is taken in the system code page so that a later
// save, in UTF-16, keeps what they hold. A missing file gives an empty
// document; one that is there but cannot be read (held by another program)
// gives false, and must not be saved over: it holds other products' entries.
bool LoadDesktopIni(const std::wstring& path, config::CIniReader* ini) {
  std::string bytes;
  const uint32_t error = platform::ReadWholeFile(path, &bytes);
  if (error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound) return true;
  if (error != platform::kErrorSuccess) {
    base::EngineLogAW(L"error, desktop.ini cannot be read: " + path, error);
    return false;
  }
  // A file that starts with the UTF-16LE byte-order mark FF FE is parsed as it is. Any other file
  // is converted to wide text and given that mark, so Parse always receives UTF-16.
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    ini->Parse(bytes);
    return true;
  }
  std::string utf16 = "\xFF\xFE";
  config::AppendUtf16Le(platform::AnsiToWide(bytes), &utf16);
  ini->Parse(utf16);
  return true;
}

// The read result is ignored. An unreadable desktop.ini therefore gives an empty title, just as a
// key with no entry does.
std::wstring MapTitle(const std::wstring& menu, const std::wstring& key) {
  config::CIniReader map;
  (void)LoadDesktopIni(menu + kDesktopIni, &map);
  return map.GetValue(kMapSection, key);
}

// Saves `ini` to `path` and gives the file the attributes of a desktop.ini.
bool SaveDesktopIni(const config::CIniReader& ini, const std::wstring& path) {
  if (!ini.SaveFile(path)) return false;
  (void)platform::SetAttributes(path, kDesktopIniAttributes);
  return true;
}

// Deletes a folder; when it is not empty, everything in it first. A junction
// or link is removed itself: what it leads to is not the product's.
void RemoveTree(const std::wstring& folder) {
  // A plain removal is tried first. Only a folder that refuses removal, still exists and is not a
  // reparse point gets emptied.
  if (platform::RemoveFolder(folder) == platform::kErrorSuccess) return;
  const uint32_t attributes = platform::GetAttributes(folder);
  if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttrReparsePoint)) {
    return;
  }
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(folder, &entries) != platform::kErrorSuccess) return;
  for (const platform::FindEntry& entry : entries) {
    const std::wstring path = Join(folder, entry.name);
    // Subfolders are handled by recursion. Files have their attributes reset to normal before
    // RemoveLeftover is called on them.
    if (entry.attributes & platform::kAttrDirectory) {
      RemoveTree(path);
    } else {
      (void)platform::SetAttributes(path, platform::kAttrNormal);
      package::RemoveLeftover(path);
    }
  }
  (void)platform::RemoveFolder(folder);
}

bool EndsWithLnk(const std::wstring& name) {
  return name.size() >= 4 && base::EqualsNoCase(name.substr(name.size() - 4), L".lnk");
}

// Compares byte by byte, folding case with std::tolower in the current C locale. Link descriptions
// are read back as narrow text, so the comparison is narrow too.
bool EqualsNoCaseAnsi(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// One ShellLink is reused for every file. Each .lnk file is loaded and is deleted when its
// description equals `key`, ignoring case.
void RemoveLinksIn(const std::wstring& folder, const std::string& key, platform::ShellLink* link) {
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(folder, &entries) != platform::kErrorSuccess) return;
  for (const platform::FindEntry& entry : entries) {
    const std::wstring path = Join(folder, entry.name);
    if (entry.attributes & platform::kAttrReparsePoint) continue;  // leads out of the menu
    if (entry.attributes & platform::kAttrDirectory) {
      RemoveLinksIn(path, key, link);
    } else if (EndsWithLnk(entry.name) && link->Load(path) >= 0 &&
               EqualsNoCaseAnsi(link->GetDescription(), key)) {
      package::RemoveLeftover(path);
    }
  }
}

// What one Shortcut entry asks for.
struct LinkRequest {
  std::wstring key;
  std::wstring title;
  std::wstring target;
  std::wstring arguments;
  Position position;
  std::wstring parents;  // folder keys
};

LinkRequest ReadRequest(const config::CIniReader& document, const std::wstring& key,
                        const std::wstring& target, uint16_t language) {
  LinkRequest request;
  request.key = key;
  request.title = Title(document, key, language);
  request.target = target;
  request.arguments = document.GetValue(kParamSection, key);
  request.position = ReadPosition(document, key);
  request.parents = document.GetValue(kParentSection, key);
  return request;
}

// Places the links of one entry; true when every one was created.
bool PlaceLink(const LinkRequest& request) {
  // The title becomes the link's file name. A title that is not a plain file name fails the whole
  // entry before anything is placed.
  if (!base::IsPlainFileName(request.title)) return false;
  const std::wstring link_name = request.title + L".lnk";
  bool ok = true;
  if (request.position.desktop) {
    std::wstring desktop;
    if (GetDesktopDirectory(&desktop)) {
      // Earlier links carrying the same key are removed first, so a link left under an old title
      // does not stay behind.
      RemoveLinksByKey(desktop, request.key);
      // The `&& ok` keeps any earlier failure while every placement is still attempted.
      ok = CreateShortcut(request.target, request.arguments, request.key,
                          Join(desktop, link_name)) && ok;
    } else {
      ok = false;
    }
  }
  if (!request.position.menu) return ok;
  std::wstring menu;
  // Without a programs menu no menu link can be placed, and the result is false even if the
  // desktop link succeeded.
  if (!GetProgramsDirectory(&menu)) return false;
  // Each parent key is looked up in NameTitleMap. An unmapped or unusable title, or a folder that
  // cannot be made, fails that parent, and the loop moves on to the next one.
  for (const std::wstring& parent : config::SplitEngineList(request.parents)) {
    const std::wstring title = MapTitle(menu, parent);
    if (!base::IsPlainFileName(title)) {
      ok = false;
      continue;
    }
    const std::wstring folder = Join(menu, title) + L"\\";
    if (!platform::IsFolder(folder) && platform::MakeFolder(folder) != platform::kErrorSuccess) {
      ok = false;
      continue;
    }
    RemoveLinksByKey(folder, request.key);
    ok = CreateShortcut(request.target, request.arguments, request.key, folder + link_name) && ok;
  }
  return ok;
}

// Removes the links of every Shortcut key of a description.
void RemoveDescribedLinks(const config::CIniReader& document) {
  // Only keys of the Shortcut section are handled. For the menu, the search starts at the programs
  // folder and, because RemoveLinksIn recurses, covers every subfolder below it.
  const config::IniSection* shortcuts = document.FindSection(kShortcutSection);
  std::wstring desktop;
  std::wstring menu;
  const bool have_desktop = GetDesktopDirectory(&desktop);
  const bool have_menu = GetProgramsDirectory(&menu);
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(shortcuts); ++i) {
    const std::wstring& key = config::CIniReader::GetKeyAt(shortcuts, i)->key;
    const Position position = ReadPosition(document, key);
    if (position.desktop && have_desktop) RemoveLinksByKey(desktop, key);
    if (position.menu && have_menu) RemoveLinksByKey(menu, key);
  }
}

// The target of a compose shortcut value "<section>-<file>"; empty when the
// entry is to be passed over.
std::wstring ComposeTarget(const config::ComposeRecord& compose, const std::wstring& value) {
  // The value is split at the first dash only, so "Main-bin-x.exe" gives section "Main" and file
  // "bin-x.exe".
  const size_t dash = value.find(L'-');
  if (dash == std::wstring::npos) return std::wstring();
  const std::wstring section = value.substr(0, dash);
  const std::wstring file = value.substr(dash + 1);
  const config::IniEntry* line =
      config::CIniReader::FindKey(compose.document.FindSection(section), file);
  // An empty section or file name, or a file that the section does not list, causes the entry to
  // be passed over.
  if (section.empty() || file.empty() || line == nullptr) return std::wstring();
  config::FileEntry entry;
  std::wstring ignored;
  if (!config::ParseFileLine(line->key, line->value, &entry, &ignored)) return std::wstring();
  // The parsed entry is given its section and compose details, so that ResolveDestinationDir sees
  // which compose and section it came from.
  entry.section = section;
  entry.compose = compose.name;
  entry.compose_path = compose.install_path;
  // An os_mask of 0 applies to every system. Any other mask passes the entry over unless it shares
  // a bit with GetOsMask().
  if (entry.os_mask != 0 && (entry.os_mask & GetOsMask()) == 0) return std::wstring();
  return ResolveDestinationDir(entry);
}

}  // namespace

bool GetProgramsDirectory(std::wstring* path) {
  // On NT-family systems the all-users programs folder is used; on other systems the per-user one
  // is used.
  const bool nt = platform::GetOsVersion().platform_id == platform::kPlatformWin32Nt;
  return platform::GetSpecialFolder(nt ? platform::SpecialFolder::kCommonPrograms
                                       : platform::SpecialFolder::kPrograms,
                                    path) == platform::kErrorSuccess;
}

bool GetDesktopDirectory(std::wstring* path) {
  // The same choice applies here: the all-users desktop on NT-family systems, the per-user desktop
  // elsewhere.
  const bool nt = platform::GetOsVersion().platform_id == platform::kPlatformWin32Nt;
  return platform::GetSpecialFolder(nt ? platform::SpecialFolder::kCommonDesktop
                                       : platform::SpecialFolder::kDesktop,
                                    path) == platform::kErrorSuccess;
}

bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& link_path) {
  platform::ScopedComInit com;
  platform::ShellLink link;
  if (link.Create() < 0) return false;
  // The path, arguments and description are stored as ANSI text. This is why RemoveLinksIn
  // compares descriptions as narrow strings.
  link.SetPath(platform::WideToAnsi(target));
  if (!arguments.empty()) link.SetArguments(platform::WideToAnsi(arguments));
  link.SetDescription(platform::WideToAnsi(description));
  const int32_t result = link.Save(link_path);
  if (result < 0) {
    const std::string line =
        base::FormatA("error, CreateShortcut file=%s", platform::WideToAnsi(link_path).c_str());
    base::EngineLog(line.c_str(), static_cast<uint32_t>(result));
    return false;
  }
  return true;
}

void RemoveLinksByKey(const std::wstring& folder, const std::wstring& key) {
  // An empty key would match every link that has an empty description, so nothing is removed for
  // it.
  if (key.empty()) return;
  platform::ScopedComInit com;
  platform::ShellLink link;
  if (link.Create() < 0) return;
  RemoveLinksIn(folder, platform::WideToAnsi(key), &link);
}

bool CreateShortcutFolder(const std::wstring& key, const std::wstring& icon,
                          const std::wstring& title) {
  std::wstring menu;
  if (!GetProgramsDirectory(&menu)) {
    base::EngineLogAW(L"error , GetProgramsDirectory error lpTitle=" + title);
    return false;
  }
  if (!base::IsPlainFileName(title)) return false;
  const std::wstring folder = Join(menu, title);
  // If the key was mapped to a different title, that folder is renamed to the new title so its
  // contents move along. This happens only when the new folder does not exist yet and the old one
  // does.
  const std::wstring old_title = MapTitle(menu, key);
  if (base::IsPlainFileName(old_title) && !base::EqualsNoCase(old_title, title) &&
      !platform::IsFolder(folder) && platform::IsFolder(Join(menu, old_title))) {
    (void)platform::MoveFileTo(Join(menu, old_title), folder, 0);
  }
  if (!platform::IsFolder(folder) && platform::MakeFolder(folder) != platform::kErrorSuccess) {
    base::EngineLogAW(L"error,shortcut folder create directory :" + folder);
    return false;
  }
  if (!icon.empty()) {
    // An icon that starts with a drive letter and colon, or with "\\", is kept as it is. Any other
    // icon is resolved through GetInstallPath.
    const bool absolute = icon.size() >= 2 && (icon[1] == L':' || icon.compare(0, 2, L"\\\\") == 0);
    config::CIniReader folder_ini;
    // An existing desktop.ini that cannot be read is left alone and the icon is not set. The
    // folder still counts as created.
    if (LoadDesktopIni(folder + kDesktopIni, &folder_ini)) {
      folder_ini.SetValue(L".ShellClassInfo", L"IconFile", absolute ? icon : GetInstallPath(icon));
      folder_ini.SetValue(L".ShellClassInfo", L"IconIndex", L"0");
      (void)SaveDesktopIni(folder_ini, folder + kDesktopIni);
    }
  }
  config::CIniReader map;
  // The map is saved even when the title has not changed. If the menu's desktop.ini cannot be
  // read, the folder exists but the function returns false.
  if (!LoadDesktopIni(menu + kDesktopIni, &map)) return false;
  map.SetValue(kMapSection, key, title);
  return SaveDesktopIni(map, menu + kDesktopIni);
}

bool RemoveShortcutFolder(const std::wstring& title, const std::wstring& key) {
  if (title.empty()) return true;
  std::wstring menu;
  if (!GetProgramsDirectory(&menu)) {
    base::EngineLogAW(L"error , GetProgramsDirectory error lpTitle=" + title);
    return false;
  }
  // Both the folder named by the current title and the one recorded in the map are removed, so a
  // folder renamed since it was created is also caught.
  if (base::IsPlainFileName(title)) RemoveTree(Join(menu, title));
  config::CIniReader map;
  // A map that cannot be read stops removal of the mapped folder, but the call still counts as a
  // success.
  if (!LoadDesktopIni(menu + kDesktopIni, &map)) return true;
  const std::wstring mapped = map.GetValue(kMapSection, key);
  if (mapped.empty()) return true;
  if (base::IsPlainFileName(mapped)) RemoveTree(Join(menu, mapped));
  config::CIniReader::RemoveKey(map.FindSection(kMapSection), key);
  (void)SaveDesktopIni(map, menu + kDesktopIni);
  return true;
}

bool CreateProductShortcuts(const config::ProductRecord& product) {
  platform::ScopedComInit com;
  const config::CIniReader& document = product.document;
  const uint16_t language = GetUiLanguage();
  const config::IniSection* folders = document.FindSection(kFolderSection);
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(folders); ++i) {
    const config::IniEntry* folder = config::CIniReader::GetKeyAt(folders, i);
    // A folder that cannot be made fails its links below, which count.
    (void)CreateShortcutFolder(folder->key, folder->value, Title(document, folder->key, language));
  }
  bool ok = true;
  const config::IniSection* shortcuts = document.FindSection(kShortcutSection);
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(shortcuts); ++i) {
    const config::IniEntry* shortcut = config::CIniReader::GetKeyAt(shortcuts, i);
    std::vector<std::wstring> pieces;
    // Empty pieces are dropped and only the first two are used. So "Sec--a.exe" gives Sec and
    // a.exe, while "Sec-my-app.exe" gives Sec and my.
    for (const std::wstring& piece : base::Split(shortcut->value, L'-')) {
      if (!piece.empty()) pieces.push_back(piece);
    }
    if (pieces.size() < 2) continue;
    const std::wstring target = GetInstalledFilePath(pieces[0], pieces[1]);
    // A file that is not installed gives no target, and the entry is skipped without failing the
    // result.
    if (target.empty()) continue;
    ok = PlaceLink(ReadRequest(document, shortcut->key, target, language)) && ok;
  }
  return ok;
}

void RemoveProductShortcuts(const config::ProductRecord& product) {
  platform::ScopedComInit com;
  const config::CIniReader& document = product.document;
  // Links are removed before folders. Each folder is then deleted whole through
  // RemoveShortcutFolder.
  RemoveDescribedLinks(document);
  const uint16_t language = GetUiLanguage();
  const config::IniSection* folders = document.FindSection(kFolderSection);
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(folders); ++i) {
    const std::wstring& key = config::CIniReader::GetKeyAt(folders, i)->key;
    // Only a programs menu that cannot be found fails it, and that is logged.
    (void)RemoveShortcutFolder(Title(document, key, language), key);
  }
}

bool CreateComposeShortcuts(const config::ComposeRecord& compose) {
  platform::ScopedComInit com;
  const config::CIniReader& document = compose.document;
  bool ok = true;
  const config::IniSection* shortcuts = document.FindSection(kShortcutSection);
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(shortcuts); ++i) {
    const config::IniEntry* shortcut = config::CIniReader::GetKeyAt(shortcuts, i);
    const std::wstring target = ComposeTarget(compose, shortcut->value);
    if (target.empty()) continue;
    // Titles here use the compose's own ui_language rather than GetUiLanguage.
    ok = PlaceLink(ReadRequest(document, shortcut->key, target, compose.ui_language)) && ok;
  }
  return ok;
}

void RemoveComposeShortcuts(const config::ComposeRecord& compose) {
  platform::ScopedComInit com;
  // Only links are removed for a compose; its ShortcutFolder section is not read.
  RemoveDescribedLinks(compose.document);
}

}  // namespace engine
