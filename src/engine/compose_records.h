// What the update core writes to the machine about composes once their
// files are in place: the committed descriptions, the installed state and
// the update list, and the records of a removed compose.
#ifndef ENGINE_COMPOSE_RECORDS_H_
#define ENGINE_COMPOSE_RECORDS_H_

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/descriptions.h"
#include "engine/compose_plan.h"
#include "engine/local_install.h"

namespace engine {

// True for a compose of a language group: LangGroup=1 in its own section, or
// a parent whose section has it.
bool IsLanguageCompose(const config::ComposeRecord& compose);

// Copies the compose's new description over its installed place and sets
// [Version] CurVersion to "0" in the copy, so an interrupted install leaves a
// version-0 record. Sets compose->created_installed_ini when there was no
// installed description before. False when the copy fails.
[[nodiscard]] bool ZeroVersionIniFile(PlannedCompose* compose);

// Removes every empty folder below `folder`, depth first, then the folder
// itself; folders that still hold files stay.
void RemoveEmptyFolders(const std::wstring& folder);

// Forgets a removed compose: drops it from the installed state (RemoveCompose,
// which also drops it from the update list; RemoveLangGroups for a language
// compose), removes the empty folders of its install folder (never the
// install root itself) and deletes its installed description. Shortcuts are
// the caller's. False (logged) when install.ini could not drop it; the rest is
// done all the same.
[[nodiscard]] bool ForgetCompose(const config::ComposeRecord& compose, CLocalInstall* local_install);

// For every compose not being removed: copies NewIni over InstalledIni and,
// when that worked and NewIni is not the installed description, deletes NewIni.
// Then RemoveComposeScratchFolder.
void CommitComposeDescriptions(const ComposeList& composes);
// Removes <root>Temp\Compose\, where new compose descriptions are obtained,
// once it is empty.
void RemoveComposeScratchFolder();

// Records the composes of an install: a removed one loses its shortcuts and
// is forgotten (ForgetCompose); a new or not yet installed one of Type 1 is
// added to the installed state, and a language compose to the language
// groups; an installed one of Type 1 stays. Composes of Type 1 with the
// Update switch go to the update list (AddUpdateComposes), the others and the
// removed ones leave it (RemoveUpdateComposes).
[[nodiscard]] bool RecordComposes(const ComposeList& composes, CLocalInstall* local_install);

// The installed products (ProductList), each loaded from its installed
// description; a product whose description does not load has no composes.
std::vector<std::unique_ptr<config::ProductRecord>> LoadInstalledProducts(
    const CLocalInstall& local_install);

// How many of `products` list each compose of Type 1, by lower-cased name.
std::unordered_map<std::wstring, int> CountComposeUsers(
    const std::vector<std::unique_ptr<config::ProductRecord>>& products);

}  // namespace engine

#endif  // ENGINE_COMPOSE_RECORDS_H_
