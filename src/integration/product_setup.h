// The product setup object: one per product of a run. It binds the product's
// description "<folder>\<name>.ini" to its setup file
// "<folder>\Setup_<name>.ini", gives the setup file's [Main] switches and
// language texts, and holds the composes chosen for the run (the selection).
// The setup actions over it are in setup_actions.h.
#ifndef INTEGRATION_PRODUCT_SETUP_H_
#define INTEGRATION_PRODUCT_SETUP_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_mode.h"
#include "config/compose_tree.h"
#include "config/ini_reader.h"

namespace integration {

// The language shown when the setup file has no section for the chosen one.
inline constexpr uint16_t kFallbackLanguage = 1033;

// One compose of a product's selection.
struct ComposeChoice {
  std::wstring name;
  bool lang_group = false;  // a language package (LangGroup=1 in the description)
  bool installed = false;   // in the install list (ComposeList, or LangGroup for a package)
  bool selected = false;    // to be installed or kept
  bool remove = false;      // installed and to be removed
  bool group = false;       // a grouping node (Type 2): no files, never installed by name
};

// How a selection is built: the component tree's loads.
enum class SelectionKind : int {
  kRecommended = 1,     // [HaveCompose] default
  kMinimum = 2,         // [HaveCompose] small
  kCustom = 3,          // [HaveCompose] default, to be changed in the tree
  kInstalled = 4,       // what is installed (maintenance, offline installer)
  kComposePacket = 5,   // the installed composes an update packet carries
  kOfflinePackage = 6,  // what an offline installer carries
};

// What the loads read besides the product description (config::LoadSources).
struct SelectionSources {
  base::RunMode run_mode = base::RunMode::Install;
  uint32_t system_os_mask = 0;                 // composes whose SupportOS excludes it are left out
  std::vector<std::wstring> package_composes;  // the package container's composes
  const config::CIniReader* install_list = nullptr;  // install.ini; null: nothing installed
  std::wstring compose_folder;  // the compose descriptions, for their sizes; ends in "\"
  bool repair = false;          // the maintenance action (kInstalled)
  bool uninstall = false;
};

// The language packages to add and to remove, each name followed by ",".
struct LanguagePackLists {
  std::wstring add;
  std::wstring remove;
};

class ProductSetup {
 public:
  ProductSetup() = default;
  ProductSetup(const ProductSetup&) = delete;
  ProductSetup& operator=(const ProductSetup&) = delete;

  // Loads "<folder>\<name>.ini" and "<folder>\Setup_<name>.ini" (a "\" at
  // the end of `folder` is not doubled). Returns kProductOk;
  // kProductNoDescription when the description does not load;
  // kProductNoSetupFile when the setup file does not load. After a failure
  // the object is not loaded. A loaded object speaks [Main] LangID, or
  // kFallbackLanguage, until ApplyLanguage is given the UI language.
  [[nodiscard]] int Load(const std::wstring& product, const std::wstring& folder);
  bool loaded() const { return loaded_; }

  const std::wstring& name() const { return name_; }              // e.g. zr2008_mul
  const std::wstring& short_name() const { return short_name_; }  // up to the first "_": zr2008
  const std::wstring& description_path() const { return description_path_; }
  const std::wstring& setup_file_path() const { return setup_file_path_; }
  const config::CIniReader& description() const { return description_; }
  const config::CIniReader& setup_file() const { return setup_file_; }
  // For the few actions that change and save the setup file.
  config::CIniReader& mutable_setup_file() { return setup_file_; }
  // The number of composes in the description's [HaveCompose] all.
  int description_count() const { return description_count_; }

  // Integer and text switches of [Main] (0 and empty when absent).
  int MainInt(const std::wstring& key) const;
  std::wstring MainText(const std::wstring& key) const;

  // Chooses the language of the texts: [Main] LangID, or `ui_language` when
  // that is 0; kFallbackLanguage when the setup file has no section for it.
  void ApplyLanguage(uint16_t ui_language);
  uint16_t language() const { return language_; }
  // The text of `id` in the language's section ("%04d"), key "%u", with every
  // "||" turned into CR LF; empty when missing.
  std::wstring Text(uint32_t id) const;
  // The product's display title: [ShortcutTitle] "main" + the language as
  // four hexadecimal digits (main0409) of the description; the name when empty.
  std::wstring Title() const;

  // Rebuilds the selection with the component tree's load of the same
  // number (config::LoadComposeItems): 1 and 3 the `default` group and the
  // Base composes, 2 the `small` group, 4 what is installed, 5 the installed
  // composes an update packet carries, 6 what an offline installer carries.
  // Returns false, leaving the selection empty, when the product is not
  // loaded or the load fails.
  bool SetSelectionKind(SelectionKind kind, const SelectionSources& sources);
  // The component items of the last SetSelectionKind (empty after a failed
  // one), for the wizard's tree and summary; the tree's CollectChoice writes
  // the user's choice into mutable_items().
  const std::vector<config::ComposeItem>& items() const { return items_; }
  std::vector<config::ComposeItem>& mutable_items() { return items_; }
  // Rebuilds the selection from the items as they stand now.
  void CommitItems();
  // The selection as the wizard's component tree leaves it.
  void set_selection(std::vector<ComposeChoice> selection) { selection_ = std::move(selection); }
  const std::vector<ComposeChoice>& selection() const { return selection_; }
  // The selected composes not marked for removal, as a comma list in order;
  // grouping nodes are left out, as they carry nothing to install.
  std::wstring SelectedComposes() const;
  // From the language packages of the selection: selected and not removed ones
  // to add; removed ones, and installed ones no longer selected, to remove.
  LanguagePackLists BuildLists() const;

 private:
  bool loaded_ = false;
  std::wstring name_;
  std::wstring short_name_;
  std::wstring description_path_;
  std::wstring setup_file_path_;
  config::CIniReader description_;
  config::CIniReader setup_file_;
  int description_count_ = 0;
  uint16_t language_ = kFallbackLanguage;
  std::vector<config::ComposeItem> items_;
  std::vector<ComposeChoice> selection_;
};

// A product's display title from its description: [ShortcutTitle] "main" +
// the language as four hexadecimal digits (main0409); `name` when empty.
std::wstring ProductTitle(const config::CIniReader& description, uint16_t language,
                          const std::wstring& name);

// "<folder>\<name>" with one "\" between them.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

}  // namespace integration

#endif  // INTEGRATION_PRODUCT_SETUP_H_
