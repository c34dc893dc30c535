/*
 * Builds the wizard's component tree for a product and tracks a check state for each node.
 * LoadWizardProduct reads the description and setup INI files; LoadComposeItems fills
 * product->items by the load path the LoadType picks, through an ItemLoader that appends items and
 * then adds their resources and parents. BuildComposeTree links the first product's visible items
 * into first_child and next_sibling chains under one root, and ComposeTree walks those links: Fill
 * sets the first states, Click toggles a subtree and refreshes its ancestors, Depends lists pass
 * states on, and CollectChoice writes the result back into the items.
 */
#include "config/compose_tree.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "config/descriptions.h"
#include "config/install_list.h"
#include "config/lists.h"
#include "config/os_mask.h"
#include "platform/ui.h"

namespace config {
namespace {

// Appends a backslash unless one is there; an empty folder becomes "\".
std::wstring WithBackslash(const std::wstring& folder) {
  if (!folder.empty() && folder.back() == L'\\') return folder;
  return folder + L"\\";
}

// Case-sensitive, unlike ListContainsNoCase; used for the install list's language names.
bool ListContainsExact(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The item loader shared by all loads, over one product.
class ItemLoader {
 public:
  // Keeps a pointer to the product and a reference to the sources, so both must outlive the
  // loader; items go straight into product->items.
  ItemLoader(WizardProduct* product, const LoadSources& sources)
      : product_(product), sources_(sources), items_(&product->items) {}

  // LoadComposeItem: appends the item and returns its index; kNoItem when an
  // item of that name exists or the running system is not one it supports.
  int Load(const std::wstring& name) {
    // A name already present, case ignored, is refused, so each name is loaded at most once;
    // AddParents relies on this to stop at an ancestor already in the list.
    if (name.empty() || Find(name) != kNoItem) return kNoItem;
    ComposeItem item = Read(name);
    // The item is read in full before the OS check, so a refused item costs an INI read but is
    // never appended.
    if (!OsMaskAllows(item.support_os, sources_.system_os_mask)) return kNoItem;
    items_->push_back(std::move(item));
    return static_cast<int>(items_->size()) - 1;
  }

  // Called only right after a successful Load, to undo that load when the caller's filter rejects
  // the item.
  void DropLast() { items_->pop_back(); }

  int Find(const std::wstring& name) const {
    for (size_t i = 0; i < items_->size(); ++i) {
      if (base::EqualsNoCase((*items_)[i].name, name)) return static_cast<int>(i);
    }
    return kNoItem;
  }

  // AddResourceItems; with `package_only`, only names the package carries.
  void AddResources(int index, bool package_only) {
    // Names already loaded or not allowed on this system are skipped by Load; items loaded here go
    // after the end of the list, and their own resources are not followed.
    for (const std::wstring& name : SplitWizardList((*items_)[index].resource)) {
      if (package_only && !ListContainsNoCase(sources_.package_composes, name)) continue;
      (void)Load(name);
    }
  }

  // AddParentItems.
  void AddParents(int index) {
    while (true) {
      // Climbs one level per pass and stops when the parent is already loaded, cannot be loaded or
      // has no parent of its own. Example: C under B under root A, with B and A missing, appends B
      // and A; an offline package install selects B but not A.
      int parent = Load((*items_)[index].parent);
      if (parent == kNoItem || (*items_)[parent].parent.empty()) return;
      if (sources_.run_mode == RunMode::OfflinePackageInstall) {
        (*items_)[parent].selected = kSelected;
      }
      index = parent;
    }
  }

  // Resources of the first `count` items, then the parents of every item
  // (the resources' too, so that they reach the tree), as loads 1 to 3 and 4
  // complete their lists.
  void Complete(size_t count) {
    // Only the first count items have their resources loaded, so resources of resources are not
    // followed; their parents are, through AddParentsOfAll.
    for (size_t i = 0; i < count; ++i) AddResources(static_cast<int>(i), false);
    AddParentsOfAll();
  }

  void AddParentsOfAll() {
    // Counted before the loop: parents appended meanwhile are already climbed inside AddParents.
    size_t count = items_->size();
    for (size_t i = 0; i < count; ++i) {
      if (!(*items_)[i].parent.empty()) AddParents(static_cast<int>(i));
    }
  }

  // Marks an installed compose as the maintenance action asks.
  void MarkInstalled(ComposeItem* item, bool with_remove) const {
    // installed is always set; selection follows only for a repair or Resetup run, and removal
    // only when the caller allows it and the run is an uninstall.
    item->installed = 1;
    if (sources_.repair || sources_.run_mode == RunMode::Resetup) item->selected = kSelected;
    if (with_remove && sources_.uninstall) item->remove = 1;
  }

  // Every language package the install list names (case-sensitive).
  void MarkInstalledLanguages(const std::vector<std::wstring>& languages) {
    for (ComposeItem& item : *items_) {
      // Only language group 1 items are checked, by exact name, and they are marked for removal
      // too when uninstalling.
      if (item.lang_group == 1 && ListContainsExact(languages, item.name)) {
        MarkInstalled(&item, true);
      }
    }
  }

 private:
  ComposeItem Read(const std::wstring& name) const {
    const CIniReader& d = product_->description;
    // Titles and details are read per interface language, as four upper-case hex digits: 1033
    // gives "0409" and the keys Title0409 and Detail0409.
    std::wstring suffix = base::FormatW(L"%04X", static_cast<unsigned>(sources_.ui_language));
    ComposeItem item;
    item.name = name;
    // Type defaults to 1, the only type whose size is read and which the load paths check against
    // the package.
    item.type = d.GetIntValue(name, L"Type", 1);
    item.parent = d.GetValue(name, L"Parent");
    item.installed = d.GetIntValue(name, L"bInstall", 0);
    item.base = d.GetIntValue(name, L"Base", 0);
    item.hide = d.GetIntValue(name, L"Hide", 0);
    item.lang_group = d.GetIntValue(name, L"LangGroup", 0);
    item.resource = d.GetValue(name, L"Resource");
    item.depends = d.GetValue(name, L"Depends");
    item.title = d.GetValue(name, L"Title" + suffix);
    item.detail = d.GetValue(name, L"Detail" + suffix);
    item.support_os = HexToInt(d.GetValue(name, L"SupportOS"));
    if (item.type == 1) {
      CIniReader compose;
      // A missing or unreadable compose INI leaves size at its default.
      if (compose.LoadFile(product_->compose_folder + name + L".ini")) {
        item.size = compose.GetIntValue(L"Version", L"Size", 0);
      }
    }
    return item;
  }

  WizardProduct* product_;
  const LoadSources& sources_;
  // Indexes handed out by the loader are positions in this vector.
  std::vector<ComposeItem>* items_;
};

std::vector<std::wstring> InstalledComposes(const LoadSources& sources) {
  // No install list counts as nothing installed: an empty list, not an error.
  if (sources.install_list == nullptr) return {};
  return GetInstalledComposes(*sources.install_list);
}

std::vector<std::wstring> InstalledLanguages(const LoadSources& sources) {
  if (sources.install_list == nullptr) return {};
  return GetInstalledLanguages(*sources.install_list);
}

// The number of installed products whose description (as the engine loads
// it) has the compose.
int InstalledProductsWith(const LoadSources& sources, const std::wstring& compose) {
  if (sources.install_list == nullptr) return 0;
  std::vector<std::wstring> products =
      SplitWizardList(sources.install_list->GetValue(L"InstallProduct", L"ProductList"));
  // With fewer than two installed products the count is 0, so LoadInstalled marks nothing as
  // shared when only one product is installed.
  if (products.size() < 2) return 0;
  int count = 0;
  for (const std::wstring& name : products) {
    ProductRecord record;
    // Each product is loaded with the system OS mask; one that fails to load is not counted.
    if (LoadProduct(&record, InstalledProductIniPath(name), L"", sources.system_os_mask) != 0) {
      continue;
    }
    for (const auto& record_compose : record.composes) {
      if (base::EqualsNoCase(record_compose->name, compose)) {
        ++count;
        // Counted once per product, even when its description names the compose twice.
        break;
      }
    }
  }
  return count;
}

// A new install: kMinimum reads [HaveCompose] small, kRecommended and kCustom read default; an
// empty list fails the load before anything is loaded.
bool LoadNewInstall(WizardProduct* product, LoadType type, const LoadSources& sources,
                    const std::vector<std::wstring>& all) {
  std::vector<std::wstring> mode_list = SplitWizardList(product->description.GetValue(
      L"HaveCompose", type == LoadType::kMinimum ? L"small" : L"default"));
  if (mode_list.empty()) return false;
  ItemLoader loader(product, sources);
  for (const std::wstring& name : all) {
    int index = loader.Load(name);
    if (index == kNoItem) continue;
    ComposeItem& item = product->items[index];
    // A type-1 compose the package does not carry is dropped; items of other types stay whatever
    // the package holds.
    if (item.type == 1 && !ListContainsNoCase(sources.package_composes, name)) {
      loader.DropLast();
      continue;
    }
    // An item in the mode list, or a base item, starts selected; the others keep the selection
    // their item was made with.
    if (ListContainsNoCase(mode_list, name) || item.base != 0) item.selected = kSelected;
  }
  // Resources and parents are added after the loop, so they never pass the package filter above.
  loader.Complete(product->items.size());
  return true;
}

bool LoadInstalled(WizardProduct* product, const LoadSources& sources,
                   const std::vector<std::wstring>& all) {
  std::vector<std::wstring> installed = InstalledComposes(sources);
  ItemLoader loader(product, sources);
  for (const std::wstring& name : all) {
    int index = loader.Load(name);
    // An item that is not installed stays loaded and unmarked, so the tree can still show it.
    if (index == kNoItem || !ListContainsNoCase(installed, name)) continue;
    ComposeItem& item = product->items[index];
    // A compose that more than one installed product has becomes a base item, which the tree
    // locks, so unticking it here cannot mark it for removal.
    if (item.base == 0 && InstalledProductsWith(sources, name) > 1) item.base = 1;
    loader.MarkInstalled(&item, true);
    // The parent is found only if it was loaded earlier in the all list; it is marked installed
    // but never for removal.
    int parent = loader.Find(item.parent);
    if (parent != kNoItem) loader.MarkInstalled(&product->items[parent], false);
  }
  loader.Complete(product->items.size());
  // Run after Complete, so language items loaded as resources or parents are marked too.
  loader.MarkInstalledLanguages(InstalledLanguages(sources));
  return true;
}

bool LoadComposePacket(WizardProduct* product, const LoadSources& sources,
                       const std::vector<std::wstring>& all) {
  std::vector<std::wstring> installed = InstalledComposes(sources);
  // Logs the installed and the package's compose lists before any filtering.
  base::WriteSetupLog(nullptr, L"已安装组件 %ls", JoinList(installed).c_str());
  base::WriteSetupLog(nullptr, L"包含组件 %ls", JoinList(sources.package_composes).c_str());
  ItemLoader loader(product, sources);
  for (const std::wstring& name : all) {
    int index = loader.Load(name);
    if (index == kNoItem) continue;
    ComposeItem& item = product->items[index];
    // Kept only when it is a type-1 compose, belongs to an installed product by the install list,
    // and is in the package; without an install list every item goes.
    if (item.type != 1 || sources.install_list == nullptr ||
        !IsComposeOfInstalledProduct(*sources.install_list, name) ||
        !ListContainsNoCase(sources.package_composes, name)) {
      loader.DropLast();
      continue;
    }
    // Starts selected only when already installed.
    if (ListContainsNoCase(installed, name)) item.selected = kSelected;
  }
  size_t count = product->items.size();
  // Nothing left to offer: the load fails.
  if (count == 0) return false;
  // Unlike Complete, resources are limited to names the package carries.
  for (size_t i = 0; i < count; ++i) loader.AddResources(static_cast<int>(i), true);
  loader.AddParentsOfAll();
  loader.MarkInstalledLanguages(InstalledLanguages(sources));
  return true;
}

bool LoadOfflinePackage(WizardProduct* product, const LoadSources& sources,
                        const std::vector<std::wstring>& all) {
  ItemLoader loader(product, sources);
  for (const std::wstring& name : all) {
    int index = loader.Load(name);
    if (index == kNoItem) continue;
    ComposeItem& item = product->items[index];
    // Every type-1 compose in the package is kept and selected; everything else goes.
    if (item.type != 1 || !ListContainsNoCase(sources.package_composes, name)) {
      loader.DropLast();
      continue;
    }
    item.selected = kSelected;
  }
  size_t count = product->items.size();
  for (size_t i = 0; i < count; ++i) loader.AddResources(static_cast<int>(i), true);
  loader.AddParentsOfAll();
  // Returns true even when nothing was kept, unlike a compose packet.
  return true;
}

}  // namespace

std::wstring WizardComposeFolder(int run_mode, const std::wstring& install_root,
                                 const std::wstring& unpack_folder) {
  constexpr int kRepair = 2, kSilentUninstall = 4, kResetup = 5;
  // The same numbers as RunMode Repair, SilentUninstall and Resetup: those runs read composes
  // under the install root, every other run under the unpack folder. Example: install root
  // "D:\App" gives "D:\App\Install\Compose\".
  if (run_mode == kRepair || run_mode == kSilentUninstall || run_mode == kResetup) {
    return WithBackslash(install_root) + L"Install\\Compose\\";
  }
  return WithBackslash(unpack_folder) + L"Compose\\";
}

int LoadWizardProduct(WizardProduct* product, const std::wstring& name, const std::wstring& folder,
                      const std::wstring& compose_folder) {
  *product = WizardProduct();
  product->name = name;
  // Name up to the first underscore: "Foo_2" gives "Foo"; a name without one is kept whole.
  product->base_name = name.substr(0, name.find(L'_'));
  product->description_path = WithBackslash(folder) + name + L".ini";
  product->setup_path = WithBackslash(folder) + L"Setup_" + name + L".ini";
  product->compose_folder = WithBackslash(compose_folder);
  if (!product->description.LoadFile(product->description_path)) return kWizardNoDescription;
  // Tried only after the description loaded, so the error names the first file that failed.
  if (!product->setup.LoadFile(product->setup_path)) return kWizardNoSetupFile;
  // ProductID defaults to 1 when the description lacks it.
  product->product_id = product->description.GetIntValue(L"Version", L"ProductID", 1);
  product->loaded = true;
  return kWizardProductOk;
}

bool LoadComposeItems(WizardProduct* product, LoadType type, const LoadSources& sources) {
  // Only a product that LoadWizardProduct loaded.
  if (!product->loaded) return false;
  // Each load starts from an empty list, so a reload replaces the earlier items.
  product->items.clear();
  std::vector<std::wstring> all =
      SplitWizardList(product->description.GetValue(L"HaveCompose", L"all"));
  bool loaded = false;
  // An empty all list loads nothing and returns false.
  if (!all.empty()) {
    switch (type) {
      case LoadType::kRecommended:
      case LoadType::kMinimum:
      case LoadType::kCustom:
        loaded = LoadNewInstall(product, type, sources, all);
        break;
      case LoadType::kInstalled:
        loaded = LoadInstalled(product, sources, all);
        break;
      case LoadType::kComposePacket:
        loaded = LoadComposePacket(product, sources, all);
        break;
      case LoadType::kOfflinePackage:
        loaded = LoadOfflinePackage(product, sources, all);
        break;
    }
  }
  // Kept in step with items on every path; 0 when nothing was loaded.
  product->item_count = static_cast<int>(product->items.size());
  return loaded;
}

namespace {

// Links the visible children of `parent`, depth first; `linked` guards
// against a name met twice on one path.
void LinkChildren(std::vector<ComposeItem>* items, int parent, std::vector<char>* linked) {
  // previous is the last child linked, so siblings chain in item order.
  int previous = kNoItem;
  for (size_t i = 0; i < items->size(); ++i) {
    ComposeItem& child = (*items)[i];
    // Skips hidden items, and so everything beneath them, items linked already, and items whose
    // parent name differs, case ignored.
    if ((*linked)[i] || child.hide != 0 ||
        !base::EqualsNoCase(child.parent, (*items)[parent].name)) {
      continue;
    }
    (*linked)[i] = 1;
    if (previous == kNoItem) {
      (*items)[parent].first_child = static_cast<int>(i);
    } else {
      (*items)[previous].next_sibling = static_cast<int>(i);
    }
    previous = static_cast<int>(i);
    // Depth first: the child's own children are linked before the next sibling is looked for. Each
    // item is linked at most once, so the recursion ends even when parent names form a loop.
    LinkChildren(items, static_cast<int>(i), linked);
  }
}

}  // namespace

int BuildComposeTree(std::vector<WizardProduct>* products) {
  if (products == nullptr || products->empty()) return kNoItem;
  // Only the first product's items form the tree.
  std::vector<ComposeItem>* items = &products->front().items;
  int root = kNoItem;
  for (size_t i = 0; i < items->size(); ++i) {
    (*items)[i].next_sibling = kNoItem;
    (*items)[i].first_child = kNoItem;
    // The first item with no parent is the root; any other parentless item stays unlinked, since
    // Load never accepts an empty name that its empty parent could match.
    if (root == kNoItem && (*items)[i].parent.empty()) root = static_cast<int>(i);
  }
  if (root == kNoItem) return kNoItem;
  std::vector<char> linked(items->size(), 0);
  linked[root] = 1;
  LinkChildren(items, root, &linked);
  return root;
}

}  // namespace config

namespace config {

// Every state starts at kNone and nothing counts as inserted until Fill.
ComposeTree::ComposeTree(std::vector<ComposeItem>* items, int root, RunMode run_mode)
    : items_(items),
      root_(root),
      run_mode_(run_mode),
      states_(items->size(), CheckState::kNone),
      parents_(items->size(), kNoItem),
      inserted_(items->size(), 0) {
  for (int item : PreOrder()) {
    for (int child = (*items_)[item].first_child; child != kNoItem;
         child = (*items_)[child].next_sibling) {
      // The reverse of the link chains, so UpdateAncestors can climb; items outside the tree keep
      // kNoItem.
      parents_[child] = item;
    }
  }
}

std::vector<int> ComposeTree::PreOrder() const {
  std::vector<int> order;
  if (root_ == kNoItem) return order;
  // An explicit stack; children are pushed in reverse so they come off in sibling order: root 0
  // with children 2 and 5, and 7 under 2, gives 0, 2, 7, 5.
  std::vector<int> stack = {root_};
  while (!stack.empty()) {
    int item = stack.back();
    stack.pop_back();
    order.push_back(item);
    std::vector<int> children;
    for (int child = (*items_)[item].first_child; child != kNoItem;
         child = (*items_)[child].next_sibling) {
      children.push_back(child);
    }
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return order;
}

std::vector<int> ComposeTree::Children(int item) const {
  std::vector<int> children;
  for (int child = (*items_)[item].first_child; child != kNoItem;
       child = (*items_)[child].next_sibling) {
    // Only inserted children count, so during Fill a parent's state reflects only the children
    // inserted so far.
    if (inserted_[child]) children.push_back(child);
  }
  return children;
}

void ComposeTree::Fill() {
  std::fill(states_.begin(), states_.end(), CheckState::kNone);
  std::fill(inserted_.begin(), inserted_.end(), 0);
  // Preorder inserts each parent before its children and earlier items before later ones;
  // NeededByLocked and ApplyToDepends see only items already inserted.
  for (int item : PreOrder()) Insert(item);
}

void ComposeTree::Insert(int item) {
  inserted_[item] = 1;
  InitialState(item);
}

void ComposeTree::InitialState(int item) {
  const ComposeItem& compose = (*items_)[item];
  // Only these three modes set check states and climb to ancestors; in any other mode an item can
  // only be locked.
  bool sets_states = run_mode_ == RunMode::Install || run_mode_ == RunMode::Repair ||
                     run_mode_ == RunMode::ComposePacketInstall;
  CheckState state = CheckState::kNone;
  // A base item, or one that an inserted Locked item names in its Depends, is locked whatever the
  // mode.
  if (compose.base == 1 || NeededByLocked(item)) {
    state = CheckState::kLocked;
  } else if (run_mode_ == RunMode::Install) {
    if (compose.selected == kSelected) state = CheckState::kTicked;
    if (compose.selected == kNotSelected) state = CheckState::kEmpty;
    // A selection value outside these three leaves kNone.
    if (compose.selected == kShownExcluded) state = CheckState::kExcluded;
  } else if (run_mode_ == RunMode::Repair) {
    // Repair ticks exactly what is installed.
    state = compose.installed == 1 ? CheckState::kTicked : CheckState::kEmpty;
  } else if (run_mode_ == RunMode::ComposePacketInstall) {
    state = compose.selected == kSelected ? CheckState::kTicked : CheckState::kEmpty;
  }
  // kNone is never stored or passed to depends.
  if (state != CheckState::kNone) {
    states_[item] = state;
    ApplyToDepends(item, state);
  }
  // Runs even when the item got kNone, recomputing every ancestor from the children inserted so
  // far.
  if (sets_states) UpdateAncestors(item);
}

bool ComposeTree::NeededByLocked(int item) const {
  for (size_t other = 0; other < states_.size(); ++other) {
    // A linear scan over all items that splits each locked item's Depends every time.
    if (inserted_[other] && states_[other] == CheckState::kLocked &&
        ListContainsNoCase(SplitWizardList((*items_)[other].depends), (*items_)[item].name)) {
      return true;
    }
  }
  return false;
}

void ComposeTree::SetStateNotified(int item, CheckState state) {
  // Every change a click makes goes through here, so an item's Depends follow it.
  states_[item] = state;
  ApplyToDepends(item, state);
}

void ComposeTree::Click(int item) {
  // clicked_before is the item's state before the click; the recursion hands it unchanged to every
  // descendant.
  CheckState state = ToggleCheck(item, false, states_[item]);
  // A Locked or Excluded result means nothing changed, so the ancestors are left alone.
  if (state != CheckState::kExcluded && state != CheckState::kLocked) UpdateAncestors(item);
}

CheckState ComposeTree::ToggleLeaf(int item, bool as_child, CheckState clicked_before) const {
  // Locked and Excluded leaves, and clicks on them, end in ToggleCheck.
  if (!as_child) {
    // A direct click: Empty becomes Ticked, and Ticked or Partial becomes Empty.
    return states_[item] == CheckState::kEmpty ? CheckState::kTicked : CheckState::kEmpty;
  }
  // Under a clicked parent the leaf follows the parent's old state: an Empty or Partial parent
  // ticks it, a Ticked parent empties it.
  switch (clicked_before) {
    case CheckState::kPartial:
    case CheckState::kEmpty:
      return CheckState::kTicked;
    default:
      return CheckState::kEmpty;
  }
}

CheckState ComposeTree::ToggleCheck(int item, bool as_child, CheckState clicked_before) {
  // A locked item (a base compose, or what one depends on) and an excluded
  // (unavailable) item never change by a click, nor does anything below them.
  if (states_[item] == CheckState::kLocked || states_[item] == CheckState::kExcluded) {
    return states_[item];
  }
  std::vector<int> children = Children(item);
  if (children.empty()) {
    CheckState state = ToggleLeaf(item, as_child, clicked_before);
    SetStateNotified(item, state);
    return state;
  }
  bool some_locked = false;
  bool only_locked_or_excluded = true;
  for (int child : children) {
    // Scanned before any child changes, so the branch below depends on the states at the time of
    // the click.
    some_locked |= states_[child] == CheckState::kLocked;
    only_locked_or_excluded &=
        states_[child] == CheckState::kLocked || states_[child] == CheckState::kExcluded;
  }
  CheckState state = CheckState::kNone;
  if (!some_locked) {
    bool some_chosen = false;
    bool some_empty = false;
    for (int child : children) {
      // Each child is toggled as a child with the same clicked_before; the states they end in
      // decide the item.
      CheckState ended = ToggleCheck(child, true, clicked_before);
      some_chosen |= ended == CheckState::kTicked || ended == CheckState::kLocked;
      some_empty |= ended == CheckState::kEmpty;
    }
    // Ticked and Empty children give Partial; only Ticked or Locked ones give Ticked; only Empty
    // ones give Empty; children that are neither, such as only Excluded or Partial ones, give
    // Partial.
    if (some_chosen) {
      state = some_empty ? CheckState::kPartial : CheckState::kTicked;
    } else {
      state = some_empty ? CheckState::kEmpty : CheckState::kPartial;
    }
  } else if (only_locked_or_excluded) {
    // Nothing below can change, so the item shows Ticked and its children are not visited.
    state = CheckState::kTicked;
  } else {
    // Decided from the item's own state before its children change. An item
    // that is neither Ticked nor Excluded here (Partial, or the inconsistent
    // Empty) is handled as Partial.
    if (states_[item] == CheckState::kExcluded) {
      state = CheckState::kExcluded;
    } else if (as_child) {
      state = clicked_before == CheckState::kTicked ? CheckState::kPartial : CheckState::kTicked;
    } else {
      state = states_[item] == CheckState::kTicked ? CheckState::kPartial : CheckState::kTicked;
    }
    // Changeable children are still toggled; locked and excluded ones come back unchanged.
    for (int child : children) (void)ToggleCheck(child, true, clicked_before);
  }
  // Set after the children, so where their Depends overlap with this item's, this item's state is
  // applied last.
  SetStateNotified(item, state);
  return state;
}

void ComposeTree::UpdateAncestors(int item) {
  for (int parent = parents_[item]; parent != kNoItem; parent = parents_[parent]) {
    // A locked ancestor keeps its state, and the climb stops there, leaving the levels above it as
    // they are.
    if (states_[parent] == CheckState::kLocked) return;
    bool all_chosen = true, all_excluded = true, all_empty_or_excluded = true;
    for (int child : Children(parent)) {
      CheckState state = states_[child];
      // In this order: all Ticked or Locked gives Ticked, all Excluded gives Excluded, only Empty
      // or Excluded gives Empty, anything else Partial; Ticked beside Excluded gives Partial,
      // Empty beside Excluded gives Empty.
      all_chosen &= state == CheckState::kTicked || state == CheckState::kLocked;
      all_excluded &= state == CheckState::kExcluded;
      all_empty_or_excluded &= state == CheckState::kEmpty || state == CheckState::kExcluded;
    }
    CheckState state = CheckState::kPartial;
    if (all_chosen) {
      state = CheckState::kTicked;
    } else if (all_excluded) {
      state = CheckState::kExcluded;
    } else if (all_empty_or_excluded) {
      state = CheckState::kEmpty;
    }
    // Notified, so the ancestor's own Depends follow its new state.
    SetStateNotified(parent, state);
  }
}

void ComposeTree::ApplyToDepends(int item, CheckState state) {
  std::vector<std::wstring> names = SplitWizardList((*items_)[item].depends);
  // A dependency chain that leads back to an item being applied stops there.
  if (names.empty() || !applying_.insert(item).second) return;
  for (int other : PreOrder()) {
    // Only inserted items are reached, so during Fill an item inserted later does not get this
    // state.
    if (!inserted_[other] || !ListContainsNoCase(names, (*items_)[other].name)) continue;
    // A locked item stays locked: emptying an item never drops a base
    // compose or what a base compose needs.
    if (states_[other] == CheckState::kLocked && state != CheckState::kLocked) continue;
    // Set directly rather than through SetStateNotified, so the dependency's own Depends are not
    // followed from here.
    states_[other] = state;
    UpdateAncestors(other);
  }
  applying_.erase(item);
}

void ComposeTree::CollectChoice() {
  // Rebuilt on each call from the current states, as copies of the chosen items in preorder.
  chosen_.clear();
  // A compose packet run works on the selection only; other runs mark installed items to keep or
  // remove and select the rest.
  bool packet = run_mode_ == RunMode::ComposePacketInstall;
  for (int index : PreOrder()) {
    if (!inserted_[index]) continue;
    ComposeItem& item = (*items_)[index];
    switch (states_[index]) {
      case CheckState::kTicked:
      case CheckState::kLocked:
      case CheckState::kPartial:
        // Partial counts as chosen: a parent with some children ticked is kept or installed too.
        if (!packet && item.installed != 0) {
          item.remove = 0;
        } else {
          item.selected = kSelected;
        }
        chosen_.push_back(item);
        break;
      case CheckState::kEmpty:
        if (!packet && item.installed != 0) {
          item.remove = 1;
        } else {
          item.selected = kNotSelected;
        }
        break;
      // Excluded items and items never given a state are neither chosen nor changed.
      default:
        break;
    }
  }
}

bool CheckLeastOneGroups(const CIniReader& description, const std::vector<ComposeItem>& chosen,
                         const std::wstring& message) {
  // Names are compared exactly, with case, unlike the rest of the file.
  for (const std::wstring& group : GetLeastOneGroups(description)) {
    bool met = false;
    for (const std::wstring& name : SplitWizardList(group)) {
      // A group is met when any chosen item has one of its names.
      for (const ComposeItem& item : chosen) met |= item.name == name;
    }
    if (!met) {
      (void)platform::ShowMessageBox(message, L"", platform::kMbOk);
      return false;
    }
  }
  return true;
}

}  // namespace config
