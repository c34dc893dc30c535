/*
 * WizardSession holds a wizard run's state between the pages and the product runs
 * (integration::ProductRuns). The texts, keys, items, setup file and tree all come from the first
 * product, and only while it is loaded; the options, remove list and runs cover all products. The
 * component tree is built over that product's own item vector, so BuildTree must come before
 * CommitTreeChoice and the tree must go before the items change. RunRemove and RunInstall pass the
 * page's view to the engine through a RecordingForwarder, which hands the restart answer to the
 * session. Both store their result code.
 */
#include "wizard/wizard_session.h"

#include <utility>

#include "base/setup_log.h"
#include "config/ini_reader.h"
#include "config/lists.h"
#include "engine/update_core.h"
#include "integration/install_locations.h"
#include "platform/com.h"

namespace wizard {

namespace {

// Passes every engine call on to the page's view and keeps the engine's
// restart answer for the run: a remove that defers a file to the restart
// still needs it when the install after it does not.
class RecordingForwarder final : public engine::IUpdateView {
 public:
  RecordingForwarder(engine::IUpdateView* view, WizardSession* session)
      : view_(view), session_(session) {}

  int IsCancelled() override { return view_ ? view_->IsCancelled() : 0; }
  void StepProgress(int amount) override {
    if (view_) view_->StepProgress(amount);
  }
  void StepSubProgress(int amount) override {
    if (view_) view_->StepSubProgress(amount);
  }
  void SetProgressRange(short low, short high) override {
    if (view_) view_->SetProgressRange(low, high);
  }
  void SetSubProgressRange(int low, int high) override {
    if (view_) view_->SetSubProgressRange(low, high);
  }
  int GetProgressPos() override { return view_ ? view_->GetProgressPos() : 0; }
  int Reserved6() override { return view_ ? view_->Reserved6() : 1; }
  int SetProgressPos(int position) override { return view_ ? view_->SetProgressPos(position) : 1; }
  int Reserved8(int a) override { return view_ ? view_->Reserved8(a) : 1; }
  void Reserved9(int a, int b) override {
    if (view_) view_->Reserved9(a, b);
  }
  void Reserved10(int a) override {
    if (view_) view_->Reserved10(a);
  }
  void OnOperationEnd() override {
    if (view_) view_->OnOperationEnd();
  }
  void OnPhaseEnd() override {
    if (view_) view_->OnPhaseEnd();
  }
  void Reserved13(int a) override {
    if (view_) view_->Reserved13(a);
  }
  void ShowStatus(int code) override {
    if (view_) view_->ShowStatus(code);
  }
  void Reserved15(int a) override {
    if (view_) view_->Reserved15(a);
  }
  void ShowFileAction(int action, const wchar_t* path) override {
    if (view_) view_->ShowFileAction(action, path);
  }
  void OnOperationBegin() override {
    if (view_) view_->OnOperationBegin();
  }
  void OnOperationResult(int result, int restart) override {
    // The restart flag goes to the session before the view hears the result, so the page sees it
    // already set when it reacts.
    session_->set_restart_needed(restart != 0);
    if (view_) view_->OnOperationResult(result, restart);
  }
  int Reserved19(int a) override { return view_ ? view_->Reserved19(a) : 1; }
  void Reserved20(int a) override {
    if (view_) view_->Reserved20(a);
  }
  void Reserved21() override {
    if (view_) view_->Reserved21();
  }
  void ShowWaitStatus() override {
    if (view_) view_->ShowWaitStatus();
  }
  void Reserved23(int a) override {
    if (view_) view_->Reserved23(a);
  }
  void ShowFileStatus(const wchar_t* path) override {
    if (view_) view_->ShowFileStatus(path);
  }
  int Reserved25(int a, int b, int c) override { return view_ ? view_->Reserved25(a, b, c) : 0; }
  int Reserved26(int a, int b, int c) override { return view_ ? view_->Reserved26(a, b, c) : 0; }
  int Reserved27(int a, int b, int c) override { return view_ ? view_->Reserved27(a, b, c) : 0; }
  int Reserved28(int a, int b, int c) override { return view_ ? view_->Reserved28(a, b, c) : 0; }
  void SetFileCount(int count) override {
    if (view_) view_->SetFileCount(count);
  }
  void SetFileIndex(int index) override {
    if (view_) view_->SetFileIndex(index);
  }
  void SetCoreUpdated(int flag) override {
    if (view_) view_->SetCoreUpdated(flag);
  }
  intptr_t GetWindow() override { return view_ ? view_->GetWindow() : 0; }
  int Reserved33(int a) override { return view_ ? view_->Reserved33(a) : 1; }
  int Reserved34(int a, int b, int c) override { return view_ ? view_->Reserved34(a, b, c) : 1; }
  void Reserved35(int a) override {
    if (view_) view_->Reserved35(a);
  }
  void Reserved36(int a, int b) override {
    if (view_) view_->Reserved36(a, b);
  }
  void Reserved37(int a, int b) override {
    if (view_) view_->Reserved37(a, b);
  }
  void Reserved38(int a) override {
    if (view_) view_->Reserved38(a);
  }

 private:
  engine::IUpdateView* view_;
  WizardSession* session_;
};

// A function-local static, so the reference returned by items() stays valid when there is no
// product.
const std::vector<config::ComposeItem>& NoItems() {
  static const std::vector<config::ComposeItem> none;
  return none;
}

// Same for the setup file: the path lookups get an empty reader rather than a null.
const config::CIniReader& NoSetupFile() {
  static const config::CIniReader none;
  return none;
}

}  // namespace

WizardSession::WizardSession(integration::ProductRuns* runs, RunMode mode) : runs_(runs) {
  flow_.run_mode = mode;
  const integration::ProductSetup* product = first_product();
  // Read once here, with the first product as it is at construction.
  flow_.no_show_module_dlg = product != nullptr && product->MainInt(L"NoShowModuleDlg") != 0;
}

// Later products are never consulted by the methods built on this; a first product that is not
// loaded counts as none.
integration::ProductSetup* WizardSession::first_product() const {
  if (runs_ == nullptr || runs_->products().empty()) return nullptr;
  integration::ProductSetup* product = runs_->products().front().get();
  return product->loaded() ? product : nullptr;
}

std::wstring WizardSession::Text(uint32_t id) const {
  const integration::ProductSetup* product = first_product();
  return product == nullptr ? std::wstring() : product->Text(id);
}

// The lambda captures this, so a TextSource must not outlive the session.
TextSource WizardSession::texts() const {
  return [this](uint32_t id) { return Text(id); };
}

int WizardSession::MainInt(const std::wstring& key) const {
  const integration::ProductSetup* product = first_product();
  return product == nullptr ? 0 : product->MainInt(key);
}

bool WizardSession::SetSelectionKind(int kind) {
  // Deleted first, so a failed or rejected selection also drops the tree of the previous one.
  DeleteTree();
  if (runs_ == nullptr || runs_->products().empty()) return false;
  // kind must lie in the SelectionKind range from kRecommended to kOfflinePackage; values outside
  // it are refused before the cast.
  if (kind < static_cast<int>(integration::SelectionKind::kRecommended) ||
      kind > static_cast<int>(integration::SelectionKind::kOfflinePackage)) {
    return false;
  }
  // The repair and uninstall flags are only set in Repair mode; in every other mode both are false
  // whatever maintenance_choice holds.
  const bool maintenance = flow_.run_mode == RunMode::Repair;
  return runs_->SelectComposes(static_cast<integration::SelectionKind>(kind), flow_.run_mode,
                               maintenance && flow_.maintenance_choice == kMaintainRepair,
                               maintenance && flow_.maintenance_choice == kMaintainUninstall);
}

config::ComposeTree* WizardSession::BuildTree() {
  DeleteTree();
  integration::ProductSetup* product = first_product();
  if (product == nullptr) return nullptr;
  // The tree's builder links the items of a wizard product; the items are
  // lent to one for the build and taken back before the tree points at them.
  std::vector<config::WizardProduct> lent(1);
  // The items are moved, not copied. They must go back before the tree is made, because the tree
  // keeps a pointer to the product's vector; a tree built before the move back would point at a
  // moved-from vector.
  lent[0].items = std::move(product->mutable_items());
  const int root = config::BuildComposeTree(&lent);
  product->mutable_items() = std::move(lent[0].items);
  // With no root, tree_ stays empty (reset above) and the caller gets null.
  if (root == config::kNoItem) return nullptr;
  tree_ = std::make_unique<config::ComposeTree>(&product->mutable_items(), root, flow_.run_mode);
  tree_->Fill();
  return tree_.get();
}

void WizardSession::DeleteTree() { tree_.reset(); }

const std::vector<config::ComposeItem>& WizardSession::items() const {
  const integration::ProductSetup* product = first_product();
  return product == nullptr ? NoItems() : product->items();
}

bool WizardSession::CommitTreeChoice() {
  integration::ProductSetup* product = first_product();
  if (product == nullptr) return false;
  std::vector<config::ComposeItem> no_choice;
  // Without a tree the check runs against an empty choice, which fails any least-one group in
  // Install or Repair mode.
  const std::vector<config::ComposeItem>* chosen = &no_choice;
  if (tree_ != nullptr) {
    tree_->CollectChoice();
    chosen = &tree_->chosen();
  }
  const RunMode mode = flow_.run_mode;
  if ((mode == RunMode::Install || mode == RunMode::Repair) &&
      !config::CheckLeastOneGroups(product->description(), *chosen, Text(kTextLeastOne))) {
    return false;
  }
  // What CommitItems commits is the product's item list, not chosen; chosen only feeds the check.
  product->CommitItems();
  return true;
}

std::wstring WizardSession::DefaultInstallPath() const {
  const integration::ProductSetup* product = first_product();
  return integration::GetDefaultInstallPath(product == nullptr ? NoSetupFile()
                                                               : product->setup_file());
}

std::wstring WizardSession::DefaultBackupPath() const {
  return integration::GetDefaultBackupPath();
}

std::wstring WizardSession::InstallFolderName() const {
  const integration::ProductSetup* product = first_product();
  return integration::GetInstallFolderName(product == nullptr ? NoSetupFile()
                                                              : product->setup_file());
}

bool WizardSession::ProductsInstalled() const { return !integration::InstalledProducts().empty(); }

// Kept both in the session (for the summary) and in the process-wide run paths that the install
// reads.
void WizardSession::SetPaths(const std::wstring& install_path, const std::wstring& backup_path) {
  install_path_ = install_path;
  backup_path_ = backup_path;
  integration::RunPaths& paths = integration::TheRunPaths();
  paths.install_path = install_path;
  paths.backup_path = backup_path;
}

bool WizardSession::LoadOptionsOnce() {
  // Only the first call loads and returns true. Later calls return false, which lets the summary
  // page create the option boxes once.
  if (options_loaded_) return false;
  options_loaded_ = true;
  if (runs_ != nullptr) {
    for (const std::unique_ptr<integration::ProductSetup>& product : runs_->products()) {
      if (!product->loaded()) continue;
      std::vector<integration::OptionRecord> loaded =
          integration::LoadOptions(*product, runs_->context().work_folder);
      // Options are appended from every loaded product, in product order.
      for (integration::OptionRecord& option : loaded) options_.push_back(std::move(option));
    }
  }
  flow_.has_options = !options_.empty();
  return true;
}

// The chosen options are handed over whole, with each record's state as the option page last wrote
// it.
void WizardSession::CommitOptions() {
  if (runs_ != nullptr) runs_->set_chosen_options(options_);
}

std::wstring WizardSession::InstallList() const {
  return runs_ == nullptr ? std::wstring() : runs_->SelectedComposeList();
}

std::wstring WizardSession::RemoveList() const {
  std::vector<std::wstring> names;
  if (runs_ == nullptr) return std::wstring();
  for (const std::unique_ptr<integration::ProductSetup>& product : runs_->products()) {
    // Every product's selection counts here, not only the first product's.
    for (const integration::ComposeChoice& choice : product->selection()) {
      if (choice.remove) names.push_back(choice.name);
    }
  }
  return config::JoinList(names);
}

int WizardSession::RunRemove(engine::IUpdateView* view) {
  if (runs_ == nullptr) return 0;
  // COM is set up for the calling thread and for the length of the run.
  platform::ScopedComInit com;
  RecordingForwarder forwarder(view, this);
  int result = 0;
  // An uninstall from the maintenance page removes whole products by name, every loaded one.
  // Otherwise only the composes marked for removal go.
  if (flow_.run_mode == RunMode::Repair && flow_.maintenance_choice == kMaintainUninstall) {
    std::vector<std::wstring> names;
    for (const std::unique_ptr<integration::ProductSetup>& product : runs_->products()) {
      if (product->loaded()) names.push_back(product->name());
    }
    result = runs_->RunProductUninstall(names, &forwarder);
  } else {
    const std::wstring list = RemoveList();
    // An empty list makes no engine core and leaves the result at 0.
    if (!list.empty()) {
      std::unique_ptr<engine::IUpdateCore> core = engine::CreateUpdateCore(&forwarder);
      result = core->UnInstallCompose(list.c_str());
      base::WriteSetupLog(nullptr, L"UnInstallCompose %ls returns %d", list.c_str(), result);
    }
  }
  // Set on both paths, so a remove that did nothing also records 0.
  set_result_code(result);
  return result;
}

int WizardSession::RunInstall(engine::IUpdateView* view) {
  if (runs_ == nullptr) return 0;
  platform::ScopedComInit com;
  RecordingForwarder forwarder(view, this);
  // The install runs with the run mode as given; the choices it acts on were committed earlier.
  const int result = runs_->RunProductInstall(flow_.run_mode, &forwarder);
  set_result_code(result);
  return result;
}

void WizardSession::Finish(ExitStatus status) {
  outcome_.finished = true;
  outcome_.exit_status = status;
}

void WizardSession::Abort() {
  // An abort records an unfinished run with ExitStatus::NothingToDo, whatever Finish may have set
  // before.
  outcome_.finished = false;
  outcome_.exit_status = ExitStatus::NothingToDo;
}

}  // namespace wizard
