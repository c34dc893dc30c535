// Calls into parts of the system that are not built yet. Each stays a no-op
// until its own layer lands: option plug-ins and shortcuts with the plug-in
// and shortcut work, the library-changed notice with the product hooks.
#include "engine/option_plugins.h"
#include "engine/product_notices.h"
#include "engine/shortcuts.h"

namespace engine {

void RefreshOptionPlugins(InstallWorker*) {}

void CreateProductShortcuts(const config::ProductRecord&) {}
void RemoveProductShortcuts(const config::ProductRecord&) {}
void CreateComposeShortcuts(const config::ComposeRecord&) {}
void RemoveComposeShortcuts(const config::ComposeRecord&) {}

void NotifyLibChanged() {}

}  // namespace engine
