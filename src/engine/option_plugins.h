// The option pages that installed libraries register with the product's
// option host.
#ifndef ENGINE_OPTION_PLUGINS_H_
#define ENGINE_OPTION_PLUGINS_H_

#include "engine/install_worker.h"

namespace engine {

// Registers the option plug-ins of the installed files and removes those of
// removed files. A no-op until the option host calls are built.
void RefreshOptionPlugins(InstallWorker* worker);

}  // namespace engine

#endif  // ENGINE_OPTION_PLUGINS_H_
