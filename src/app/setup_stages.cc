#include "app/setup_stages.h"

#include "app/unpack_stage.h"
#include "package/bundle.h"
#include "package/setup_package.h"
#include "platform/system.h"

namespace app {
namespace {

// The package stages are built. Every other stage waits for the layer that
// will do it; until then each one answers as a machine without product or
// wizard would.
class PendingStages final : public SetupStages {
 public:
  // Start-up detections: with the product hooks and install locations.
  void OnProcessStart() override {}

  // Bundle and container: built.
  bool FindAttachedPackage(const std::wstring& own_path) override {
    return package::IsBundle(own_path);
  }
  bool UnpackWithDialog(const std::wstring& work_folder, const std::wstring& message) override {
    bool unpacked = false;
    RunDecompressDialog(message, [&](const package::BundleProgress& progress) {
      unpacked = UnpackIntoWorkFolder(platform::GetModulePath(), work_folder, progress);
    });
    return unpacked;
  }
  bool UnpackSilently(const std::wstring& work_folder) override {
    return UnpackIntoWorkFolder(platform::GetModulePath(), work_folder, nullptr);
  }
  bool OpenPackage(const std::wstring& work_folder, int* package_type,
                   std::wstring* product_list) override {
    package::SetupPackage& setup_package = package::TheSetupPackage();
    setup_package.set_work_folder(work_folder);
    if (!setup_package.OpenPackage()) return false;
    (void)setup_package.ExtractSetupFiles();
    *package_type = static_cast<int>(setup_package.box()->GetPackageType());  // open: not null
    *product_list = setup_package.box()->GetProductList();
    return true;
  }
  void ClosePackage() override {
    if (package::IDeedBox* box = package::TheSetupPackage().box()) (void)box->Close();
  }
  bool BuildBundleFromList(const std::wstring& list_file) override {
    return package::BuildBundleFromList(list_file);
  }

  // Products: with the product runs.
  std::wstring InstalledProductList(const std::wstring&) override { return std::wstring(); }
  bool PrepareProducts(RunMode*, const std::wstring&, int* run_result) override {
    *run_result = 0;
    return false;
  }
  void RecordUiLanguage() override {}
  int SetupIsSilent() override { return 0; }
  int RunSilentInstall() override { return 0; }
  std::wstring LanguageText(int) override { return std::wstring(); }
  void RunStartApps() override {}

  // Product hooks: protection, skin and download site.
  int QueryProtectState() override { return 0; }
  int ProtectControl(int) override { return 1; }
  void FreeProtectionModule() override {}
  void LoadSkin() override {}
  void OfferDownSite() override {}

  // Wizard.
  void RunWizard(RunMode) override {}
  void DeletePages() override {}

  // Notification icon: with the silent install of the product runs.
  void ShowNotificationIcon(const std::wstring&) override {}
  bool HasNotificationIcon() override { return false; }
  void ShowBalloon(const std::wstring&, const std::wstring&, bool) override {}
  void RemoveNotificationIcon() override {}
};

}  // namespace

std::unique_ptr<SetupStages> MakeSetupStages() { return std::make_unique<PendingStages>(); }

}  // namespace app
