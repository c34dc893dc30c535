/*
 * Keeps the installed-state lists in an in-memory copy of install.ini, which Load fills and every
 * change saves whole at once. update.ini is loaded afresh by each operation that uses it. The
 * comma-list helpers apply the list rules to raw text. The free functions load a new registry on
 * every call.
 */
#include "engine/local_install.h"

#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "config/descriptions.h"
#include "config/lists.h"
#include "engine/paths.h"
#include "engine/system_info.h"

namespace engine {

namespace {

constexpr wchar_t kProductSection[] = L"InstallProduct";
constexpr wchar_t kProductListKey[] = L"ProductList";
constexpr wchar_t kComposeSection[] = L"InstallCompose";
constexpr wchar_t kComposeListKey[] = L"ComposeList";
constexpr wchar_t kLangGroupKey[] = L"LangGroup";
constexpr wchar_t kUpdateSection[] = L"Update";
constexpr wchar_t kUpdateComposesKey[] = L"Composes";

}  // namespace

// Items are compared one by one without case: "Core,Extra" holds "core" but not "Cor".
bool ListHas(const std::wstring& list, const std::wstring& item) {
  return config::ListContainsNoCase(config::SplitEngineList(list), item);
}

std::wstring ListAppend(const std::wstring& list, const std::wstring& item) {
  // This appends to the text as stored, so empty items stay: "a,," and "b" give "a,,,b" until a
  // removal joins the items again.
  return list.empty() ? item : list + L"," + item;
}

std::wstring ListRemove(const std::wstring& list, const std::wstring& item) {
  // Joining through ListAppend drops empty items and every match: removing "b" from "a,B,,b,c"
  // gives "a,c".
  std::wstring kept;
  for (const std::wstring& each : config::SplitEngineList(list)) {
    if (base::EqualsNoCase(each, item)) continue;
    kept = ListAppend(kept, each);
  }
  return kept;
}

std::wstring GetInstallIniPath() {
  return base::FormatW(L"%ls%ls\\install.ini", GetInstallPath().c_str(), L"Install");
}

std::wstring GetUpdateIniPath() {
  return base::FormatW(L"%ls%ls\\update.ini", GetInstallPath().c_str(), L"Install");
}

bool CLocalInstall::Save() { return install_ini_.SaveFile(GetInstallIniPath()); }

bool CLocalInstall::Add(const wchar_t* section, const wchar_t* key, const std::wstring& name) {
  if (name.empty()) return false;
  const std::wstring list = install_ini_.GetValue(section, key);
  // A name already held returns true without saving.
  if (ListHas(list, name)) return true;
  if (!install_ini_.SetValue(section, key, ListAppend(list, name))) return false;
  return Save();
}

bool CLocalInstall::AddCompose(const std::wstring& name) {
  return Add(kComposeSection, kComposeListKey, name);
}

bool CLocalInstall::RemoveCompose(const std::wstring& name) {
  if (name.empty()) return false;
  const std::wstring list = GetComposeList();
  // The SetValue result is ignored here. The removal from the update composes runs even when
  // ComposeList did not hold the name.
  if (!list.empty() && ListHas(list, name)) {
    install_ini_.SetValue(kComposeSection, kComposeListKey, ListRemove(list, name));
  }
  (void)RemoveUpdateComposes(name);
  return Save();
}

bool CLocalInstall::AddProduct(const std::wstring& name) {
  return Add(kProductSection, kProductListKey, name);
}

bool CLocalInstall::RemoveProduct(const std::wstring& name) {
  if (name.empty()) return false;
  const std::wstring list = GetProductList();
  // A name that is not held returns true without saving, unlike RemoveCompose, which always saves.
  if (!ListHas(list, name)) return true;
  install_ini_.SetValue(kProductSection, kProductListKey, ListRemove(list, name));
  return Save();
}

std::wstring CLocalInstall::GetProductList() const {
  return install_ini_.GetValue(kProductSection, kProductListKey);
}

std::wstring CLocalInstall::GetComposeList() const {
  return install_ini_.GetValue(kComposeSection, kComposeListKey);
}

bool CLocalInstall::Load() {
  (void)install_ini_.LoadFile(GetInstallIniPath());
  return true;
}

std::wstring CLocalInstall::GetUpdateComposes() const {
  config::CIniReader update_ini;
  (void)update_ini.LoadFile(GetUpdateIniPath());
  std::wstring composes = update_ini.GetValue(kUpdateSection, kUpdateComposesKey);
  // An empty or missing [Update] Composes yields ComposeList.
  return composes.empty() ? GetComposeList() : composes;
}

bool CLocalInstall::AddLangGroups(const std::wstring& list) {
  if (list.empty()) return false;
  std::wstring groups = GetLangGroup();
  bool added = false;
  for (const std::wstring& item : config::SplitEngineList(list)) {
    // groups grows inside the loop, so a list such as "x,x" adds x only once.
    if (ListHas(groups, item)) continue;
    groups = ListAppend(groups, item);
    added = true;
  }
  if (!added) return true;
  if (!install_ini_.SetValue(kComposeSection, kLangGroupKey, groups)) return false;
  return Save();
}

bool CLocalInstall::RemoveLangGroups(const std::wstring& list) {
  if (list.empty()) return false;
  std::wstring groups = GetLangGroup();
  if (groups.empty()) return true;
  for (const std::wstring& item : config::SplitEngineList(list)) groups = ListRemove(groups, item);
  // The SetValue result is ignored; only the save's result is returned.
  install_ini_.SetValue(kComposeSection, kLangGroupKey, groups);
  return Save();
}

std::wstring CLocalInstall::GetLangGroup() const {
  return install_ini_.GetValue(kComposeSection, kLangGroupKey);
}

bool CLocalInstall::RemoveUpdateComposes(const std::wstring& list) {
  if (list.empty()) return false;
  // This works on the effective list. With an empty [Update] Composes, the list written is
  // ComposeList without the items.
  std::wstring composes = GetUpdateComposes();
  for (const std::wstring& item : config::SplitEngineList(list)) {
    composes = ListRemove(composes, item);
  }
  return SetUpdateComposes(composes);
}

bool CLocalInstall::AddUpdateComposes(const std::wstring& list) {
  if (list.empty()) return false;
  std::wstring composes = GetUpdateComposes();
  bool added = false;
  for (const std::wstring& item : config::SplitEngineList(list)) {
    if (ListHas(composes, item)) continue;
    composes = ListAppend(composes, item);
    added = true;
  }
  // False when nothing was added, unlike AddLangGroups, which returns true in that case.
  if (!added) return false;
  return SetUpdateComposes(composes);
}

bool CLocalInstall::SetUpdateComposes(const std::wstring& text) {
  config::CIniReader update_ini;
  const std::wstring path = GetUpdateIniPath();
  (void)update_ini.LoadFile(path);
  if (!update_ini.SetValue(kUpdateSection, kUpdateComposesKey, text)) return false;
  return update_ini.SaveFile(path);
}

std::unique_ptr<ILocalInstall> OpenLocalInstall() {
  auto local = std::make_unique<CLocalInstall>();
  local->Load();
  return local;
}

bool IsComposeInstalled(const std::wstring& name) {
  if (name.empty()) return false;
  // install.ini is loaded afresh on every call.
  return ListHas(OpenLocalInstall()->GetComposeList(), name);
}

bool IsComposeOfOneProduct(const std::wstring& name) {
  if (name.empty()) return false;
  std::vector<std::wstring> products =
      config::SplitEngineList(OpenLocalInstall()->GetProductList());
  // With fewer than two products, no description is loaded.
  if (products.size() < 2) return true;
  const std::wstring key = config::ComposeKey(name);
  const uint32_t os_mask = GetOsMask();
  int holders = 0;
  for (const std::wstring& product : products) {
    config::ProductRecord record;
    // A product whose description fails to load (nonzero result) counts as not holding the
    // compose.
    if (config::LoadProduct(&record, GetProductIniPath(product), std::wstring(), os_mask) != 0) {
      continue;
    }
    for (const auto& compose : record.composes) {
      if (!base::EqualsNoCase(compose->name, key)) continue;
      // break counts each product once even if it lists the compose twice. With products A, B and
      // C, where A and C hold the compose, the function returns false at C.
      if (++holders >= 2) return false;
      break;
    }
  }
  return true;
}

}  // namespace engine
