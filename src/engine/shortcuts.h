// Product and compose shortcuts on the desktop and in the programs menu.
#ifndef ENGINE_SHORTCUTS_H_
#define ENGINE_SHORTCUTS_H_

#include "config/descriptions.h"

namespace engine {

// Each is a no-op until the shortcut calls are built.
void CreateProductShortcuts(const config::ProductRecord& product);
void RemoveProductShortcuts(const config::ProductRecord& product);
void CreateComposeShortcuts(const config::ComposeRecord& compose);
void RemoveComposeShortcuts(const config::ComposeRecord& compose);

}  // namespace engine

#endif  // ENGINE_SHORTCUTS_H_
