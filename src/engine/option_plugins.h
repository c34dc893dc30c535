// The option pages that installed libraries register with the product's
// option host (Prefset.dll, see option_module.h).
//
// A file entry carries up to ten plug-in slots (parent page, page), each a
// class identifier text; a slot is used when its page identifier is not
// empty. Registrations that could not be made because the host did not load
// wait as string values under
// HKEY_LOCAL_MACHINE\Software\Morvanta\PluginError08:
//   "<Name>_<slot 1..10>" = "<parent>,<page>,<Name>,<Compose>"
// and are retried at the start of every later refresh.
#ifndef ENGINE_OPTION_PLUGINS_H_
#define ENGINE_OPTION_PLUGINS_H_

#include "config/file_entry.h"
#include "engine/install_worker.h"

namespace engine {

inline constexpr wchar_t kPluginErrorKey[] = L"Software\\Morvanta\\PluginError08";

// Tells the host about every used slot of the worker's files, in file and
// slot order: a file in FileState 4 removes its page (RemoveModule(page, 1)),
// any other inserts (parent, page, Name, Compose). Slots whose page
// identifier is not a class identifier are skipped without a message. The
// host is loaded from its default path on the first such slot; when that
// fails, the slots of every file not being removed are recorded
// (RecordPluginError) and nothing is called. After the last file, when any
// slot was handled, the setup process is made a safe process of the file
// guard and the host saves its page tree (SaveToXML). Retries the pending
// values first (RetryPluginErrors). Failures and exceptions of host calls
// are logged and never end the refresh.
void RefreshOptionPlugin(InstallWorker* worker);
// The name the update core calls.
inline void RefreshOptionPlugins(InstallWorker* worker) { RefreshOptionPlugin(worker); }

// Writes a pending value for every used slot of `entry`. False, writing
// nothing, when no slot is used or the key cannot be created or opened.
[[nodiscard]] bool RecordPluginError(const config::FileEntry& entry);

// Reads the pending string values (other types are skipped); with none, or
// when the host does not load from its default path, returns false and
// changes nothing. Otherwise: a value whose data does not split (at ",",
// keeping empty items) into exactly four items is deleted without a call;
// the others are offered to InsertModule, and deleted when it succeeds.
// Then SaveToXML when the host has it; returns true.
[[nodiscard]] bool RetryPluginErrors();

}  // namespace engine

#endif  // ENGINE_OPTION_PLUGINS_H_
