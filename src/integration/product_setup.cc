/*
 * Binds one product name to its description and setup file, and turns the component tree's items
 * into the run's selection. Load resets the object and, only when both files load, marks it loaded
 * and picks a language through ApplyLanguage. SetSelectionKind works only on a loaded object: it
 * runs the tree's load and hands the resulting items to CommitItems. CommitItems converts them
 * into ComposeChoice flags, which SelectedComposes and BuildLists read.
 */
#include "integration/product_setup.h"

#include "base/format.h"
#include "config/compose_tree.h"
#include "config/lists.h"
#include "integration/integration_results.h"

namespace integration {

namespace {

std::wstring ReplaceLineBreaks(std::wstring text) {
  // The search resumes at at + 2, just past the inserted CR LF, so replaced text is never searched
  // again: "a||b||c" becomes "a\r\nb\r\nc".
  for (size_t at = text.find(L"||"); at != std::wstring::npos; at = text.find(L"||", at + 2)) {
    text.replace(at, 2, L"\r\n");
  }
  return text;
}

// Decimal, padded to four digits: 1033 gives "1033" and 9 gives "0009".
std::wstring LanguageSection(uint16_t language) { return base::FormatW(L"%04d", language); }

ComposeChoice ChoiceOf(const config::ComposeItem& item) {
  ComposeChoice choice;
  choice.name = item.name;
  choice.lang_group = item.lang_group != 0;
  choice.installed = item.installed != 0;
  // Only the exact kSelected state counts as selected; any other non-zero state reads as not
  // selected.
  choice.selected = item.selected == config::kSelected;
  choice.remove = item.remove != 0;
  choice.group = item.type == 2;
  return choice;
}

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  // An empty folder yields the bare name; "C:\a" and "b" give "C:\a\b", and "C:\a\" gives the same
  // path.
  if (folder.empty() || folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

int ProductSetup::Load(const std::wstring& product, const std::wstring& folder) {
  // The reset comes first, so a failed load leaves the object unloaded with no stale items. The
  // two paths below are still set to the files that failed.
  loaded_ = false;
  items_.clear();
  selection_.clear();
  description_path_ = JoinPath(folder, product + L".ini");
  setup_file_path_ = JoinPath(folder, L"Setup_" + product + L".ini");
  if (!description_.LoadFile(description_path_)) return kProductNoDescription;
  if (!setup_file_.LoadFile(setup_file_path_)) return kProductNoSetupFile;
  name_ = product;
  // "zr2008_mul" gives "zr2008"; a name without "_" gives the whole name, because find returns
  // npos.
  short_name_ = product.substr(0, product.find(L'_'));
  description_count_ = static_cast<int>(
      config::SplitWizardList(description_.GetValue(L"HaveCompose", L"all")).size());
  loaded_ = true;
  ApplyLanguage(0);
  return kProductOk;
}

int ProductSetup::MainInt(const std::wstring& key) const {
  return setup_file_.GetIntValue(L"Main", key, 0);
}

std::wstring ProductSetup::MainText(const std::wstring& key) const {
  return setup_file_.GetValue(L"Main", key);
}

void ProductSetup::ApplyLanguage(uint16_t ui_language) {
  int chosen = MainInt(L"LangID");
  // A LangID outside 1..65535 yields to the UI language. With LangID absent and ui_language 0,
  // language_ is 0, which falls back to 1033 below. The fallback is taken without checking for a
  // 1033 section.
  if (chosen <= 0 || chosen > 0xFFFF) chosen = ui_language;
  language_ = static_cast<uint16_t>(chosen);
  if (language_ == 0 || setup_file_.FindSection(LanguageSection(language_)) == nullptr) {
    language_ = kFallbackLanguage;
  }
}

std::wstring ProductSetup::Text(uint32_t id) const {
  return ReplaceLineBreaks(
      setup_file_.GetValue(LanguageSection(language_), base::FormatW(L"%u", id)));
}

std::wstring ProductTitle(const config::CIniReader& description, uint16_t language,
                          const std::wstring& name) {
  // The key uses hexadecimal, unlike the decimal section names: language 1033 reads key
  // "main0409".
  std::wstring title = description.GetValue(L"ShortcutTitle", base::FormatW(L"main%04x", language));
  return title.empty() ? name : title;
}

std::wstring ProductSetup::Title() const { return ProductTitle(description_, language_, name_); }

bool ProductSetup::SetSelectionKind(SelectionKind kind, const SelectionSources& sources) {
  items_.clear();
  selection_.clear();
  // Both lists are cleared before the loaded check, so a refused or failed call always leaves an
  // empty selection.
  if (!loaded_) return false;
  config::LoadSources load;
  load.run_mode = sources.run_mode;
  load.system_os_mask = sources.system_os_mask;
  load.ui_language = language_;
  load.package_composes = sources.package_composes;
  load.install_list = sources.install_list;
  load.repair = sources.repair;
  load.uninstall = sources.uninstall;
  // The tree's loads work on a wizard product; this one borrows the loaded
  // description for the load and takes it back.
  config::WizardProduct wizard;
  wizard.name = name_;
  wizard.description = std::move(description_);
  wizard.compose_folder = sources.compose_folder;
  wizard.loaded = true;
  // SelectionKind and LoadType share their numbers, so the cast keeps the load's meaning.
  const bool built = config::LoadComposeItems(&wizard, static_cast<config::LoadType>(kind), load);
  // The description is moved back before the result is checked, so the product keeps it even when
  // the load fails.
  description_ = std::move(wizard.description);
  if (!built) return false;
  items_ = std::move(wizard.items);
  CommitItems();
  return true;
}

void ProductSetup::CommitItems() {
  selection_.clear();
  selection_.reserve(items_.size());
  for (const config::ComposeItem& item : items_) selection_.push_back(ChoiceOf(item));
}

std::wstring ProductSetup::SelectedComposes() const {
  std::wstring list;
  for (const ComposeChoice& choice : selection_) {
    // Selected A, B marked for removal, a selected group G, and C give "A,C".
    if (!choice.selected || choice.remove || choice.group) continue;
    if (!list.empty()) list += L",";
    list += choice.name;
  }
  return list;
}

LanguagePackLists ProductSetup::BuildLists() const {
  LanguagePackLists lists;
  for (const ComposeChoice& choice : selection_) {
    if (!choice.lang_group) continue;
    if (choice.selected && !choice.remove) {
      lists.add += choice.name + L",";
    } else if (choice.remove || choice.installed) {
      lists.remove += choice.name + L",";
    }
  }
  return lists;
}

}  // namespace integration
