// The component tree's model: one ComposeItem per compose of a product, the
// six loads that fill a product's item list for an install mode or run mode,
// the tree built over the first product's items, and the check-state rules
// that tie the tree's boxes together (parents follow children, children follow
// a click on their parent, base composes are locked, dependencies follow the
// item that names them). CollectChoice writes the final states back into the
// items for the engine. Everything here is plain logic over items and states;
// the wizard's component page shows it and forwards clicks to ComposeTree.
//
// Names compare without case except where a contract says case-sensitive.
// Lists are split with the wizard's splitter (config/lists.h).
#ifndef CONFIG_COMPOSE_TREE_H_
#define CONFIG_COMPOSE_TREE_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/run_mode.h"
#include "config/ini_reader.h"

namespace config {

// Results of LoadWizardProduct; the same values the product setup object uses.
inline constexpr int kWizardProductOk = 0;
inline constexpr int kWizardNoDescription = 9001;
inline constexpr int kWizardNoSetupFile = 9002;

inline constexpr int kNoItem = -1;

using base::RunMode;

// The states of a tree item's check box, numbered like the state images.
enum class CheckState : int {
  kNone = 0,  // no state set
  kTicked = 1,
  kLocked = 2,   // chosen and not changeable
  kPartial = 3,  // some children chosen
  kEmpty = 4,
  kExcluded = 5,  // not available
};

// ComposeItem::selected values.
inline constexpr int kNotSelected = 0;
inline constexpr int kSelected = 1;
inline constexpr int kShownExcluded = 5;

struct ComposeItem {
  std::wstring name;
  int type = 1;  // 1 a compose with files, 2 a grouping node
  int size = 0;  // Type 1: [Version] Size of its compose description, else 0
  std::wstring parent;
  int installed = 0;  // bInstall; set by the maintenance and update loads
  int base = 0;       // Base; the maintenance load also sets it for shared composes
  int selected = kNotSelected;
  int remove = 0;  // 1: an installed compose to be removed
  int hide = 0;
  int lang_group = 0;
  std::wstring resource;
  std::wstring depends;
  std::wstring title;   // Title + the language suffix
  std::wstring detail;  // Detail + the language suffix
  uint32_t support_os = 0;
  int next_sibling = kNoItem;  // indices into the item list, set by BuildComposeTree
  int first_child = kNoItem;
};

// One product of the package as the wizard sees it.
struct WizardProduct {
  std::wstring base_name;  // the name up to its first "_"
  std::wstring name;
  std::wstring description_path;  // "<folder>\<name>.ini"
  std::wstring setup_path;        // "<folder>\Setup_<name>.ini"
  CIniReader description;
  std::wstring compose_folder;  // ends in "\"; compose descriptions "<folder><name>.ini"
  CIniReader setup;
  int product_id = 1;  // [Version] ProductID
  bool loaded = false;
  std::vector<ComposeItem> items;
  int item_count = 0;  // after the last load
};

// Where a run finds the compose descriptions: in run modes Repair,
// SilentUninstall (4) and Resetup the installed copies
// "<install root>Install\Compose\" ; otherwise "<unpack folder>\Compose\" .
// `run_mode` is the application's RunMode value.
std::wstring WizardComposeFolder(int run_mode, const std::wstring& install_root,
                                 const std::wstring& unpack_folder);

// Loads the product `name` from `folder` with its compose folder. Returns
// kWizardProductOk; kWizardNoDescription or kWizardNoSetupFile, leaving the
// product not loaded and without items.
[[nodiscard]] int LoadWizardProduct(WizardProduct* product, const std::wstring& name,
                                    const std::wstring& folder, const std::wstring& compose_folder);

// What the loads read besides the product's own descriptions.
struct LoadSources {
  RunMode run_mode = RunMode::Install;
  uint32_t system_os_mask = 0;                 // the running system's mask
  uint16_t ui_language = 0x409;                // Title/Detail suffix "%04X"
  std::vector<std::wstring> package_composes;  // the package container's composes
  const CIniReader* install_list = nullptr;    // install.ini; null: nothing installed
  // The maintenance action: repair (select what is installed) or uninstall
  // (remove it); neither for add/remove.
  bool repair = false;
  bool uninstall = false;
};

enum class LoadType : int {
  kRecommended = 1,  // [HaveCompose] default
  kMinimum = 2,      // [HaveCompose] small
  kCustom = 3,       // default, to be changed in the tree
  kInstalled = 4,    // maintenance and the offline installer
  kComposePacket = 5,
  kOfflinePackage = 6,
};

// Replaces the product's items with those of the load type and sets
// item_count. False at once (items untouched) when the product is not
// loaded; false when [HaveCompose] all is empty, for types 1 to 3 when their
// mode list is empty, and for type 5 when no compose of the package is one of
// an installed product. Type 5 logs the installed and the package lists to
// the setup log.
bool LoadComposeItems(WizardProduct* product, LoadType type, const LoadSources& sources);

// Links next_sibling/first_child of the first product's items and returns
// the root: the first item with an empty parent; kNoItem when there is none
// (or no product). Hidden items and everything below them, and items whose
// parent chain does not reach the root, stay outside the tree.
int BuildComposeTree(std::vector<WizardProduct>* products);

// The tree of check boxes over one item list (the first product's, after
// BuildComposeTree). Holds each tree item's state as the tree control would.
// `items` must outlive the tree and keep its size.
class ComposeTree {
 public:
  ComposeTree(std::vector<ComposeItem>* items, int root, RunMode run_mode);

  // Inserts the tree depth first, giving each item its initial state as it
  // is inserted: a Base item, and an item that an inserted Locked item
  // depends on, Locked (and its Depends with it); else by run
  // mode (Install: Selected 1 Ticked, 0 Empty, 5 Excluded; Repair: Installed
  // Ticked, else Empty; ComposePacketInstall: Selected Ticked, else Empty),
  // applied to its Depends, and its ancestors updated; other run modes set
  // no state. A root of kNoItem inserts nothing.
  void Fill();

  // A left click on an item's check box (after Fill): ToggleCheck from the item, then,
  // unless it ended Excluded or Locked, UpdateAncestors of it.
  void Click(int item);

  // Walks the tree in pre-order and writes the states into the items: Ticked,
  // Locked and Partial keep an installed item (not in ComposePacketInstall) or
  // select it, and add a copy of it to chosen(); Empty marks an installed item
  // for removal (not in ComposePacketInstall) or unselects it.
  void CollectChoice();
  const std::vector<ComposeItem>& chosen() const { return chosen_; }

  int root() const { return root_; }
  CheckState state(int item) const { return states_[item]; }
  bool inserted(int item) const { return inserted_[item] != 0; }
  // The tree items in pre-order (inserted or not).
  std::vector<int> PreOrder() const;

 private:
  void Insert(int item);
  void InitialState(int item);
  // True when an inserted Locked item names `item` in its Depends.
  bool NeededByLocked(int item) const;
  // Sets a state and answers the state-changed notification: ApplyToDepends.
  void SetStateNotified(int item, CheckState state);
  CheckState ToggleCheck(int item, bool as_child, CheckState clicked_before);
  CheckState ToggleLeaf(int item, bool as_child, CheckState clicked_before) const;
  void UpdateAncestors(int item);
  void ApplyToDepends(int item, CheckState state);
  std::vector<int> Children(int item) const;  // inserted children

  std::vector<ComposeItem>* items_;
  int root_;
  RunMode run_mode_;
  std::vector<CheckState> states_;
  std::vector<int> parents_;
  std::vector<char> inserted_;
  std::set<int> applying_;  // items whose Depends are being applied
  std::vector<ComposeItem> chosen_;
};

// True when each group of the first product's [LeastOneGroups] has a name
// equal (case-sensitive) to the name of a chosen item. Otherwise shows
// `message` (language text 13250) in a message box and returns false; an
// empty group also fails.
bool CheckLeastOneGroups(const CIniReader& description, const std::vector<ComposeItem>& chosen,
                         const std::wstring& message);

}  // namespace config

#endif  // CONFIG_COMPOSE_TREE_H_
