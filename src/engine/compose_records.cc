/*
 * Writes a planned install's outcome about composes to the machine. CommitComposeDescriptions
 * makes each new description the installed one, and RecordComposes updates install.ini through
 * CLocalInstall, forgetting removed composes along with their empty folders and installed
 * descriptions. ZeroVersionIniFile leaves a version-0 installed description while files change.
 * LoadInstalledProducts and CountComposeUsers tell how many installed products still list each
 * compose.
 */
#include "engine/compose_records.h"

#include <set>

#include "base/engine_log.h"
#include "base/text.h"
#include "config/ini_reader.h"
#include "config/lists.h"
#include "engine/paths.h"
#include "engine/shortcuts.h"
#include "engine/system_info.h"
#include "package/file_support.h"
#include "platform/files.h"

namespace engine {

bool IsLanguageCompose(const config::ComposeRecord& compose) {
  return compose.lang_group == 1 || (compose.flags & config::kComposeFlagLangGroupMember) != 0;
}

bool ZeroVersionIniFile(PlannedCompose* compose) {
  const config::ComposeRecord& record = *compose->record;
  // Checked before the copy, since afterwards the file exists either way.
  const bool existed = platform::PathExists(record.installed_ini);
  // A failed copy returns false and leaves created_installed_ini unset.
  if (platform::CopyFileTo(record.new_ini, record.installed_ini, false) != 0) return false;
  if (!existed) compose->created_installed_ini = true;
  config::CIniReader copy;
  // When the copy cannot be loaded the result is still true, and the installed description keeps
  // the new description's CurVersion.
  if (copy.LoadFile(record.installed_ini)) {
    copy.SetValue(L"Version", L"CurVersion", L"0");
    (void)copy.SaveFile();
  }
  return true;
}

void RemoveEmptyFolders(const std::wstring& folder) {
  std::wstring base = folder;
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  if (base.empty()) return;
  std::vector<platform::FindEntry> entries;
  // A folder that cannot be listed is still tried for removal below.
  if (platform::ListFolder(base, &entries) == 0) {
    for (const platform::FindEntry& entry : entries) {
      // A junction's target is not the compose's; the link stays too.
      if ((entry.attributes & platform::kAttrReparsePoint) != 0) continue;
      if ((entry.attributes & platform::kAttrDirectory) != 0) {
        RemoveEmptyFolders(base + L"\\" + entry.name);
      }
    }
  }
  (void)platform::RemoveFolder(base);  // fails, keeping the folder, while it holds files
}

bool ForgetCompose(const config::ComposeRecord& compose, CLocalInstall* local_install) {
  const bool forgotten = local_install->RemoveCompose(compose.name);
  // A failure is logged and returned, but the rest of the cleanup still runs.
  if (!forgotten) {
    base::EngineLogW(L"error, compose not removed from install.ini, compose=",
                     compose.name.c_str());
  }
  if (IsLanguageCompose(compose)) (void)local_install->RemoveLangGroups(compose.name);
  // Read before the description goes: its [Version] Path names the folder.
  // Only a folder of its own below the install folder is swept: a Path of
  // "\" or "..\" would reach the other composes' folders or the ones above.
  const std::wstring folder = GetComposeInstallDir(compose.name);
  const std::wstring root = GetInstallPath();
  // Example: with root R, folder R + "Video\" leaves "Video\" to check; a folder no longer than
  // the root is never swept.
  if (folder.size() > root.size() && base::EqualsNoCase(folder.substr(0, root.size()), root) &&
      package::IsSafeDestination(folder.substr(root.size()))) {
    RemoveEmptyFolders(folder);
  }
  package::RemoveLeftover(compose.installed_ini);
  return forgotten;
}

void CommitComposeDescriptions(const ComposeList& composes) {
  for (const PlannedCompose& compose : composes) {
    const config::ComposeRecord& record = *compose.record;
    // Type 2 composes have no installed description to commit.
    if (record.state == ComposeState::kRemove || record.type == 2) continue;
    // NewIni is kept when the copy fails, and when uses_installed marks it as the installed
    // description itself.
    if (platform::CopyFileTo(record.new_ini, record.installed_ini, false) == 0 &&
        !record.uses_installed) {
      package::RemoveLeftover(record.new_ini);
    }
  }
  // Runs after the NewIni files are deleted, so the scratch folder can be empty by then.
  RemoveComposeScratchFolder();
}

void RemoveComposeScratchFolder() {
  (void)platform::RemoveFolder(GetInstallPath(L"Temp\\Compose"));  // only once it is empty
}

bool RecordComposes(const ComposeList& composes, CLocalInstall* local_install) {
  bool recorded = true;
  std::wstring updated;  // composes updated separately
  std::wstring others;
  auto add_to_list = [&](const config::ComposeRecord& record) {
    // The Update switch picks the list: non-zero goes to the update list, zero leaves it.
    std::wstring* list = record.update != 0 ? &updated : &others;
    *list = ListAppend(*list, record.name);
  };
  for (const PlannedCompose& compose : composes) {
    const config::ComposeRecord& record = *compose.record;
    if (record.type == 2) continue;
    if (record.state == ComposeState::kRemove) {
      // Shortcuts go before the compose is forgotten.
      RemoveComposeShortcuts(record);
      if (!ForgetCompose(record, local_install)) recorded = false;
      // A removed compose always leaves the update list, whatever its Type.
      others = ListAppend(others, record.name);
    } else if (record.state == ComposeState::kNew || !record.installed) {
      // Only Type 1 is recorded in install.ini; other new composes reach the language groups
      // alone.
      if (record.type == 1) {
        if (!local_install->AddCompose(record.name)) {
          base::EngineLogW(L"error, compose not recorded in install.ini, compose=", record.name.c_str());
          recorded = false;
        }
        add_to_list(record);
      }
      if (IsLanguageCompose(record)) (void)local_install->AddLangGroups(record.name);
    } else if (record.type == 1) {
      add_to_list(record);
    }
  }
  // These results are ignored, so update-list writes never make the function return false.
  if (!updated.empty()) (void)local_install->AddUpdateComposes(updated);
  if (!others.empty()) (void)local_install->RemoveUpdateComposes(others);
  return recorded;
}

std::vector<std::unique_ptr<config::ProductRecord>> LoadInstalledProducts(
    const CLocalInstall& local_install) {
  std::vector<std::unique_ptr<config::ProductRecord>> products;
  for (const std::wstring& name : config::SplitEngineList(local_install.GetProductList())) {
    auto product = std::make_unique<config::ProductRecord>();
    if (config::LoadProduct(product.get(), GetProductIniPath(name), std::wstring(),
                            GetOsMask()) != 0) {
      // A product that fails to load stays in the vector with no composes, so it counts as a user
      // of none.
      product->composes.clear();
    }
    products.push_back(std::move(product));
  }
  return products;
}

std::unordered_map<std::wstring, int> CountComposeUsers(
    const std::vector<std::unique_ptr<config::ProductRecord>>& products) {
  std::unordered_map<std::wstring, int> users;
  for (const auto& product : products) {
    std::set<std::wstring> counted;  // a compose listed twice counts once per product
    for (const auto& compose : product->composes) {
      if (compose->type != 1) continue;
      const std::wstring key = base::ToLower(compose->name);
      // Example: P lists "Video" and "VIDEO", Q lists "video": users["video"] is 2.
      if (counted.insert(key).second) ++users[key];
    }
  }
  return users;
}

}  // namespace engine
