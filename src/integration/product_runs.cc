/*
 * Splits product lists, loads each product's setup description, prepares a run according to its
 * run mode, and carries out installs and uninstalls through the update engine. ProductRuns keeps
 * names_ and products_ in step, index for index, and PrepareProducts fills both; the other methods
 * let products_[0] speak for the whole run in its dialogs, paths and level. The constructor puts
 * in default hooks for the installed-edition check, the removal of installed products and the
 * system mask. An install saves the paths, prepares each product, calls the engine, and runs the
 * post-install steps only after it succeeds. An uninstall removes product after product and
 * removes the install folder once the engine lists no product.
 */
#include "integration/product_runs.h"

#include <utility>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "config/ini_reader.h"
#include "config/lists.h"
#include "engine/compose_file.h"
#include "engine/execute.h"
#include "engine/local_install.h"
#include "engine/option_module.h"
#include "engine/paths.h"
#include "engine/system_info.h"
#include "engine/ui_language.h"
#include "engine/update_core.h"
#include "integration/folder_tree.h"
#include "integration/install_locations.h"
#include "integration/integration_results.h"
#include "integration/product_checks.h"
#include "integration/product_hooks.h"
#include "integration/registry_script.h"
#include "integration/user_data.h"
#include "package/file_support.h"
#include "platform/com.h"
#include "platform/foreign_call.h"
#include "platform/drives.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/ui.h"

namespace integration {
namespace {

// The caption of the compose packet's level message and its text.
constexpr wchar_t kPacketLevelCaption[] = L"墨帆安装程序";
constexpr wchar_t kPacketLevelText[] =
    L"当前的离线升级包与已安装的产品版本不同，请下载对应产品的升级包！";
constexpr uint32_t kDriveCdRom = 5;

// An install option's export: the option's state, 1 chosen, 0 not.
using OptionFunction = void(OPTION_HOST_CALL*)(int state);

// The two modes in which PrepareInstall's checks and RunProductInstall's post-install steps run.
bool IsInstallMode(RunMode mode) {
  return mode == RunMode::Install || mode == RunMode::OfflinePackageInstall;
}

// [Main] InstallLevel recorded under HKEY_LOCAL_MACHINE\Software\Morvanta;
// false when the key does not open.
bool RecordedInstallLevel(uint32_t* level) {
  platform::RegKey key;
  if (key.Open(platform::kHkeyLocalMachine, kProductKey, platform::kKeyRead) !=
      platform::kErrorSuccess) {
    return false;
  }
  *level = 0;
  (void)key.QueryDword(L"InstallLevel", level);
  return true;
}

// The folder part of a path, without its trailing "\".
std::wstring FolderOf(const std::wstring& path) {
  // Either separator counts. "C:\a\b.exe" gives "C:\a", "C:\x.exe" gives "C:", and a bare name
  // gives an empty string.
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

// The engine's own record of installed products, split into names.
std::vector<std::wstring> InstalledProducts() {
  std::unique_ptr<engine::ILocalInstall> local_install = engine::OpenLocalInstall();
  return config::SplitEngineList(local_install->GetProductList());
}

// Keeps the order and spelling of `available` and filters it by the trimmed names of `argument`,
// compared without case. An empty argument keeps everything. For example, available A, B, C with
// an argument naming " c" and "a" gives A then C. A name repeated in the argument does not repeat
// in the result.
std::wstring ChooseProducts(const std::wstring& available, const std::wstring& argument) {
  const std::vector<std::wstring> wanted = config::SplitEngineList(argument);
  std::vector<std::wstring> chosen;
  for (const std::wstring& name : config::SplitEngineList(available)) {
    bool named = wanted.empty();
    for (const std::wstring& want : wanted) named = named || base::EqualsNoCase(base::Trim(want), name);
    if (named) chosen.push_back(name);
  }
  return config::JoinList(chosen);
}

// The installed names are joined and split again so that they pass through the same filter as a
// package's list.
std::wstring InstalledProductList(const std::wstring& argument) {
  return ChooseProducts(config::JoinList(InstalledProducts()), argument);
}

// A product whose description does not load is shown by its bare name, so the result has one title
// per installed name, joined with ", ".
std::wstring InstalledProductTitles(const std::vector<std::wstring>& installed,
                                    uint16_t language) {
  std::vector<std::wstring> titles;
  for (const std::wstring& name : installed) {
    config::CIniReader description;
    if (!description.LoadFile(engine::GetProductIniPath(name))) {
      titles.push_back(name);
      continue;
    }
    titles.push_back(ProductTitle(description, language, name));
  }
  return config::JoinList(titles, L", ");
}

// The default remove_installed captures `this`, so that hook is only usable while this object
// exists at this address.
ProductRuns::ProductRuns(RunContext context, RunHooks hooks)
    : context_(std::move(context)), hooks_(std::move(hooks)) {
  if (!hooks_.installed_blocks_run) hooks_.installed_blocks_run = IsOtherEditionInstalled;
  if (!hooks_.remove_installed) {
    hooks_.remove_installed = [this](const std::vector<std::wstring>& installed) {
      return RemoveInstalledWithoutWindow(installed);
    };
  }
  if (!hooks_.system_mask) hooks_.system_mask = engine::GetOsMask;
}

// `index` addresses names_ and products_ alike. A failed load is logged and its code returned
// unchanged, and the language is applied only after a successful load.
int ProductRuns::LoadProduct(size_t index, const std::wstring& folder) {
  ProductSetup* product = products_[index].get();
  const int result = product->Load(names_[index], folder);
  if (result != kProductOk) {
    base::WriteSetupLog(nullptr, L"LoadProduct %ls from %ls failed, %d", names_[index].c_str(),
                        folder.c_str(), result);
    return result;
  }
  product->ApplyLanguage(engine::GetUiLanguage());
  return kProductOk;
}

// False when there is no product, as well as when the first one fails to load.
bool ProductRuns::LoadFirst(const std::wstring& folder) {
  return !products_.empty() && LoadProduct(0, folder) == kProductOk;
}

// Stops at the first failure, which leaves the later products unloaded. An empty list gives false.
bool ProductRuns::LoadAll(const std::wstring& folder) {
  for (size_t i = 0; i < products_.size(); ++i) {
    if (LoadProduct(i, folder) != kProductOk) return false;
  }
  return !products_.empty();
}

// Starts each call from nothing. Every name is checked before any slot is made, and one bad name
// refuses the whole list. *run_result is set only by the two silent modes; the other modes leave
// it at 0.
Preparation ProductRuns::PrepareProducts(const std::wstring& product_list, RunMode* mode,
                                         int* run_result) {
  *run_result = 0;
  products_.clear();
  names_ = config::SplitEngineList(product_list);
  for (const std::wstring& name : names_) {
    // The name becomes file names in the work and install folders.
    if (!base::IsPlainFileName(name)) {
      base::WriteSetupLog(nullptr, L"Product name refused: %ls", name.c_str());
      // Clearing names_ here keeps it as empty as products_, which was cleared above.
      names_.clear();
      return Preparation::kFailed;
    }
  }
  // One empty slot per name, so products_[i] always belongs to names_[i]. The modes below decide
  // which slots get loaded, and from where.
  for (size_t i = 0; i < names_.size(); ++i) products_.push_back(std::make_unique<ProductSetup>());
  const std::vector<std::wstring> installed = InstalledProducts();
  const std::wstring installed_folder = engine::GetProductDir();

  switch (*mode) {
    case RunMode::Install:
    case RunMode::OfflinePackageInstall:
      // Only the first product is read here, from the unpacked work folder. RunDefaultInstall
      // loads the others.
      if (!LoadFirst(context_.work_folder)) return Preparation::kFailed;
      return PrepareInstall(installed, mode);
    case RunMode::Repair:
    case RunMode::Resetup:
      // Maintenance reads the installed copy of the description, not the package's.
      return LoadFirst(installed_folder) ? Preparation::kGoOn : Preparation::kFailed;
    case RunMode::SilentInstall:
      if (products_.empty()) {
        base::WriteSetupLog(nullptr, L"No product of the package to install");
        return Preparation::kFailed;
      }
      if (!LoadAll(context_.work_folder)) return Preparation::kFailed;
      *run_result = RunDefaultInstall(*mode);
      return Preparation::kGoOn;
    case RunMode::SilentUninstall:
      if (products_.empty()) {
        base::WriteSetupLog(nullptr, L"No installed product to remove");
        // Nothing to remove is not a failure: the run goes on with a result of 0.
        return Preparation::kGoOn;
      }
      if (!LoadAll(installed_folder)) return Preparation::kFailed;
      *run_result = RunSilentUninstall();
      return Preparation::kGoOn;
    case RunMode::ComposePacketInstall:
      if (!LoadFirst(context_.work_folder)) return Preparation::kFailed;
      // A compose packet gets only the level check, without the mutex and product checks of a full
      // install.
      return CheckInstallLevel(installed, *mode) ? Preparation::kGoOn : Preparation::kRefused;
    case RunMode::BuildPackage:
      // Building a package loads no product.
      break;
  }
  return Preparation::kGoOn;
}

Preparation ProductRuns::PrepareInstall(const std::vector<std::wstring>& installed,
                                        RunMode* mode) {
  // The checks run in order, and a refusal stops before the later checks can show their dialogs.
  if (!CheckMutexProducts(installed)) return Preparation::kRefused;
  if (!CheckInstallLevel(installed, *mode)) return Preparation::kRefused;
  ProductSetup* product = first_product();
  const std::wstring name = product->name();
  // The installed-edition question is handed over as a callable that reads `name` by reference.
  // `name` is copied first because products_[0] may be replaced below.
  switch (CheckProduct(*product, hooks_.system_mask(),
                       [&] { return hooks_.installed_blocks_run(name); })) {
    case kCheckRefused:
      return Preparation::kRefused;
    case kCheckInstalledAlready: {
      // The product is there: the run becomes its maintenance, speaking the
      // installed copy's texts.
      auto installed_copy = std::make_unique<ProductSetup>();
      // When the installed copy does not load, the package's copy stays and the mode stays an
      // install, and the run still goes on.
      if (installed_copy->Load(name, engine::GetProductDir()) == kProductOk) {
        installed_copy->ApplyLanguage(engine::GetUiLanguage());
        products_[0] = std::move(installed_copy);
        *mode = RunMode::Repair;
      }
      return Preparation::kGoOn;
    }
    default:
      return Preparation::kGoOn;
  }
}

// Slots already loaded by a plain start are skipped. The first product that fails to load ends the
// run with its code, before any selection or install.
int ProductRuns::RunDefaultInstall(RunMode mode) {
  // A plain start prepared only the first product; the install takes them all.
  for (size_t i = 0; i < products_.size(); ++i) {
    if (products_[i]->loaded()) continue;
    const int loaded = LoadProduct(i, context_.work_folder);
    if (loaded != kProductOk) return loaded;
  }
  // A product whose selection fails is logged and installs nothing.
  (void)SelectComposes(SelectionKind::kRecommended, RunMode::Install);
  // The view records, without a window, whether the engine asked for a restart. That answer is
  // kept in restart_needed_ for the caller.
  RecordingView view;
  const int result = RunProductInstall(mode, &view);
  restart_needed_ = view.restart_needed();
  return result;
}

int ProductRuns::RunSilentUninstall() {
  RecordingView view;
  const int result = RunProductUninstall(names_, &view);
  restart_needed_ = view.restart_needed();
  return result;
}

// One set of sources is built and shared by every product. install.ini is optional, and its reader
// lives until the loop ends. Only the first product's outcome is returned; a failure of any other
// product is only logged.
bool ProductRuns::SelectComposes(SelectionKind kind, RunMode mode, bool repair, bool uninstall) {
  config::CIniReader install_list;
  SelectionSources sources;
  sources.run_mode = mode;
  sources.system_os_mask = hooks_.system_mask();
  sources.package_composes = context_.package_composes;
  if (install_list.LoadFile(engine::GetInstallIniPath())) sources.install_list = &install_list;
  sources.compose_folder = config::WizardComposeFolder(static_cast<int>(mode),
                                                       engine::GetInstallPath(),
                                                       context_.work_folder);
  sources.repair = repair;
  sources.uninstall = uninstall;
  bool first_built = false;
  for (size_t i = 0; i < products_.size(); ++i) {
    const bool built = products_[i]->SetSelectionKind(kind, sources);
    if (i == 0) first_built = built;
    if (!built) {
      base::WriteSetupLog(nullptr, L"SetSelectionKind %d of %ls failed", static_cast<int>(kind),
                          products_[i]->name().c_str());
    }
  }
  return first_built;
}

// Products that selected nothing add no empty item to the joined list.
std::wstring ProductRuns::SelectedComposeList() const {
  std::vector<std::wstring> selections;
  for (const std::unique_ptr<ProductSetup>& product : products_) {
    const std::wstring selected = product->SelectedComposes();
    if (!selected.empty()) selections.push_back(selected);
  }
  return config::JoinList(selections);
}

// Matches each installed name against each MutexProduct prefix, case-insensitively, so a prefix
// "ZR" matches an installed "zr_home". The first match refuses the run whatever the user answers,
// and the answer only decides whether the online update program starts.
bool ProductRuns::CheckMutexProducts(const std::vector<std::wstring>& installed) {
  const ProductSetup* product = first_product();
  if (product == nullptr) return true;
  const std::vector<std::wstring> prefixes =
      config::SplitEngineList(product->MainText(L"MutexProduct"));
  for (const std::wstring& name : installed) {
    for (const std::wstring& prefix : prefixes) {
      if (name.size() < prefix.size() ||
          !base::EqualsNoCase(name.substr(0, prefix.size()), prefix)) {
        continue;
      }
      base::WriteSetupLog(nullptr, L"MutexProduct %ls installed", name.c_str());
      // Only a compose that is there is dropped: dropping rewrites the
      // installed state, and a refused run leaves the machine as it was.
      engine::CLocalInstall local_install;
      // Loading the local install is skipped unless the compose is actually there.
      if (engine::IsComposeInstalled(kConflictDroppedCompose) && local_install.Load()) {
        (void)local_install.RemoveCompose(kConflictDroppedCompose);
      }
      if (platform::ShowMessageBox(product->Text(kTextMutexProduct),
                                   product->Text(kTextSetupCaption),
                                   platform::kMbYesNo | platform::kMbIconInformation) ==
          platform::kIdYes) {
        // Nothing is run when the compose file cannot be found.
        std::wstring program = engine::FindComposeFile(kOnlineUpdateCompose, kOnlineUpdateProgram);
        if (!program.empty()) (void)RunProgram(program, std::wstring(), false);
      }
      return false;
    }
  }
  return true;
}

// Passes when there is no product, nothing is installed, the package sets no level, the level key
// does not open, or both levels are equal. Otherwise the run is always refused. A lower package
// level (2 against an installed 3, say) offers the download site, and a higher one names the
// installed titles three times.
bool ProductRuns::CheckInstallLevel(const std::vector<std::wstring>& installed, RunMode mode) {
  const ProductSetup* product = first_product();
  if (product == nullptr || installed.empty()) return true;
  const uint32_t package_level = static_cast<uint32_t>(product->MainInt(L"InstallLevel"));
  uint32_t installed_level = 0;
  if (package_level == 0 || !RecordedInstallLevel(&installed_level) ||
      installed_level == package_level) {
    return true;
  }
  base::WriteSetupLog(nullptr, L"InstallLevel %u, installed %u", package_level, installed_level);
  if (mode == RunMode::ComposePacketInstall) {
    (void)platform::ShowMessageBox(kPacketLevelText, kPacketLevelCaption, platform::kMbIconError);
    return false;
  }
  const std::wstring titles = InstalledProductTitles(installed, product->language());
  const std::wstring message =
      package_level < installed_level
          ? base::FillPlaceholders(product->Text(kTextLevelLower),
                                   {titles, product->MainText(L"DownSite")})
          : base::FillPlaceholders(product->Text(kTextLevelOther), {titles, titles, titles});
  if (platform::ShowMessageBox(message, product->Text(kTextSetupCaption),
                               platform::kMbYesNo | platform::kMbIconWarning) != platform::kIdYes) {
    // Even after Yes, this run stops. The install resumes after the restart through the RunOnce
    // entry that ContinueAfterRestart writes.
    return false;
  }
  // A restart only helps once the old products are gone; after a failed
  // removal the run ends with the machine as the removal left it.
  if (hooks_.remove_installed(installed)) {
    ContinueAfterRestart();
  } else {
    base::WriteSetupLog(nullptr, L"Removing the installed products failed");
  }
  return false;
}

void ProductRuns::ContinueAfterRestart() {
  const std::wstring own_folder = FolderOf(context_.own_path);
  // On a disc the command is the quoted setup.exe next to this program; elsewhere it is this
  // program's own quoted path with /SetupInfo.
  const std::wstring drive = context_.own_path.substr(0, 3);  // "D:\" even for the disc's root
  const std::wstring command =
      platform::GetDriveKind(drive) == kDriveCdRom
          ? base::FormatW(L"\"%ls\"", (own_folder + L"\\setup.exe").c_str())
          : base::FormatW(L"\"%ls\" /SetupInfo", context_.own_path.c_str());
  // A key that cannot be created is passed over silently. The command is still logged and the
  // restart question still shown.
  platform::RegKey key;
  if (key.Create(platform::kHkeyLocalMachine, kRunOnceKey, platform::kKeyWrite) ==
      platform::kErrorSuccess) {
    (void)key.SetString(kRunOnceValue, command);
  }
  base::WriteSetupLog(nullptr, L"RunOnce: %ls", command.c_str());
  // The text asks whether to restart now; No leaves the restart to the user,
  // and the install goes on after whichever restart comes next.
  const ProductSetup* product = first_product();
  const bool restart_now =
      platform::ShowMessageBox(product->Text(kTextRestartToGoOn), product->Text(kTextSetupCaption),
                               platform::kMbYesNo | platform::kMbIconQuestion) == platform::kIdYes;
  // A restart happens only on Yes and only when a restart hook was given.
  if (restart_now && hooks_.restart_windows) (void)hooks_.restart_windows();
  (void)platform::GlobalAddAtomName(L"ZRUNINSTALL");
}

// The removal counts as successful only when the uninstall returns 0. No window is shown.
bool ProductRuns::RemoveInstalledWithoutWindow(const std::vector<std::wstring>& installed) {
  RecordingView view;
  return RunProductUninstall(installed, &view) == 0;
}

// Default paths fill only empty entries, and both paths are saved in every case. Each product is
// prepared before the engine runs, and its post-install steps come only after the engine succeeds.
int ProductRuns::RunProductInstall(RunMode mode, engine::IUpdateView* view) {
  if (products_.empty()) return 0;
  RunPaths& paths = TheRunPaths();
  const config::CIniReader& first_setup = products_[0]->setup_file();
  if (paths.install_path.empty()) paths.install_path = GetDefaultInstallPath(first_setup);
  (void)SaveInstallPath(paths.install_path);
  if (paths.backup_path.empty()) paths.backup_path = GetDefaultBackupPath();
  (void)SaveBackupPath(paths.backup_path);

  for (const std::unique_ptr<ProductSetup>& product : products_) {
    (void)ApplyLanguagePacks(*product, true, view);
    (void)CopySetupFile(*product, paths.install_path, false);
    (void)DeleteIfeo(*product);
  }
  (void)SaveInstallLevel(first_setup);

  const std::wstring products = config::JoinList(names_);
  int result = 0;
  {
    // The engine object is declared after the COM scope, so it is destroyed before COM is released
    // when the block ends.
    platform::ScopedComInit com;
    std::unique_ptr<engine::IUpdateCore> core = engine::CreateUpdateCore(view);
    result = core->Install(context_.package_path.c_str(), products.c_str(),
                           SelectedComposeList().c_str());
  }
  base::WriteSetupLog(nullptr, L"Install %ls returns %d", products.c_str(), result);
  // An engine failure returns its code without any post-install step. SilentInstall also returns
  // here, so it skips the steps and options that follow.
  if (result != 0 || !IsInstallMode(mode)) return result;

  for (const std::unique_ptr<ProductSetup>& product : products_) {
    RunProductActions(product.get(), mode);
  }
  (void)DecorateFolders(context_.work_folder, paths);
  for (const std::unique_ptr<ProductSetup>& product : products_) {
    (void)SaveDefaultStyle(*product);
    (void)SavePackRecord(product->name(), context_.own_path);
  }
  (void)CopyUpdatePack(context_.work_folder, paths.install_path);
  // The update list names what the installed products update from; an
  // uninstall rewrites it too.
  (void)WriteUpdateList(first_setup, InstalledProducts());
  // Options the user chose in the wizard take precedence. Otherwise the first product's option
  // list is loaded from the work folder.
  RunInstallOptions(options_chosen_ ? chosen_options_
                                    : LoadOptions(*products_[0], context_.work_folder));
  if (mode == RunMode::OfflinePackageInstall) {
    // User data is brought back only for an offline package.
    RestoreUserData(first_setup, context_.work_folder, paths.install_path);
  }
  return result;
}

void ProductRuns::RunProductActions(ProductSetup* product, RunMode) {
  const RunPaths& paths = TheRunPaths();
  (void)ApplyInstallRegistry(*product, paths.install_path);
  (void)SetUserLevel(*product);
  (void)UpdateComposeList(*product);
  (void)WritePathMarkers(*product, paths.backup_path);
  // The option host may only take the level once the update list is in.
  (void)SetUserLevel(*product);
  (void)CopyExtraFiles(*product, paths.install_path, context_.work_folder);
}

// file_name holds the file and then, after the first comma, the program's arguments. For example,
// "tool.exe, /q /x" gives the file tool.exe and the arguments "/q /x". Without a compose, the file
// is looked for in the work folder's ZrUpdatePack; with one, it comes from that compose. A missing
// file skips the option.
void ProductRuns::RunInstallOptions(const std::vector<OptionRecord>& options) {
  for (const OptionRecord& option : options) {
    const std::vector<std::wstring> items = base::Split(option.file_name, L',');
    const std::wstring file = items.empty() ? std::wstring() : base::Trim(items[0]);
    if (file.empty()) continue;
    const std::wstring path = option.compose.empty()
                                  ? context_.work_folder + L"ZrUpdatePack\\" + file
                                  : engine::FindComposeFile(option.compose, file);
    if (path.empty()) continue;
    // An option with an export is always called, checked or not, and is given 1 or 0 as its state.
    // It is logged even when the export is missing, and it never runs as a program.
    if (!option.function.empty()) {
      platform::Library library;
      if (library.Load(path) != platform::kErrorSuccess) continue;
      std::string export_name = base::WideToUtf8(option.function);
      auto function = library.GetFunction<OptionFunction>(export_name.c_str());
      // Any non-zero checked value becomes 1.
      const int state = option.checked != 0 ? 1 : 0;
      if (function != nullptr && !platform::RunForeign([&] { function(state); })) {
        base::WriteSetupLog(nullptr, L"catch error, call %ls", option.function.c_str());
      }
      base::WriteSetupLog(nullptr, L"Option %ls %ls %d", path.c_str(), option.function.c_str(),
                          option.checked);
      continue;
    }
    // An option left unchosen must not run its program.
    if (option.checked == 0) continue;
    const size_t comma = option.file_name.find(L',');
    const std::wstring arguments =
        comma == std::wstring::npos ? std::wstring() : base::Trim(option.file_name.substr(comma + 1));
    base::WriteSetupLog(nullptr, L"Option %ls %ls", path.c_str(), arguments.c_str());
    (void)RunProgram(path, arguments, false);
  }
}

// Consumer settings are exported before anything is removed. The first failing product ends the
// loop with its code, which leaves the later products installed and the folder in place.
int ProductRuns::RunProductUninstall(const std::vector<std::wstring>& products,
                                     engine::IUpdateView* view) {
  (void)ExportConsumerSettings();
  {
    platform::ScopedComInit com;
    for (const std::wstring& name : products) {
      // The installed copy of the setup file says what to clean up; it is
      // read before the engine takes the product's records away, and a
      // product is cleaned up as soon as it is gone.
      ProductSetup installed_copy;
      const bool has_copy = installed_copy.Load(name, engine::GetProductDir()) == kProductOk;
      std::unique_ptr<engine::IUpdateCore> core = engine::CreateUpdateCore(view);
      const int result = core->UnInstallProducts(name.c_str());
      base::WriteSetupLog(nullptr, L"Uninstall %ls returns %d", name.c_str(), result);
      if (result != 0) return result;
      if (has_copy) CleanRegistration(installed_copy);
    }
  }
  // The folder goes only when the engine's own list shows no product left, not merely when the
  // requested ones are gone.
  if (InstalledProducts().empty()) RemoveInstallFolder();
  return 0;
}

// Uses the engine's install path and the default backup path rather than the saved run paths.
void ProductRuns::CleanRegistration(const ProductSetup& product) {
  const std::wstring install_path = engine::GetInstallPath();
  std::wstring backup_path = GetDefaultBackupPath();
  (void)ApplyUninstallRegistry(product);
  (void)DeletePathMarkers(product, install_path, backup_path);
  (void)CopySetupFile(product, install_path, true);
}

// The log is moved first, then trailing "\" characters are trimmed while a drive root keeps its
// own. "C:\Morvanta\\" becomes "C:\Morvanta", and "C:\" stays.
void ProductRuns::RemoveInstallFolder() {
  std::wstring install_path = engine::GetInstallPath();
  // No product is left: later entries go where a machine without products
  // logs, not into the folders removed here.
  base::MoveEngineLogToWindowsFolder();
  while (install_path.size() > 3 && install_path.back() == L'\\') install_path.pop_back();
  if (install_path.empty()) return;
  // Without the kept subfolder, the whole removal is handed to RemoveProductTraces.
  if (!platform::IsFolder(install_path + L"\\" + kKeptSubfolder)) {
    RemoveProductTraces(install_path);
    return;
  }
  // Another program of the maker lives on in "mocp"; only a folder that is
  // plainly the maker's own is emptied around it.
  if (base::ToLower(install_path).find(L"morvanta") == std::wstring::npos) return;
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(install_path, &entries) != platform::kErrorSuccess) return;
  // Everything but the kept subfolder goes, while the install folder itself stays. Files are set
  // to normal first, so read-only or hidden ones can be removed.
  for (const platform::FindEntry& entry : entries) {
    if (base::EqualsNoCase(entry.name, kKeptSubfolder)) continue;
    const std::wstring path = install_path + L"\\" + entry.name;
    if ((entry.attributes & platform::kAttrDirectory) != 0) {
      (void)DeleteTree(path);
    } else {
      (void)platform::SetAttributes(path, platform::kAttrNormal);
      (void)platform::RemoveFile(path);
    }
  }
  base::WriteSetupLog(nullptr, L"RemoveFolder %ls (kept %ls)", install_path.c_str(),
                      kKeptSubfolder);
}

}  // namespace integration
