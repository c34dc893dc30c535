// One wizard run's model: the run mode and the wizard-wide choices, the
// products of the run with their selections, the component tree over the
// first product, the paths, the install options, and the work the progress
// page starts (remove, then install). The dialogs are views over it; it runs
// natively on the simulated machine.
#ifndef WIZARD_WIZARD_SESSION_H_
#define WIZARD_WIZARD_SESSION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/run_mode.h"
#include "config/compose_tree.h"
#include "engine/update_view.h"
#include "integration/product_runs.h"
#include "integration/setup_actions.h"
#include "wizard/page_flow.h"
#include "wizard/page_texts.h"

namespace wizard {

// How the wizard ended, for the application's exit.
struct WizardOutcome {
  bool finished = false;  // the finish page's button ended it (not Abort)
  ExitStatus exit_status = ExitStatus::NothingToDo;
  int result_code = 0;
  bool restart_needed = false;  // the engine asked for a restart
};

class WizardSession {
 public:
  // `runs` holds the prepared products and outlives the session. The flow's
  // no_show_module_dlg comes from the first product's [Main] NoShowModuleDlg.
  WizardSession(integration::ProductRuns* runs, RunMode mode);
  WizardSession(const WizardSession&) = delete;
  WizardSession& operator=(const WizardSession&) = delete;

  RunMode run_mode() const { return flow_.run_mode; }
  FlowState& flow() { return flow_; }
  const FlowState& flow() const { return flow_; }

  // The first product's language text; empty without a loaded product.
  std::wstring Text(uint32_t id) const;
  TextSource texts() const;
  // An integer switch of the first product's [Main] (0 when absent).
  int MainInt(const std::wstring& key) const;

  // Rebuilds every product's selection with `kind` (SelectionKind 1-6),
  // keeping the items; false when the first product's load fails. Deletes
  // the tree (it points into the items being replaced).
  bool SetSelectionKind(int kind);
  // Builds the tree over the first product's items and fills it (initial
  // states); null when there is no root.
  config::ComposeTree* BuildTree();
  config::ComposeTree* tree() { return tree_.get(); }
  void DeleteTree();
  // The first product's items (what the tree and the summary show).
  const std::vector<config::ComposeItem>& items() const;

  // Next on the component page: CollectChoice, then in Install and Repair
  // CheckLeastOneGroups (its message box shown); the choice becomes the
  // first product's selection. False: the page stays.
  bool CommitTreeChoice();

  // The path page's defaults and the paths the engine run reads.
  std::wstring DefaultInstallPath() const;
  std::wstring DefaultBackupPath() const;
  std::wstring InstallFolderName() const;
  bool ProductsInstalled() const;  // install.ini lists products
  void SetPaths(const std::wstring& install_path, const std::wstring& backup_path);
  const std::wstring& install_path() const { return install_path_; }
  const std::wstring& backup_path() const { return backup_path_; }

  // The install options, loaded once from every product; sets
  // flow().has_options. True on the first call.
  bool LoadOptionsOnce();
  std::vector<integration::OptionRecord>& options() { return options_; }
  // Hands the options as the option page left them to the install run.
  void CommitOptions();

  // The comma lists of composes to install and to remove, over the products.
  std::wstring InstallList() const;
  std::wstring RemoveList() const;

  // Work of the progress page, on a worker thread (each initialises COM).
  // Remove: maintenance choice 3 uninstalls the run's products, otherwise the
  // remove list's composes go (an empty list does nothing, 0). Install: the
  // install run of every product. Each passes the engine's calls on to
  // `view` (may be null) and returns its own result code. The run's result
  // keeps the first failure: a remove that failed stays failed after an
  // install that succeeded. The engine's restart answer is recorded here as
  // well; once a part asked for a restart the run needs one.
  int RunRemove(engine::IUpdateView* view);
  int RunInstall(engine::IUpdateView* view);
  // Record a part's result and the engine's restart answer as the run's: the
  // first failure stays the run's result, and a restart once asked for stays
  // needed (a later part's 0 or "no restart" does not clear them).
  void set_result_code(int code) {
    if (outcome_.result_code == 0) outcome_.result_code = code;
  }
  void set_restart_needed(bool needed) {
    if (needed) outcome_.restart_needed = true;
  }

  // The finish page's button, or Abort (finished false).
  void Finish(ExitStatus status);
  void Abort();
  const WizardOutcome& outcome() const { return outcome_; }
  integration::ProductRuns* runs() { return runs_; }

 private:
  // The run's first product when it is loaded; null otherwise.
  integration::ProductSetup* first_product() const;

  integration::ProductRuns* runs_;
  FlowState flow_;
  std::unique_ptr<config::ComposeTree> tree_;
  std::wstring install_path_;
  std::wstring backup_path_;
  std::vector<integration::OptionRecord> options_;
  bool options_loaded_ = false;
  WizardOutcome outcome_;
};

}  // namespace wizard

#endif  // WIZARD_WIZARD_SESSION_H_
