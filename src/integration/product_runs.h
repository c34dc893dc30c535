// The product runs: they join the setup application (and later the wizard)
// to the install engine. Product preparation loads the run's product setup
// objects from where the run mode says and decides whether the run may go
// on; the install run wraps the engine's install with the setup actions and
// the product hooks; the uninstall run wraps the engine's product removal.
// Everything runs on the calling thread.
#ifndef INTEGRATION_PRODUCT_RUNS_H_
#define INTEGRATION_PRODUCT_RUNS_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/run_mode.h"
#include "engine/update_view.h"
#include "integration/product_setup.h"
#include "integration/setup_actions.h"

namespace integration {

using base::Preparation;
using base::RunMode;

// Language texts of the preparation's messages.
inline constexpr uint32_t kTextSetupCaption = 130;
inline constexpr uint32_t kTextMutexProduct = 16101;  // a conflicting product is installed
inline constexpr uint32_t kTextLevelLower = 16102;    // titles, download site
inline constexpr uint32_t kTextLevelOther = 16103;    // titles
inline constexpr uint32_t kTextRestartToGoOn = 16104;

// The compose whose removal the conflict message offers, and its program.
inline constexpr wchar_t kOnlineUpdateCompose[] = L"ZROL";
inline constexpr wchar_t kOnlineUpdateProgram[] = L"ZRol.exe";
// The compose the installed state forgets when a conflict ends the run.
inline constexpr wchar_t kConflictDroppedCompose[] = L"ZRIETools";
// The sub-folder of the install path that outlives the last product.
inline constexpr wchar_t kKeptSubfolder[] = L"mocp";
// The RunOnce value that continues an install after the restart.
inline constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t kRunOnceValue[] = L"ZRInstall";


// What the runs read of the process they run in.
struct RunContext {
  std::wstring work_folder;   // ends in "\"; the unpacked package
  std::wstring package_path;  // the container the engine installs from
  std::wstring own_path;      // the running setup executable
  std::vector<std::wstring> package_composes;  // the container's compose list
};

// The steps a run hands to others. Each has a working default; tests replace
// them and the wizard replaces remove_installed with its uninstall dialog.
struct RunHooks {
  // Asked by the product check: does the installed product block an in-place
  // run? Default: IsOtherEditionInstalled of the product.
  std::function<bool(const std::wstring& product)> installed_blocks_run;
  // Removes the installed products before an install of another level; true
  // when they are gone. Default: the uninstall run without a window.
  std::function<bool(const std::vector<std::wstring>& installed)> remove_installed;
  // Restarts Windows; true when the restart was started.
  std::function<bool()> restart_windows;
  // The running system's mask (engine::GetOsMask).
  std::function<uint32_t()> system_mask;
};

// Records what the engine reported, for runs without a window: the silent
// runs pass it as the engine's view.
class RecordingView final : public engine::IUpdateView {
 public:
  void OnOperationResult(int result, int restart) override {
    result_ = result;
    if (restart != 0) restart_needed_ = true;
  }
  int result() const { return result_; }
  bool restart_needed() const { return restart_needed_; }

 private:
  int result_ = 0;
  bool restart_needed_ = false;
};

class ProductRuns {
 public:
  explicit ProductRuns(RunContext context, RunHooks hooks = RunHooks());
  ProductRuns(const ProductRuns&) = delete;
  ProductRuns& operator=(const ProductRuns&) = delete;

  // Creates one product setup object per name of the comma list and, by run
  // mode, loads the first from the work folder (Install, OfflinePackage,
  // SilentInstall, ComposePacket: every product in SilentInstall) or the
  // installed-products folder (Repair, Resetup, SilentUninstall: every
  // product in SilentUninstall) and applies the UI language. Install and
  // OfflinePackage then run CheckMutexProducts, CheckInstallLevel and the
  // product check, which may turn `mode` into Repair; ComposePacket runs
  // CheckInstallLevel; SilentInstall runs the install run with the "default"
  // groups and SilentUninstall the uninstall run, their result in
  // `run_result`. SilentUninstall with no product has nothing to do: kGoOn,
  // result 0. Other modes go on unchanged.
  Preparation PrepareProducts(const std::wstring& product_list, RunMode* mode, int* run_result);

  // False after the conflict message when an installed product begins with
  // a prefix of [Main] MutexProduct (no case); true when the list is empty
  // or nothing matches.
  bool CheckMutexProducts(const std::vector<std::wstring>& installed);

  // True when the package's [Main] InstallLevel is 0, nothing is installed,
  // no level is recorded or the levels agree. Otherwise a compose packet is
  // refused with its message; an install asks whether to remove the
  // installed products, and on Yes removes them, arranges to go on after a
  // restart (RunOnce ZRInstall) and restarts; false in every case.
  bool CheckInstallLevel(const std::vector<std::wstring>& installed, RunMode mode);

  // The install run of every product with its selection: paths, language
  // packs, setup file copies, image-file-execution options, install level,
  // the engine; in Install and OfflinePackage also the registry script and
  // setup actions, folder decorations, style, package record, update pack,
  // update list and the install options (OfflinePackage: the user data).
  // `view` may be null. Returns the engine's result.
  int RunProductInstall(RunMode mode, engine::IUpdateView* view);

  // The silent install: every product with its "default" group, no window;
  // products not loaded yet are loaded from the work folder first (their
  // load failure is the result). Remembers whether the engine asked for a
  // restart.
  int RunDefaultInstall(RunMode mode);
  // Whether the last silent run's engine asked for a restart.
  bool restart_needed() const { return restart_needed_; }

  // Runs each option of `options`: a function name calls that export of the
  // option's file with its state (1 chosen, 0 not); otherwise a chosen
  // option's file is started with no arguments.
  void RunInstallOptions(const std::vector<OptionRecord>& options);

  // Exports the consumer settings; removes each product through the engine
  // and then cleans its registration by its installed setup file; when no
  // product is left, removes the install folder (keeping "mocp" when it
  // exists, then only when the path names the maker) or every product trace.
  // Returns the engine's result; the first failure ends the run.
  int RunProductUninstall(const std::vector<std::wstring>& products, engine::IUpdateView* view);

  // Rebuilds every product's selection with `kind` (the component tree's
  // load of that number) for a run of `mode`, the maintenance action telling
  // repair and uninstall apart; a product whose load fails is logged. True
  // when the first product's selection was built.
  bool SelectComposes(SelectionKind kind, RunMode mode, bool repair = false,
                      bool uninstall = false);
  // The selected composes of every product, as one comma list.
  std::wstring SelectedComposeList() const;

  // The run's product objects, in the order of the product list.
  const std::vector<std::unique_ptr<ProductSetup>>& products() const { return products_; }
  ProductSetup* first_product() { return products_.empty() ? nullptr : products_[0].get(); }
  // The options chosen on the option page; the file's own states otherwise.
  void set_chosen_options(std::vector<OptionRecord> options) {
    chosen_options_ = std::move(options);
    options_chosen_ = true;
  }
  const RunContext& context() const { return context_; }

 private:
  // Loads product `index` of the list from `folder` and applies the UI
  // language; the product object's result (kProductOk when loaded).
  int LoadProduct(size_t index, const std::wstring& folder);
  bool LoadFirst(const std::wstring& folder);
  bool LoadAll(const std::wstring& folder);
  // The uninstall run of the run's products, no window.
  int RunSilentUninstall();
  Preparation PrepareInstall(const std::vector<std::wstring>& installed, RunMode* mode);
  void RunProductActions(ProductSetup* product, RunMode mode);
  void CleanRegistration(const ProductSetup& product);
  void RemoveInstallFolder();
  bool RemoveInstalledWithoutWindow(const std::vector<std::wstring>& installed);
  void ContinueAfterRestart();

  RunContext context_;
  RunHooks hooks_;
  std::vector<std::wstring> names_;  // the run's product list
  std::vector<std::unique_ptr<ProductSetup>> products_;
  std::vector<OptionRecord> chosen_options_;
  bool options_chosen_ = false;
  bool restart_needed_ = false;
};

// The installed products (install.ini), in order.
std::vector<std::wstring> InstalledProducts();

// The products of the comma list `available` that a command argument names:
// all of them when the argument is empty, else those of its comma list (no
// case), in the order and spelling of `available`; as a comma list.
std::wstring ChooseProducts(const std::wstring& available, const std::wstring& argument);

// ChooseProducts over the installed products.
std::wstring InstalledProductList(const std::wstring& argument);

// The titles of installed products from their descriptions under
// <install root>Install\Product\, joined with ", "; a product without a
// readable title gives its name.
std::wstring InstalledProductTitles(const std::vector<std::wstring>& installed,
                                    uint16_t language);

}  // namespace integration

#endif  // INTEGRATION_PRODUCT_RUNS_H_
