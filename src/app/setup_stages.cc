/*
 * Carries out the SetupStages calls by passing each one on to the package, integration, wizard and
 * notification-icon layers. One ProductStages object keeps state between calls. context_ takes the
 * own path in FindAttachedPackage and the work folder, package path and compose list in
 * OpenPackage. PrepareProducts then builds runs_ from that context, so those two calls must come
 * first for the products to see it. The later product calls (silent install, language texts, start
 * apps, download site, wizard) read runs_ and give 0, an empty text, false or nothing while runs_
 * does not exist.
 */
#include "app/setup_stages.h"

#include <vector>

#include "app/restart.h"
#include "app/unpack_stage.h"
#include "engine/ui_language.h"
#include "integration/install_locations.h"
#include "integration/product_hooks.h"
#include "integration/product_runs.h"
#include "integration/setup_actions.h"
#include "package/bundle.h"
#include "package/setup_package.h"
#include "platform/notify_icon.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "wizard/wizard_session.h"
#include "wizard/wizard_window.h"

namespace app {
namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

class ProductStages final : public SetupStages {
 public:
  // The false return tells the caller to end this process once the copy that loads the Unicode
  // layer has been launched. The result of WinExecAnsi is not checked.
  bool OnProcessStart() override {
    // The Windows 95 family needs the Unicode layer; one written now only
    // loads into a new process, which gets the same command line.
    if (!platform::IsNtFamily() &&
        integration::WriteSideLibrary(integration::SideLibrary::kUnicows) ==
            integration::SideLibraryResult::kWritten) {
      // The module path is quoted so that spaces in it survive. A space and the tail follow only
      // when the tail is not empty; for example, a tail of /x gives "<module path>" /x.
      std::wstring command = L"\"" + platform::GetModulePath() + L"\"";
      const std::wstring tail = platform::GetCommandTail();
      if (!tail.empty()) command += L" " + tail;
      (void)platform::WinExecAnsi(platform::WideToAnsi(command), kShowNormal);
      return false;
    }
    (void)integration::IsWow64();
    integration::EnsureShellFolders();
    (void)integration::WriteSideLibrary(integration::SideLibrary::kMsawt);
    return true;
  }

  // Bundle and container.
  bool FindAttachedPackage(const std::wstring& own_path) override {
    // The own path is stored before the bundle check, so PrepareProducts sees it whether or not a
    // bundle is attached.
    context_.own_path = own_path;
    return package::IsBundle(own_path);
  }
  bool UnpackWithDialog(const std::wstring& work_folder, const std::wstring& message) override {
    bool unpacked = false;
    // The lambda writes `unpacked` by reference. RunDecompressDialog returns only after the work
    // has ended, so the read below comes after that write.
    RunDecompressDialog(message, [&](const package::BundleProgress& progress) {
      unpacked = UnpackIntoWorkFolder(platform::GetModulePath(), work_folder, progress);
    });
    return unpacked;
  }
  bool UnpackSilently(const std::wstring& work_folder) override {
    // An empty progress callback is passed, because no dialog is shown.
    return UnpackIntoWorkFolder(platform::GetModulePath(), work_folder, nullptr);
  }
  bool OpenPackage(const std::wstring& work_folder, int* package_type,
                   std::wstring* product_list) override {
    package::SetupPackage& setup_package = package::TheSetupPackage();
    setup_package.set_work_folder(work_folder);
    // On failure nothing is written to package_type or product_list, so callers must not read
    // them.
    if (!setup_package.OpenPackage()) return false;
    *package_type = static_cast<int>(setup_package.box()->GetPackageType());  // open: not null
    *product_list = setup_package.box()->GetProductList();
    // The helpers go where the product's programs will look for them; a
    // compose packet runs beside an installed product that has them.
    const integration::HelperCopyRun helpers = *package_type == 1
                                                   ? integration::HelperCopyRun::kComposePacket
                                                   : integration::HelperCopyRun::kOrdinary;
    // The callback captures `helpers` by value, so it stays valid after this method returns.
    // Package type 1 selects the compose-packet copy and any other type the ordinary one.
    setup_package.set_system_folder_copies(
        [helpers](const std::wstring& folder) { integration::CopySystemHelpers(folder, helpers); });
    (void)setup_package.ExtractSetupFiles();
    // The context changes only after the container opened; the results of the setup-file
    // extraction and the compose query are ignored.
    context_.work_folder = work_folder;
    context_.package_path = setup_package.package_path();
    (void)setup_package.GetPackageComposes(&context_.package_composes);
    return true;
  }
  void ClosePackage() override {
    // Close is called only when a box exists.
    if (package::IDeedBox* box = package::TheSetupPackage().box()) (void)box->Close();
  }
  bool BuildBundleFromList(const std::wstring& list_file) override {
    return package::BuildBundleFromList(list_file);
  }

  // Products.
  std::wstring InstalledProductList(const std::wstring& argument) override {
    return integration::InstalledProductList(argument);
  }
  Preparation PrepareProducts(RunMode* mode, const std::wstring& product_list,
                              int* run_result) override {
    integration::RunHooks hooks;
    hooks.restart_windows = RestartWindows;
    // Each call replaces runs_, which drops the product runs of an earlier call; the hooks pass
    // RestartWindows to the products.
    runs_ = std::make_unique<integration::ProductRuns>(context_, hooks);
    return runs_->PrepareProducts(product_list, mode, run_result);
  }
  // This is false until PrepareProducts has created runs_.
  bool RestartNeeded() override { return runs_ != nullptr && runs_->restart_needed(); }
  void RecordUiLanguage() override {
    if (const integration::ProductSetup* product = LoadedFirst()) {
      (void)integration::WriteUiLanguage(product->language());
    }
  }
  int SetupIsSilent() override {
    const integration::ProductSetup* product = LoadedFirst();
    // 0 comes back when no first product is loaded.
    return product == nullptr ? 0 : product->MainInt(L"IsSilent");
  }
  int RunSilentInstall() override {
    return runs_ == nullptr ? 0 : runs_->RunDefaultInstall(RunMode::Install);
  }
  std::wstring LanguageText(int id) override {
    const integration::ProductSetup* product = LoadedFirst();
    return product == nullptr ? std::wstring() : product->Text(static_cast<uint32_t>(id));
  }
  void RunStartApps() override {
    if (runs_ == nullptr) return;
    // Only products that are loaded get their start apps run.
    for (const auto& product : runs_->products()) {
      if (product->loaded()) (void)integration::StartApps(*product);
    }
  }

  // Product hooks. The protection library is loaded for each question and
  // freed at once, so there is nothing left to free at exit.
  int QueryProtectState() override { return integration::JoinTrustBase(); }
  int ProtectControl(int code) override { return integration::ProtectControl(code); }
  void FreeProtectionModule() override {}
  void OfferDownSite() override {
    if (const integration::ProductSetup* product = LoadedFirst()) {
      integration::OfferDownSite(*product);
    }
  }

  // The wizard. The skin object stays for the process, as its library does.
  void LoadSkin() override { skin_ = integration::LoadSkin(context_.work_folder); }
  // The session lives on after the window closes, until DeletePages resets it. Without runs_, the
  // default WizardEnd comes back: not finished, NothingToDo, result 0, no restart.
  WizardEnd RunWizard(RunMode mode) override {
    WizardEnd end;
    if (runs_ == nullptr) return end;
    session_ = std::make_unique<wizard::WizardSession>(runs_.get(), mode);
    wizard::RunWizardWindow(session_.get(), skin_);
    const wizard::WizardOutcome& outcome = session_->outcome();
    end.finished = outcome.finished;
    end.status = outcome.exit_status;
    end.result = outcome.result_code;
    end.restart_needed = outcome.restart_needed;
    return end;
  }
  void DeletePages() override { session_.reset(); }

  // Notification icon of a silent install from a plain start.
  void ShowNotificationIcon(const std::wstring& tip) override { (void)icon_.Show(tip); }
  bool HasNotificationIcon() override { return icon_.exists(); }
  void ShowBalloon(const std::wstring& title, const std::wstring& text, bool is_error) override {
    icon_.ShowBalloon(title, text, is_error);
  }
  void RemoveNotificationIcon() override { icon_.Remove(); }

 private:
  // This is the first product only if it is loaded; otherwise it is null, and so is it when runs_
  // is absent.
  const integration::ProductSetup* LoadedFirst() {
    if (runs_ == nullptr) return nullptr;
    const integration::ProductSetup* product = runs_->first_product();
    return product != nullptr && product->loaded() ? product : nullptr;
  }

  integration::RunContext context_;
  std::unique_ptr<integration::ProductRuns> runs_;
  std::unique_ptr<wizard::WizardSession> session_;
  void* skin_ = nullptr;  // the skin library's window-style object
  platform::NotifyIcon icon_;
};

}  // namespace

// The caller owns the returned stages.
std::unique_ptr<SetupStages> MakeSetupStages() { return std::make_unique<ProductStages>(); }

}  // namespace app
