// The update core: the engine object that installs a product or an offline
// compose packet from a package, and uninstalls a product or a list of
// composes, reporting progress and the result to an IUpdateView. It never
// shows anything itself.
//
// A caller creates one core with a view (CreateUpdateCore), calls one of
// Install, UnInstallProducts or UnInstallCompose once, and deletes the core.
// Every operation runs on the caller's thread. Results are the codes of
// engine_results.h plus the codes passed through from the data source, the
// description loaders and file replacement; 0 is success.
//
// Progress is reported on a 0..1000 bar: "at n" is SetProgressPos(n), "step
// n" is StepProgress(n), and a phase of weight W over N items advances the
// position by W/N per item from where the phase began. The install's phases:
// at 5, 10, 15, 20, 22 (planning), compose descriptions 50, comparing 50,
// extracting 150, stop and unregister 150, replacing 300, step 50, register
// and start 200.
#ifndef ENGINE_UPDATE_CORE_H_
#define ENGINE_UPDATE_CORE_H_

#include <memory>

#include "engine/update_view.h"

namespace engine {

// The core's operations in slot order. Text arguments may be null where a
// contract says what a null gives.
class IUpdateCore {
 public:
  virtual ~IUpdateCore() = default;  // slot 0

  // Slot 1. Loads the package at `package_path` and installs from it: an
  // offline compose packet (package type 1) installs the composes of
  // `composes`; any other package installs the products of `products` that
  // the package holds (every product of the package when `products` is
  // empty), keeping only the composes named in `composes` (all when empty)
  // besides those being removed. Sends OnOperationBegin first and
  // OnOperationResult(result, NeedRestart) last, whatever the outcome.
  // A null product or compose list counts as empty.
  // Returns 0; kCoreCancelled; kCoreMissingArgument for a null package path
  // or an empty compose list of a packet;
  // kCoreEmptyProductList; kCoreNoDataSource; kCoreDamagedFile when an
  // extracted file does not match its description (no installed file is
  // touched then); the data source's, loaders' and replacement's codes.
  // Files already replaced are not rolled back after a later failure.
  [[nodiscard]] virtual int Install(const wchar_t* package_path, const wchar_t* products,
                                    const wchar_t* composes) = 0;

  // Slot 2 and 3. Adds or removes language groups in the installed state.
  // 0; kCoreMissingArgument for a null list.
  [[nodiscard]] virtual int AddLangGroups(const wchar_t* list) = 0;
  [[nodiscard]] virtual int RemoveLangGroups(const wchar_t* list) = 0;

  // Slot 4. Uninstalls the product named by the whole text `product`, keeping
  // the composes another installed product also uses. Sends OnOperationBegin
  // and OnOperationResult. 0; kCoreMissingArgument for null;
  // kCoreEmptyUninstallList for an empty name; replacement's codes.
  [[nodiscard]] virtual int UnInstallProducts(const wchar_t* product) = 0;

  // Slot 5. Uninstalls the composes of a comma list, skipping those another
  // installed product also uses. Sends OnOperationBegin and
  // OnOperationResult. 0; kCoreMissingArgument for null; replacement's codes.
  [[nodiscard]] virtual int UnInstallCompose(const wchar_t* composes) = 0;

  // Slot 6. Resets the core, sets the bar's range, creates the engine's
  // folders under the install root (Install\, Install\Compose\,
  // Install\Product\, Temp\) and loads the installed state. Always 0.
  [[nodiscard]] virtual int Init() = 0;
};

// A core reporting to `view` (not owned; may be null, every call to it is
// then skipped). The caller deletes it.
std::unique_ptr<IUpdateCore> CreateUpdateCore(IUpdateView* view);

}  // namespace engine

#endif  // ENGINE_UPDATE_CORE_H_
