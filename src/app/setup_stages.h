// The calls the setup application makes into the package, product and
// wizard layers during start-up and at exit. The application drives the
// order; each stage does one job. Tests drive the application with a fake.
#ifndef APP_SETUP_STAGES_H_
#define APP_SETUP_STAGES_H_

#include <memory>
#include <string>

#include "app/run_mode.h"

namespace app {

// How the wizard ended.
struct WizardEnd {
  bool finished = false;  // the finish page ended it; false: Abort, or no wizard
  ExitStatus status = ExitStatus::NothingToDo;  // what the finish page chose
  int result = 0;                               // the engine's result code
  bool restart_needed = false;                  // the engine asked for a restart
};

class SetupStages {
 public:
  virtual ~SetupStages() = default;

  // Process start, before InitInstance: the Unicode layer on the Windows 95
  // family, 64-bit detection, the user data folders and the carried side
  // libraries, in this order. False when the setup has started itself again
  // (the Unicode layer was just written) and this process must end.
  virtual bool OnProcessStart() = 0;

  // Whether the bundle is attached to the end of the setup's own file.
  virtual bool FindAttachedPackage(const std::wstring& own_path) = 0;
  // Unpacks the bundle into the work folder behind the decompress dialog,
  // which shows `message`.
  virtual bool UnpackWithDialog(const std::wstring& work_folder, const std::wstring& message) = 0;
  // Unpacks the bundle into the work folder without a window.
  virtual bool UnpackSilently(const std::wstring& work_folder) = 0;
  // Opens the unpacked container and loads the setup and compose
  // descriptions; gives the container's package type and product list.
  virtual bool OpenPackage(const std::wstring& work_folder, int* package_type,
                           std::wstring* product_list) = 0;
  // Closes the container opened by OpenPackage, at exit before the work
  // folder is deleted (an open container could not be deleted).
  virtual void ClosePackage() {}

  // The installed products, narrowed by the command argument when it names some.
  virtual std::wstring InstalledProductList(const std::wstring& argument) = 0;
  // Loads the run's products and checks them; the silent modes also run the
  // install or uninstall and give its result. May turn Install into Repair.
  virtual Preparation PrepareProducts(RunMode* mode, const std::wstring& product_list,
                                      int* run_result) = 0;
  // Whether the engine of the last silent run asked for a restart.
  virtual bool RestartNeeded() { return false; }
  virtual void RecordUiLanguage() = 0;
  // Integer `IsSilent` of [Main] in the first product's setup file.
  virtual int SetupIsSilent() = 0;
  // The silent install of every product with its "default" group; the engine's result.
  virtual int RunSilentInstall() = 0;
  // A text of the first product's language table.
  virtual std::wstring LanguageText(int id) = 0;

  // The protection state logged at start-up ("Enable Protect, %d").
  virtual int QueryProtectState() = 0;
  // Asks the product's protection library; 1 when it is absent.
  virtual int ProtectControl(int code) = 0;
  virtual void FreeProtectionModule() = 0;

  // Builds a setup bundle from a list file (run mode BuildPackage).
  virtual bool BuildBundleFromList(const std::wstring& list_file) = 0;

  // Loads the product's skin library for the wizard's pages; absence is no error.
  virtual void LoadSkin() = 0;
  // Creates the wizard frame and its pages and runs it modally.
  virtual WizardEnd RunWizard(RunMode mode) = 0;
  virtual void DeletePages() = 0;

  // The notification-area icon of a silent install.
  virtual void ShowNotificationIcon(const std::wstring& tip) = 0;
  virtual bool HasNotificationIcon() = 0;
  virtual void ShowBalloon(const std::wstring& title, const std::wstring& text, bool is_error) = 0;
  // Removes the icon, and the hidden window when the shell refused the icon.
  virtual void RemoveNotificationIcon() = 0;

  // Starts the product's programs listed for after the install (StartApp).
  virtual void RunStartApps() = 0;
  // Opens the product's download site.
  virtual void OfferDownSite() = 0;
};

// The stages of the real run: package, products, hooks, the wizard and the
// notification icon.
std::unique_ptr<SetupStages> MakeSetupStages();

}  // namespace app

#endif  // APP_SETUP_STAGES_H_
