#include "integration/product_setup.h"

#include "base/format.h"
#include "config/lists.h"
#include "integration/integration_results.h"

namespace integration {

namespace {

struct ComposeAttributes {
  int type = 1;
  bool base = false;
  bool lang_group = false;
};

ComposeAttributes ReadAttributes(const config::CIniReader& description, const std::wstring& name) {
  ComposeAttributes attributes;
  attributes.type = description.GetIntValue(name, L"Type", 1);
  attributes.base = description.GetIntValue(name, L"Base", 0) != 0;
  attributes.lang_group = description.GetIntValue(name, L"LangGroup", 0) != 0;
  return attributes;
}

std::wstring ReplaceLineBreaks(std::wstring text) {
  for (size_t at = text.find(L"||"); at != std::wstring::npos; at = text.find(L"||", at + 2)) {
    text.replace(at, 2, L"\r\n");
  }
  return text;
}

std::wstring LanguageSection(uint16_t language) { return base::FormatW(L"%04d", language); }

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty() || folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

int ProductSetup::Load(const std::wstring& product, const std::wstring& folder) {
  loaded_ = false;
  selection_.clear();
  description_path_ = JoinPath(folder, product + L".ini");
  setup_file_path_ = JoinPath(folder, L"Setup_" + product + L".ini");
  if (!description_.LoadFile(description_path_)) return kProductNoDescription;
  if (!setup_file_.LoadFile(setup_file_path_)) return kProductNoSetupFile;
  name_ = product;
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

std::wstring ProductSetup::Title() const {
  std::wstring title =
      description_.GetValue(L"ShortcutTitle", base::FormatW(L"main%04x", language_));
  return title.empty() ? name_ : title;
}

bool ProductSetup::SetSelectionKind(SelectionKind kind, const SelectionSources& sources) {
  selection_.clear();
  if (!loaded_) return false;
  const std::vector<std::wstring> all =
      config::SplitWizardList(description_.GetValue(L"HaveCompose", L"all"));
  if (all.empty()) return false;
  const bool new_install = kind == SelectionKind::kRecommended || kind == SelectionKind::kMinimum ||
                           kind == SelectionKind::kCustom;
  std::vector<std::wstring> group;
  if (new_install) {
    group = config::SplitWizardList(description_.GetValue(
        L"HaveCompose", kind == SelectionKind::kMinimum ? L"small" : L"default"));
    if (group.empty()) return false;
  }
  std::vector<ComposeChoice> built;
  std::vector<std::wstring> seen;
  for (const std::wstring& name : all) {
    if (config::ListContainsNoCase(seen, name)) continue;  // a name listed twice counts once
    seen.push_back(name);
    const ComposeAttributes attributes = ReadAttributes(description_, name);
    const bool carried = config::ListContainsNoCase(sources.package_composes, name);
    ComposeChoice choice;
    choice.name = name;
    choice.lang_group = attributes.lang_group;
    choice.installed = config::ListContainsNoCase(
        attributes.lang_group ? sources.installed_languages : sources.installed_composes, name);
    switch (kind) {
      case SelectionKind::kRecommended:
      case SelectionKind::kMinimum:
      case SelectionKind::kCustom:
        if (attributes.type == 1 && !carried) continue;
        choice.selected = attributes.base || config::ListContainsNoCase(group, name);
        break;
      case SelectionKind::kInstalled:
        if (!choice.installed) continue;
        choice.selected = true;
        break;
      case SelectionKind::kComposePacket:
        if (attributes.type != 1 || !carried) continue;
        choice.selected = choice.installed;
        break;
      case SelectionKind::kOfflinePackage:
        if (attributes.type != 1 || !carried) continue;
        choice.selected = true;
        break;
    }
    built.push_back(std::move(choice));
  }
  selection_ = std::move(built);
  return true;
}

std::wstring ProductSetup::SelectedComposes() const {
  std::wstring list;
  for (const ComposeChoice& choice : selection_) {
    if (!choice.selected || choice.remove) continue;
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
