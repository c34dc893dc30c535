// Product and compose shortcuts on the desktop and in the programs menu.
//
// Descriptions declare them in the sections ShortcutFolder (folder key =
// icon, product only), Shortcut (shortcut key = what the link starts),
// ShortcutTitle ("<key><language as %04x>" = title), ShortcutParam (key =
// arguments), ShortcutPosition (key = text naming "desktop" and/or
// "programes") and ShortcutParent (key = folder keys). The programs menu and
// the desktop are the all-users folders on the NT family and the user's own
// on the Windows 95 family.
//
// A link is known by its description, which holds the shortcut key, so it is
// found whatever language its file name is in. The programs menu's
// desktop.ini maps folder keys to the folders' current titles (section
// NameTitleMap), so a later run renames or removes a folder by key.
//
// Every operation initialises the component object library of the calling
// thread for as long as it runs. Failures are logged to the engine log and
// reported as a false result; the engine goes on after them.
#ifndef ENGINE_SHORTCUTS_H_
#define ENGINE_SHORTCUTS_H_

#include <string>

#include "config/descriptions.h"

namespace engine {

// Creates the product's folders (in ShortcutFolder order, titled in the
// user-interface language, GetUiLanguage) and its links. A Shortcut value is
// split at every "-" (empty pieces dropped): piece 1 names the compose,
// piece 2 the file, whose installed path (GetInstalledFilePath) is the
// target; a value with fewer than two pieces or without an installed path is
// passed over. True when every link of every entry was created.
[[nodiscard]] bool CreateProductShortcuts(const config::ProductRecord& product);
// Removes the links of every Shortcut key from the desktop and from the whole
// programs menu, as their positions say, then every ShortcutFolder folder
// (RemoveShortcutFolder with its title in the user-interface language).
void RemoveProductShortcuts(const config::ProductRecord& product);

// Creates the links of a compose description, titled in the compose's
// ui_language. A Shortcut value is split at its first "-" into a file section
// and a file name; the target is the installed path (ResolveDestinationDir)
// of that file line. Passed over: no "-", a missing or malformed file line, an
// empty path, or an OsMask that shares no bit with the running system's. True
// when every link of every entry was created.
[[nodiscard]] bool CreateComposeShortcuts(const config::ComposeRecord& compose);
// Removes the links of every Shortcut key of the compose description.
void RemoveComposeShortcuts(const config::ComposeRecord& compose);

// Makes the folder `title` in the programs menu for folder key `key`: renames
// the folder the map names for `key` when the title changed (and the new one
// does not exist yet), creates it when missing, writes its desktop.ini icon
// (IconFile, IconIndex 0, attributes 38) when `icon` is not empty (a relative
// icon path is taken below the install root), and records key = title in the
// map (attributes 38). True when the map entry was written. False, with an
// engine-log line, when the programs menu cannot be had or the folder cannot
// be created; false, touching nothing, for a title that is not a plain name
// (empty, "." or "..", or holding "\", "/" or ":").
[[nodiscard]] bool CreateShortcutFolder(const std::wstring& key, const std::wstring& icon,
                          const std::wstring& title);

// Removes the folder `title` of the programs menu with everything in it, then
// the folder the map names for `key` and the map entry. Nothing for an empty
// title; a title or mapped name that is not a plain name is not removed.
// False only when the programs menu cannot be had (logged).
[[nodiscard]] bool RemoveShortcutFolder(const std::wstring& title, const std::wstring& key);

// Saves a link to `target` with `arguments` (set only when not empty) and
// `description` at `link_path`. True when the link file was saved; a failed
// save is logged as "error, CreateShortcut file=<path>" with its result code.
[[nodiscard]] bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& link_path);

// Deletes every .lnk file below `folder` (all sub-folders) whose description
// equals `key` (ANSI text, without case). Nothing for an empty key.
void RemoveLinksByKey(const std::wstring& folder, const std::wstring& key);

// The programs menu and the desktop this system uses (see above), without a
// trailing "\"; false when the shell cannot give them.
bool GetProgramsDirectory(std::wstring* path);
bool GetDesktopDirectory(std::wstring* path);

}  // namespace engine

#endif  // ENGINE_SHORTCUTS_H_
