#include "app/setup_stages.h"

namespace app {
namespace {

// Every stage here waits for the layer that will do it; until then each one
// answers as a machine without package, product or wizard would.
class PendingStages final : public SetupStages {
 public:
  // Start-up detections: with the product hooks and install locations.
  void OnProcessStart() override {}

  // Bundle and container: with the package formats.
  bool FindAttachedPackage(const std::wstring&) override { return false; }
  bool UnpackWithDialog(const std::wstring&, const std::wstring&) override { return false; }
  bool UnpackSilently(const std::wstring&) override { return false; }
  bool OpenPackage(const std::wstring&, int*, std::wstring*) override { return false; }
  bool BuildBundleFromList(const std::wstring&) override { return false; }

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
