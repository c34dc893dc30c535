#include "app/setup_app.h"

#include <cwchar>

#include "app/command_line.h"
#include "app/exit_code.h"
#include "app/restart.h"
#include "app/start_messages.h"
#include "app/tree_deletion.h"
#include "base/format.h"
#include "base/setup_log.h"
#include "base/text.h"
#include "integration/product_runs.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace app {
namespace {

constexpr size_t kMaxPath = 260;
constexpr uint32_t kCommonControlClasses = 0x8FF;

// Language texts of the run.
constexpr int kTextPendingRestart = 10110;
constexpr int kTextBalloonTitle = 130;
constexpr int kTextInstallSucceeded = 13611;
constexpr int kTextInstallFailed = 13652;
constexpr int kTextNotificationTip = 15701;
// Protection-library questions before maintenance and the offline page.
constexpr int kProtectRepair = 1;
constexpr int kProtectResetup = 32;

constexpr wchar_t kBundleBuildFailed[] = L"生成安装包失败！";

void ShowStartMessage(const std::wstring& text) {
  (void)platform::ShowMessageBox(text, L"", platform::kMbOk);
}

}  // namespace

CSetupApp::CSetupApp(SetupStages* stages) : stages_(stages) {
  (void)base::SetupLogPath();
  restarted_itself_ = !stages_->OnProcessStart();
}

bool CSetupApp::InitInstance(const std::wstring& command_tail) {
  if (restarted_itself_) return false;
  platform::ComInitialize();
  platform::InitCommonControls(kCommonControlClasses);
  if (!HasAdminRights()) {
    ShowStartMessage(NoAdminRightsMessage());
    return false;
  }
  if (!TakeSingleInstanceMutex()) return false;
  if (!PreFlight(command_tail)) return false;
  stages_->LoadSkin();
  (void)hook_.Install();
  wizard_ran_ = true;
  const WizardEnd end = stages_->RunWizard(run_mode_);
  if (end.finished) {
    wizard_finished_ = true;
    exit_status_ = end.status;
    result_code_ = end.result;
    restart_needed_ = end.restart_needed;
  }
  return false;
}

// Only the NT family has rights to check; the probe is opening the machine's
// software key for every access.
bool CSetupApp::HasAdminRights() {
  if (!platform::IsNtFamily()) return true;
  platform::RegKey key;
  return key.Open(platform::kHkeyLocalMachine, L"SoftWare", platform::kKeyAllAccess) == 0;
}

// A second setup, or a mutex left abandoned, ends the run without a word.
bool CSetupApp::TakeSingleInstanceMutex() {
  if (!mutex_.Create(kSetupMutexName, true)) return false;
  busy_ = mutex_.Wait(0) != platform::kWaitObject0;
  return !busy_;
}

bool CSetupApp::RestartIsPending() {
  if (platform::GlobalFindAtomName(kPendingRestartAtom) == 0) return false;
  (void)platform::ShowMessageBox(stages_->LanguageText(kTextPendingRestart), L"",
                                 platform::kMbIconError);
  return true;
}

bool CSetupApp::PreFlight(const std::wstring& command_tail) {
  run_mode_ = ParseCommandLine(command_tail, &argument_);

  std::wstring temp = platform::GetTempFolder();
  if (!temp.empty() && temp.back() != L'\\') temp += L'\\';
  // The work folder is deleted with everything in it; a path cut to fit
  // could name Temp itself or a folder above it.
  const std::wstring work_folder = temp + L"MORVANTA\\";
  if (temp.empty() || work_folder.size() > kMaxPath - 1) {
    base::WriteSetupLog(nullptr, L"No work folder under the temp folder \"%ls\"", temp.c_str());
    return false;
  }
  (void)platform::MakeFolder(temp);
  work_folder_ = work_folder;
  own_path_ = platform::GetModulePath();
  package_attached_ = stages_->FindAttachedPackage(own_path_);
  base::WriteSetupLog(nullptr, L"Enable Protect, %d", stages_->QueryProtectState());

  switch (run_mode_) {
    case RunMode::Install:
      return DispatchInstall();
    case RunMode::Repair:
      return DispatchRepair();
    case RunMode::SilentInstall:
      return DispatchSilentInstall();
    case RunMode::SilentUninstall:
      return DispatchSilentUninstall();
    case RunMode::Resetup:
      return DispatchResetup();
    case RunMode::OfflinePackageInstall:
    case RunMode::ComposePacketInstall:
      return true;
    case RunMode::BuildPackage:
      return DispatchBuildPackage();
  }
  return false;
}

bool CSetupApp::DispatchInstall() {
  if (!package_attached_) {
    ShowStartMessage(PackageMissingMessage());
    return false;
  }
  (void)stages_->UnpackWithDialog(work_folder_, DecompressingMessage());
  int package_type = 0;
  std::wstring products;
  if (!stages_->OpenPackage(work_folder_, &package_type, &products)) return false;
  if (package_type == 1) run_mode_ = RunMode::ComposePacketInstall;
  if (package_type == 2) run_mode_ = RunMode::OfflinePackageInstall;

  int run_result = 0;
  if (!Prepared(products, &run_result)) return false;
  stages_->RecordUiLanguage();
  if (RestartIsPending()) return false;
  if (stages_->SetupIsSilent() != 0 && run_mode_ == RunMode::Install) {
    stages_->ShowNotificationIcon(stages_->LanguageText(kTextNotificationTip));
    RunDone(stages_->RunSilentInstall());
    if (result_code_ == 0) exit_status_ = ExitStatus::Finished;
    return false;
  }
  return true;
}

bool CSetupApp::DispatchRepair() {
  int run_result = 0;
  if (!Prepared(stages_->InstalledProductList(argument_), &run_result)) return false;
  if (RestartIsPending()) return false;
  refused_ = stages_->ProtectControl(kProtectRepair) == 0;
  return !refused_;
}

bool CSetupApp::DispatchSilentInstall() {
  (void)stages_->UnpackSilently(work_folder_);
  int package_type = 0;
  std::wstring products;
  if (!stages_->OpenPackage(work_folder_, &package_type, &products)) return false;
  // "silentinstall/A,B" installs the products of the package it names.
  products = integration::ChooseProducts(products, argument_);
  int run_result = 0;
  if (Prepared(products, &run_result)) {
    RunDone(run_result);
    if (run_result == 0) exit_status_ = ExitStatus::Finished;
  }
  return false;
}

bool CSetupApp::DispatchSilentUninstall() {
  int run_result = 0;
  if (Prepared(stages_->InstalledProductList(argument_), &run_result)) RunDone(run_result);
  return false;
}

bool CSetupApp::DispatchResetup() {
  if (stages_->ProtectControl(kProtectResetup) == 0) {
    refused_ = true;
    return false;
  }
  int run_result = 0;
  return Prepared(argument_, &run_result);
}

bool CSetupApp::DispatchBuildPackage() {
  if (stages_->BuildBundleFromList(argument_)) {
    completed_ = true;
  } else {
    ShowStartMessage(kBundleBuildFailed);
  }
  return false;
}

int CSetupApp::ExitInstance() {
  // The new process does the run and ends it.
  if (restarted_itself_) return kExitSuccess;
  stages_->DeletePages();
  hook_.Remove();
  stages_->FreeProtectionModule();
  // The open container holds zrbigpack.dat, which would stay behind.
  stages_->ClosePackage();

  if (!work_folder_.empty()) {
    // The tree walk joins names with "\" itself.
    std::wstring folder = work_folder_;
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    DeleteFolderTree(folder);
  }
  // Held until the work folder is gone: a setup started now would unpack
  // into the same folder while this one still deletes it.
  mutex_.ReleaseAndClose();
  base::WriteSetupLog(nullptr, L"Type %d Status %d,%d", static_cast<int>(run_mode_),
                      static_cast<int>(exit_status_), result_code_);
  RunExitAction();
  if (download_site_) stages_->OfferDownSite();
  ShowResultBalloon();
  platform::SleepMs(ExitPauseMs());
  // Removes the icon, or the hidden window of an icon the shell refused.
  stages_->RemoveNotificationIcon();
  platform::ComUninitialize();
  return ExitCode();
}

bool CSetupApp::Prepared(const std::wstring& products, int* run_result) {
  switch (stages_->PrepareProducts(&run_mode_, products, run_result)) {
    case Preparation::kGoOn:
      return true;
    case Preparation::kRefused:
      refused_ = true;
      return false;
    case Preparation::kFailed:
      return false;
  }
  return false;
}

void CSetupApp::RunDone(int result) {
  result_code_ = result;
  completed_ = true;
  restart_needed_ = stages_->RestartNeeded();
}

int CSetupApp::ExitCode() const {
  RunEnd end;
  end.busy = busy_;
  // The finish page sets how a wizard run ends; a wizard left without it
  // was cancelled. A finished fresh install that needs a restart keeps
  // ExitStatus 1 and still ends as done.
  const bool finished = wizard_finished_ || exit_status_ != ExitStatus::NothingToDo;
  end.refused = refused_ || (wizard_ran_ && !finished);
  end.completed = completed_ || (wizard_ran_ && finished);
  end.status = exit_status_;
  end.result = result_code_;
  end.restart_needed = restart_needed_;
  end.restart_started = restart_started_;
  return DeploymentExitCode(end);
}

void CSetupApp::RunExitAction() {
  switch (exit_status_) {
    case ExitStatus::Finished:
      if (StartsAppsAtExit(run_mode_)) stages_->RunStartApps();
      break;
    case ExitStatus::RestartNow:
      restart_started_ = RestartWindows();
      break;
    case ExitStatus::RestartLater:
      if (StartsAppsAtExit(run_mode_)) stages_->RunStartApps();
      (void)platform::GlobalAddAtomName(kPendingRestartAtom);
      break;
    case ExitStatus::NothingToDo:
      break;
  }
}

void CSetupApp::ShowResultBalloon() {
  if (!stages_->HasNotificationIcon()) return;
  std::wstring title = base::CutTo(stages_->LanguageText(kTextBalloonTitle), 63);
  if (result_code_ == 0) {
    stages_->ShowBalloon(title, base::CutTo(stages_->LanguageText(kTextInstallSucceeded), 255),
                         false);
  } else {
    std::wstring text = stages_->LanguageText(kTextInstallFailed) + std::to_wstring(result_code_);
    stages_->ShowBalloon(title, base::CutTo(text, 255), true);
  }
}

// The pause lets a person read the notification balloon before the icon goes.
uint32_t CSetupApp::ExitPauseMs() const {
  std::wstring value = platform::GetEnvironment(kExitPauseVariable);
  if (value.empty()) return kDefaultExitPauseMs;
  wchar_t* end = nullptr;
  unsigned long ms = std::wcstoul(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != L'\0') return kDefaultExitPauseMs;
  return static_cast<uint32_t>(ms);
}

}  // namespace app
