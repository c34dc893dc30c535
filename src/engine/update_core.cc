#include "engine/update_core.h"

#include <string>
#include <utility>
#include <vector>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/config_results.h"
#include "config/descriptions.h"
#include "config/lists.h"
#include "engine/compose_plan.h"
#include "engine/compose_records.h"
#include "engine/compose_uninstall.h"
#include "engine/engine_results.h"
#include "engine/extract_check.h"
#include "engine/file_map.h"
#include "engine/install_worker.h"
#include "engine/option_plugins.h"
#include "engine/paths.h"
#include "engine/registration.h"
#include "engine/replace_files.h"
#include "engine/shortcuts.h"
#include "engine/system_info.h"
#include "engine/ui_language.h"
#include "package/data_obtain.h"
#include "package/file_support.h"
#include "platform/files.h"

namespace engine {

namespace {

// The package type of an offline compose packet.
constexpr uint32_t kOfflinePacket = 1;
// The "step 10 for each of the first ten" of the compose uninstall.
constexpr int kCountedSteps = 10;

std::wstring TextOf(const wchar_t* text) { return text != nullptr ? text : std::wstring(); }

// The names of `requested` (in its order) that the package's list holds,
// joined with commas; the package's list when nothing was requested. A name
// that is not a plain file name is refused: it names the product's files.
std::wstring ProductsToInstall(const std::wstring& requested, const std::wstring& in_package) {
  const std::vector<std::wstring> available = config::SplitEngineList(in_package);
  std::wstring list;
  for (const std::wstring& name :
       requested.empty() ? available : config::SplitEngineList(requested)) {
    if (!requested.empty() && !config::ListContainsNoCase(available, name)) continue;
    if (!base::IsPlainFileName(name)) {
      base::EngineLogAW(L"error, product name refused: " + name);
      continue;
    }
    list = ListAppend(list, name);
  }
  return list;
}

// A compose name of a request names its description file; one that would
// lead out of the descriptions' folder is refused with a log line.
bool IsComposeName(const std::wstring& name) {
  if (base::IsPlainFileName(config::ComposeKey(name))) return true;
  base::EngineLogAW(L"error, compose name refused: " + name);
  return false;
}

class CUpdateCore final : public IUpdateCore {
 public:
  explicit CUpdateCore(IUpdateView* view) : view_(view) { worker_.view = view; }
  ~CUpdateCore() override { Reset(); }

  int Install(const wchar_t* package_path, const wchar_t* products,
              const wchar_t* composes) override;
  int AddLangGroups(const wchar_t* list) override;
  int RemoveLangGroups(const wchar_t* list) override;
  int UnInstallProducts(const wchar_t* product) override;
  int UnInstallCompose(const wchar_t* composes) override;
  int Init() override;

 private:
  struct Product {
    std::unique_ptr<config::ProductRecord> record;  // from the installed description
    std::wstring obtained_ini;  // the new description taken from the package, or empty
  };

  // View calls, skipped without a view.
  bool Cancelled() { return view_ != nullptr && view_->IsCancelled() != 0; }
  void At(int position) {
    if (view_ != nullptr) view_->SetProgressPos(position);
  }
  void Step(int amount) {
    if (view_ != nullptr) view_->StepProgress(amount);
  }
  void StepSub() {
    if (view_ != nullptr) view_->StepSubProgress(1);
  }
  void PhaseEnd() {
    if (view_ != nullptr) view_->OnPhaseEnd();
  }
  void OperationEnd() {
    if (view_ != nullptr) view_->OnOperationEnd();
  }
  void Begin() {
    if (view_ != nullptr) view_->OnOperationBegin();
  }
  void Result(int result) {
    if (view_ != nullptr) view_->OnOperationResult(result, NeedRestart() ? 1 : 0);
  }

  void Reset();
  void ReleasePackage();

  // Install.
  int InstallFromPackage(const std::wstring& products, const std::wstring& composes);
  int SetupProduct(const std::wstring& products, const std::wstring& composes);
  int PlanProductInstall();
  int OfflinePacket(const std::wstring& composes);
  int ObtainProductDescriptions();
  void BuildComposeList();
  int PrepareFiles(int description_weight);
  int LoadComposeDescriptions(int weight);
  int LoadComposeDescription(PlannedCompose* compose);
  int CompareFiles();
  int ExtractFiles();
  void DiscardScratch();
  int ReplaceInstalledFiles(int stop_weight, int replace_weight);
  void CommitProductDescriptions();
  void CreateProductShortcutsFromCommitted(const config::ProductRecord& loaded);
  void CreateComposeShortcutsOfInstall();

  // Uninstall.
  int UninstallProduct(const std::wstring& name);
  int UninstallComposes(const std::wstring& names);
  void DropSharedComposes();
  void CollectRemovedFiles(bool count_first_ten);
  [[nodiscard]] bool ForgetComposes(bool count_first_ten);

  IUpdateView* view_;
  package::CInstallDataObtain data_source_;
  bool has_data_source_ = false;
  InstallWorker worker_;
  std::vector<Product> products_;
  ComposeList composes_;
  FileList files_;
  std::wstring requested_composes_;
};

void CUpdateCore::Reset() {
  products_.clear();
  composes_.clear();
  files_ = FileList();
  worker_.files.clear();
  worker_.programs.clear();
  worker_.registers.clear();
}

void CUpdateCore::ReleasePackage() {
  if (has_data_source_) data_source_.ReleasePackage();
  has_data_source_ = false;
}

int CUpdateCore::Init() {
  Reset();
  if (view_ != nullptr) {
    view_->SetProgressRange(0, 1000);
    view_->SetSubProgressRange(0, 100);
  }
  At(1);
  worker_.root = GetInstallPath();
  for (const wchar_t* folder : {L"Install\\", L"Install\\Compose\\", L"Install\\Product\\",
                                L"Temp\\"}) {
    (void)package::CreateParentFolders(worker_.root + folder);
  }
  (void)worker_.local_install.Load();
  At(3);
  return kCoreOk;
}

int CUpdateCore::AddLangGroups(const wchar_t* list) {
  if (list == nullptr) return kCoreMissingArgument;
  // Loaded afresh: a change made on an unloaded copy would save an
  // install.ini holding nothing else.
  (void)worker_.local_install.Load();
  (void)worker_.local_install.AddLangGroups(list);
  return kCoreOk;
}

int CUpdateCore::RemoveLangGroups(const wchar_t* list) {
  if (list == nullptr) return kCoreMissingArgument;
  (void)worker_.local_install.Load();
  (void)worker_.local_install.RemoveLangGroups(list);
  return kCoreOk;
}

// --- Install ---------------------------------------------------------------

int CUpdateCore::Install(const wchar_t* package_path, const wchar_t* products,
                         const wchar_t* composes) {
  base::EngineLogRun log_run;
  Begin();
  int result = kCoreMissingArgument;
  if (package_path != nullptr) {
    result = data_source_.LoadPackage(package_path);
    if (result != 0) {
      base::EngineLogW(L"error,LoadBigFile,file=", package_path, 0, result);
    } else {
      has_data_source_ = true;
      Init();
      result = InstallFromPackage(TextOf(products), TextOf(composes));
    }
  }
  if (result == kCoreOk) {
    ReleasePackage();
    Reset();
  }
  Result(result);
  return result;
}

int CUpdateCore::InstallFromPackage(const std::wstring& products, const std::wstring& composes) {
  if (data_source_.box()->GetPackageType() == kOfflinePacket) {
    base::EngineLogW(
        L"************************* begin offline packet compose composeList=", composes.c_str());
    const int result = OfflinePacket(composes);
    base::EngineLog("************************* end offline packet compose *********************");
    return result;
  }
  base::EngineLogW(L"************************* begin setup product composeList=",
                   composes.c_str());
  const int result = SetupProduct(ProductsToInstall(products, data_source_.product_list()),
                                  composes);
  base::EngineLog("************************* end setup product *********************");
  return result;
}

int CUpdateCore::SetupProduct(const std::wstring& products, const std::wstring& composes) {
  if (products.empty()) return kCoreEmptyProductList;
  Reset();
  for (const std::wstring& name : config::SplitEngineList(products)) {
    Product product{std::make_unique<config::ProductRecord>(), std::wstring()};
    // A product installed for the first time has no description yet: no composes.
    if (config::LoadProduct(product.record.get(), GetProductIniPath(name), std::wstring(),
                            GetOsMask()) != 0) {
      product.record->composes.clear();
    }
    product.record->name = name;
    products_.push_back(std::move(product));
  }
  requested_composes_ = composes;
  int result = PlanProductInstall();
  if (result != 0) {
    DiscardScratch();
    return result;
  }
  result = ReplaceInstalledFiles(150, 300);
  if (result != 0) return result;
  CommitProductDescriptions();
  CommitComposeDescriptions(composes_);
  // A product that install.ini does not name is never uninstalled: the run
  // goes on (nothing is rolled back) but does not end as a success.
  bool recorded = true;
  for (const Product& product : products_) {
    if (!worker_.local_install.AddProduct(product.record->name)) {
      base::EngineLogW(L"error, product not recorded in install.ini, product=",
                       product.record->name.c_str());
      recorded = false;
    }
    CreateProductShortcutsFromCommitted(*product.record);
  }
  if (!RecordComposes(composes_, &worker_.local_install)) recorded = false;
  CreateComposeShortcutsOfInstall();
  Step(50);
  (void)RegisterAndStart(&worker_, 200, true);  // always 0: a failed item is logged by the pass
  OperationEnd();
  return recorded ? kCoreOk : kCoreNotRecorded;
}

// Steps up to the extraction: descriptions obtained, compose states decided,
// files compared and extracted. Nothing installed is touched.
int CUpdateCore::PlanProductInstall() {
  At(5);
  if (Cancelled()) return kCoreCancelled;
  const int result = ObtainProductDescriptions();
  if (result != 0) return result;
  At(10);
  if (Cancelled()) return kCoreCancelled;
  BuildComposeList();
  At(15);
  if (Cancelled()) return kCoreCancelled;
  MarkInstalledComposes(worker_.local_install.GetComposeList(), &composes_);
  At(20);
  if (Cancelled()) return kCoreCancelled;
  KeepRequestedComposes(requested_composes_, &composes_);
  At(22);
  if (Cancelled()) return kCoreCancelled;
  return PrepareFiles(50);
}

int CUpdateCore::OfflinePacket(const std::wstring& composes) {
  const std::vector<std::wstring> names = config::SplitEngineList(composes);
  if (names.empty()) return kCoreMissingArgument;
  Reset();
  const auto installed_products = LoadInstalledProducts(worker_.local_install);
  std::vector<const config::ProductRecord*> sources;
  for (const auto& product : installed_products) sources.push_back(product.get());
  const std::wstring installed = worker_.local_install.GetComposeList();
  for (const std::wstring& name : names) {
    if (!IsComposeName(name)) continue;
    const bool is_installed = ListHas(installed, name);
    composes_.push_back(MakeNamedCompose(
        name, is_installed ? ComposeState::kUpdate : ComposeState::kNew, sources));
    composes_.back().record->installed = is_installed;
  }
  At(20);
  if (Cancelled()) return kCoreCancelled;
  KeepRequestedComposes(std::wstring(), &composes_);
  At(50);
  if (Cancelled()) return kCoreCancelled;

  int result = PrepareFiles(100);
  if (result != 0) {
    DiscardScratch();
    return result;
  }
  result = ReplaceInstalledFiles(150, 300);
  if (result != 0) return result;
  CommitComposeDescriptions(composes_);
  const bool recorded = RecordComposes(composes_, &worker_.local_install);
  CreateComposeShortcutsOfInstall();
  Step(50);
  (void)RegisterAndStart(&worker_, 200, true);  // always 0: a failed item is logged by the pass
  OperationEnd();
  return recorded ? kCoreOk : kCoreNotRecorded;
}

int CUpdateCore::ObtainProductDescriptions() {
  if (!has_data_source_) return kCoreNoDataSource;
  int last_failure = 0;
  bool obtained = false;
  for (Product& product : products_) {
    const std::wstring& name = product.record->name;
    const std::wstring path = MakeTempFilePath(name + L".ini");
    const int result = data_source_.GetProductIni(name.c_str(), path.c_str());
    if (result != 0) {
      base::EngineLogAW(base::FormatW(L"ObtainProductIni ProductName=%ls m_strNewIni=%ls",
                                      name.c_str(), path.c_str()),
                        0, result);
      last_failure = result;
    } else {
      product.obtained_ini = path;
      obtained = true;
    }
    if (Cancelled()) return kCoreCancelled;
  }
  return obtained ? kCoreOk : last_failure;
}

void CUpdateCore::BuildComposeList() {
  for (Product& product : products_) {
    if (product.obtained_ini.empty()) continue;
    config::ProductRecord fresh;
    if (config::LoadProduct(&fresh, product.obtained_ini, std::wstring(), GetOsMask()) != 0) {
      continue;  // a product whose new description does not load contributes nothing
    }
    MergeNewComposes(&fresh, &composes_);
    MergeInstalledComposes(product.record.get(), &composes_);
  }
}

// Steps shared by both install sequences: descriptions, compare, the
// system's files only, extract.
int CUpdateCore::PrepareFiles(int description_weight) {
  int result = LoadComposeDescriptions(description_weight);
  if (result != 0) return result;
  if (Cancelled()) return kCoreCancelled;
  result = CompareFiles();
  if (result != 0) return result;
  if (Cancelled()) return kCoreCancelled;
  files_.DropForeignOs(GetOsMask());
  result = ExtractFiles();
  if (result == 0 && Cancelled()) result = kCoreCancelled;
  return result;
}

int CUpdateCore::LoadComposeDescriptions(int weight) {
  PhaseProgress phase(view_, weight, composes_.size());
  for (PlannedCompose& compose : composes_) {
    if (compose.record->type == 2) continue;
    if (Cancelled()) return kCoreCancelled;
    StepSub();
    const int result = LoadComposeDescription(&compose);
    if (result != 0) return result;
    phase.Advance();
  }
  PhaseEnd();
  return kCoreOk;
}

int CUpdateCore::LoadComposeDescription(PlannedCompose* compose) {
  config::ComposeRecord& record = *compose->record;
  if (record.state == ComposeState::kRemove) {
    record.new_ini = record.installed_ini;
    record.uses_installed = true;
  } else {
    // Temp\Compose\, apart from the product descriptions in Temp\: a product
    // may share its name with one of its composes.
    record.new_ini = GetComposeIniPath(record.name, PathKind::kTemp);
    record.uses_installed = false;
    const int result = data_source_.GetComposeIni(record.name.c_str(), record.new_ini.c_str());
    if (result != 0) {
      base::EngineLogAW(base::FormatW(L"error ,ObtainComposeIni Error. composename=%ls to file=%ls",
                                      record.name.c_str(), record.new_ini.c_str()),
                        0, result);
      return result;
    }
  }
  if ((base::EqualsNoCase(record.name, L"Kernel") || base::EqualsNoCase(record.name, L"AntiVirus")) &&
      view_ != nullptr) {
    view_->SetCoreUpdated(1);
  }
  // A new compose's installed list is empty, and so is the list of a compose
  // whose installed description had to be replaced by the new one: the
  // version-0 copy records what is being installed, not what is installed,
  // and comparing against it would leave every file out.
  bool installed_list_known = record.state != ComposeState::kNew;
  if (record.state == ComposeState::kNew) (void)ZeroVersionIniFile(compose);
  record.path = record.installed_ini;
  int result = config::LoadZRFile(&record);
  if (result != 0 && record.state != ComposeState::kRemove) {
    if (record.uses_installed) return result;
    (void)ZeroVersionIniFile(compose);
    base::EngineLogF(L"msg, LoadComposeFile compose=%ls error, so copy new ini and try",
                     record.name.c_str());
    result = config::LoadZRFile(&record);
    if (result != 0) return result;
    installed_list_known = false;
  }
  compose->files = result == 0 && installed_list_known ? FileRecordsOf(record.files)
                                                       : std::vector<FileRecord>();
  return kCoreOk;
}

int CUpdateCore::CompareFiles() {
  const size_t count = composes_.size();
  if (view_ != nullptr) {
    view_->ShowStatus(kStatusComparingFiles);
    view_->SetSubProgressRange(0, static_cast<int>(count));
  }
  PhaseProgress phase(view_, 50, count);
  FileValidReader validity;
  const auto is_valid = [&validity](const FileRecord& file) {
    return validity.IsValid(file.name, file.compose);
  };
  for (PlannedCompose& compose : composes_) {
    if (Cancelled()) return kCoreCancelled;
    StepSub();
    const config::ComposeRecord& record = *compose.record;
    if (record.type == 2) continue;
    if (record.state == ComposeState::kRemove) {
      MarkComposeRemoved(&compose);
    } else {
      config::ComposeRecord fresh;
      fresh.name = record.name;
      fresh.type = record.type;
      fresh.path = record.new_ini;
      const int result = config::LoadZRFile(&fresh);
      if (result != 0) return result;
      CompareComposeFiles(fresh.files, is_valid, &compose);
    }
    files_.AppendChanges(compose);
    phase.Advance();
  }
  PhaseEnd();
  return kCoreOk;
}

int CUpdateCore::ExtractFiles() {
  std::vector<FileRecord>& records = files_.records();
  if (view_ != nullptr) view_->SetFileCount(static_cast<int>(records.size()));
  PhaseProgress phase(view_, 150, records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    FileRecord& record = records[i];
    if (Cancelled()) return kCoreCancelled;
    if (record.state == FileState::kRemove) {
      phase.Advance();
      continue;
    }
    if (record.state == FileState::kUnchanged) continue;
    if (view_ != nullptr) view_->SetFileIndex(static_cast<int>(i + 1));
    // Each file is written once, unpacked and checked in memory; it is
    // checked here, before anything installed is touched.
    std::string stored;
    bool found = false;
    int result = data_source_.ReadComposeFile(record, &stored, &found);
    if (result != 0) return result;
    result = ExtractCheckedFile(&record, found ? &stored : nullptr, ScratchFilePath(record, i));
    if (result != 0) return result;
    if (Cancelled()) return kCoreCancelled;
    phase.Advance();
  }
  return kCoreOk;
}

// After a failure or a cancellation before the replacement: the scratch
// copies go, and with them the descriptions this run wrote where there were
// none, so the machine is as it was before the install.
void CUpdateCore::DiscardScratch() {
  for (FileRecord& record : files_.records()) {
    if (record.work_path.empty()) continue;
    package::RemoveLeftover(record.work_path);
    record.work_path.clear();
  }
  for (PlannedCompose& compose : composes_) {
    const config::ComposeRecord& record = *compose.record;
    if (!record.uses_installed && !record.new_ini.empty()) {
      package::RemoveLeftover(record.new_ini);
    }
    if (compose.created_installed_ini) {
      package::RemoveLeftover(record.installed_ini);
      compose.created_installed_ini = false;
    }
  }
  for (Product& product : products_) {
    if (product.obtained_ini.empty()) continue;
    package::RemoveLeftover(product.obtained_ini);
    product.obtained_ini.clear();
  }
  RemoveComposeScratchFolder();
  RemoveEmptyFolders(ScratchRoot());
}

// Hands the file list to the worker, calls the uninstall entry points of the
// removed composes, stops and unregisters, and replaces the files.
int CUpdateCore::ReplaceInstalledFiles(int stop_weight, int replace_weight) {
  worker_.files = std::move(files_.records());
  files_ = FileList();
  for (const PlannedCompose& compose : composes_) {
    if (compose.record->state == ComposeState::kRemove && compose.record->type != 2) {
      CallComposeUninstall(*compose.record);
    }
  }
  // Its only failure is an empty file list, which leaves nothing to stop.
  (void)PrepareAndStop(&worker_, stop_weight);  // 40 only for an empty list: nothing to stop
  const int result = ReplaceFiles(&worker_, replace_weight);
  // Scratch files of a failed replacement stay, and with them their folders.
  RemoveEmptyFolders(ScratchRoot());
  return result;
}

void CUpdateCore::CommitProductDescriptions() {
  for (Product& product : products_) {
    if (product.obtained_ini.empty()) continue;
    if (platform::CopyFileTo(product.obtained_ini, GetProductIniPath(product.record->name),
                             false) == 0) {
      package::RemoveLeftover(product.obtained_ini);
    }
  }
}

// The record was read before this run committed the product's description:
// empty on a first install, the old one on an update. The links follow the
// description just committed.
void CUpdateCore::CreateProductShortcutsFromCommitted(const config::ProductRecord& loaded) {
  config::ProductRecord committed;
  if (config::LoadProduct(&committed, GetProductIniPath(loaded.name), std::wstring(),
                          GetOsMask()) == 0) {
    committed.name = loaded.name;
    // A link that cannot be made is a single item: logged by the call, the run goes on.
    (void)CreateProductShortcuts(committed);
  } else {
    (void)CreateProductShortcuts(loaded);
  }
}

void CUpdateCore::CreateComposeShortcutsOfInstall() {
  // Compose links are titled in the language the product runs in, as its own are.
  const uint16_t language = GetUiLanguage();
  for (const PlannedCompose& compose : composes_) {
    if (compose.record->state == ComposeState::kRemove) continue;
    compose.record->ui_language = language;
    (void)CreateComposeShortcuts(*compose.record);  // a failed link is logged; the run goes on
  }
}

// --- Uninstall -------------------------------------------------------------

int CUpdateCore::UnInstallProducts(const wchar_t* product) {
  base::EngineLogRun log_run;
  Begin();
  Init();
  int result = kCoreMissingArgument;
  if (product != nullptr) {
    result = *product == L'\0' ? kCoreEmptyUninstallList : UninstallProduct(product);
  }
  Result(result);
  base::EngineLog("*********************** UnInstallProducts end *******************");
  return result;
}

int CUpdateCore::UninstallProduct(const std::wstring& name) {
  At(27);
  base::EngineLogW(L"*********************** UnInstallProducts start List=", name.c_str());
  if (!base::IsPlainFileName(name)) {  // it names the product's description file
    base::EngineLogAW(L"error, product name refused: " + name);
    return kCoreMissingArgument;
  }
  Product product{std::make_unique<config::ProductRecord>(), std::wstring()};
  if (config::LoadProduct(product.record.get(), GetProductIniPath(name), std::wstring(),
                          GetOsMask()) != 0) {
    product.record->composes.clear();
  }
  product.record->name = name;
  for (auto& compose : product.record->composes) {
    if (FindCompose(composes_, compose->name) != static_cast<size_t>(-1)) continue;
    PlannedCompose planned;
    planned.record = std::move(compose);
    planned.record->state = ComposeState::kRemove;
    planned.record->installed_ini = GetInstalledComposeIniPath(planned.record->name);
    composes_.push_back(std::move(planned));
  }
  product.record->composes.clear();
  products_.push_back(std::move(product));
  KeepRequestedComposes(std::wstring(), &composes_);  // never a Type 2 compose
  Step(26);
  DropSharedComposes();
  CollectRemovedFiles(false);

  worker_.files = std::move(files_.records());
  files_ = FileList();
  for (const PlannedCompose& compose : composes_) CallComposeUninstall(*compose.record);
  RefreshOptionPlugins(&worker_);
  (void)PrepareAndStop(&worker_, 250);  // 40 only for an empty list: nothing to stop
  const int result = ReplaceFiles(&worker_, 450);
  if (result != 0) return result;

  for (const PlannedCompose& compose : composes_) RemoveComposeShortcuts(*compose.record);
  Step(10);
  for (const Product& each : products_) RemoveProductShortcuts(*each.record);
  Step(10);
  // A product that install.ini still names looks installed: the run goes on,
  // but does not end as a success.
  bool recorded = true;
  for (const Product& each : products_) {
    if (!worker_.local_install.RemoveProduct(each.record->name)) {
      base::EngineLogW(L"error, product not removed from install.ini, product=",
                       each.record->name.c_str());
      recorded = false;
    }
    package::RemoveLeftover(GetProductIniPath(each.record->name));
  }
  if (!ForgetComposes(false)) recorded = false;
  (void)RegisterAndStart(&worker_, 100, false);  // always 0: a failed item is logged by the pass
  Step(20);
  ReleasePackage();
  Reset();
  OperationEnd();
  return recorded ? kCoreOk : kCoreNotRecorded;
}

int CUpdateCore::UnInstallCompose(const wchar_t* composes) {
  base::EngineLogRun log_run;
  Begin();
  Init();
  const int result = composes == nullptr ? kCoreMissingArgument : UninstallComposes(composes);
  Result(result);
  base::EngineLog("********************** UnInstallCompose  end ****************************");
  return result;
}

int CUpdateCore::UninstallComposes(const std::wstring& names) {
  base::EngineLogW(L"********************** UnInstallCompose  composeList=", names.c_str());
  At(10);
  const auto installed_products = LoadInstalledProducts(worker_.local_install);
  const bool shared_possible = installed_products.size() > 1;
  const auto users = CountComposeUsers(installed_products);
  std::vector<const config::ProductRecord*> sources;
  for (const auto& product : installed_products) sources.push_back(product.get());
  int counted = 0;
  for (const std::wstring& name : config::SplitEngineList(names)) {
    auto found = users.find(base::ToLower(config::ComposeKey(name)));
    if (shared_possible && found != users.end() && found->second > 1) {
      base::EngineLogW(L"warning , call uninstallcomposes ,this compose have other product "
                       L"use,so can not delete .compose name=",
                       name.c_str());
      continue;
    }
    if (!IsComposeName(name)) continue;
    composes_.push_back(MakeNamedCompose(name, ComposeState::kRemove, sources));
    if (counted++ < kCountedSteps) Step(10);
  }
  CollectRemovedFiles(true);

  worker_.files = std::move(files_.records());
  files_ = FileList();
  for (const PlannedCompose& compose : composes_) {
    if (compose.record->type != 2) CallComposeUninstall(*compose.record);
  }
  RefreshOptionPlugins(&worker_);
  (void)PrepareAndStop(&worker_, 300);  // 40 only for an empty list: nothing to stop
  const int result = ReplaceFiles(&worker_, 290);
  if (result != 0) return result;

  (void)RegisterAndStart(&worker_, 100, false);  // always 0: a failed item is logged by the pass
  for (const PlannedCompose& compose : composes_) {
    if (compose.record->type != 2) RemoveComposeShortcuts(*compose.record);
  }
  const bool forgotten = ForgetComposes(true);
  ReleasePackage();
  Reset();
  OperationEnd();
  return forgotten ? kCoreOk : kCoreNotRecorded;
}

// Keeps every compose that another installed product also uses (only when
// more than one product is installed), scanning from the end of the list.
void CUpdateCore::DropSharedComposes() {
  const auto installed_products = LoadInstalledProducts(worker_.local_install);
  if (installed_products.size() <= 1) return;
  const auto users = CountComposeUsers(installed_products);
  for (size_t i = composes_.size(); i-- > 0;) {
    const std::wstring& name = composes_[i].record->name;
    auto found = users.find(base::ToLower(name));
    if (found == users.end() || found->second < 2) continue;
    base::EngineLogW(L"msg, compose have other product use, so can not delete composename=",
                     name.c_str());
    composes_.erase(composes_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Loads the installed file list of every compose to remove, all in kRemove,
// into the file list.
void CUpdateCore::CollectRemovedFiles(bool count_first_ten) {
  int counted = 0;
  for (PlannedCompose& compose : composes_) {
    config::ComposeRecord& record = *compose.record;
    if (record.type == 2) continue;
    record.path = record.installed_ini;
    compose.files = config::LoadZRFile(&record) == 0 ? FileRecordsOf(record.files)
                                                     : std::vector<FileRecord>();
    MarkComposeRemoved(&compose);
    files_.AppendAll(compose);
    if (!count_first_ten) {
      Step(2);
    } else if (counted++ < kCountedSteps) {
      Step(10);
    }
  }
}

bool CUpdateCore::ForgetComposes(bool count_first_ten) {
  bool forgotten = true;
  int counted = 0;
  for (const PlannedCompose& compose : composes_) {
    if (compose.record->type == 2) continue;
    if (!ForgetCompose(*compose.record, &worker_.local_install)) forgotten = false;
    if (count_first_ten && counted++ < kCountedSteps) Step(10);
  }
  return forgotten;
}

}  // namespace

std::unique_ptr<IUpdateCore> CreateUpdateCore(IUpdateView* view) {
  return std::make_unique<CUpdateCore>(view);
}

}  // namespace engine
