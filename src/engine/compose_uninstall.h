// The uninstall entry points of a compose that is being removed: libraries
// listed in the [Uninstall] section of its description, each with the export
// to call before the compose's files go.
#ifndef ENGINE_COMPOSE_UNINSTALL_H_
#define ENGINE_COMPOSE_UNINSTALL_H_

#include "config/descriptions.h"

namespace engine {

// The export called when a key of [Uninstall] has an empty value.
inline constexpr char kDefaultUninstallExport[] = "UnInstall";

// For each key of [Uninstall] of the compose's loaded description document,
// in order: loads the library <key> from its installed place
// (ResolveDestinationDir of an entry with the compose's name and Path, so the
// file map applies) and calls the export named by the value (int(void)); a
// non-zero result sets NeedRestart. Missing libraries and exports are logged
// and skipped; a compose without the section does nothing.
void CallComposeUninstall(const config::ComposeRecord& compose);

}  // namespace engine

#endif  // ENGINE_COMPOSE_UNINSTALL_H_
