// A product setup file from a package: everything the setup reads from it
// before and after the engine's work (the product checks, the registry
// scripts, options, extra copies, language texts and lists), on a fresh
// simulated machine for every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/setup_log.h"
#include "integration/product_checks.h"
#include "integration/product_hooks.h"
#include "integration/product_setup.h"
#include "integration/registry_script.h"
#include "integration/setup_actions.h"
#include "platform/posix/sim_machine.h"

namespace {

constexpr wchar_t kFolder[] = L"C:\\work\\";
constexpr char kDescription[] =
    "[HaveCompose]\r\nall=Kernel,Lang0409\r\ndefault=Kernel,Lang0409\r\n"
    "[Kernel]\r\nType=1\r\nBase=1\r\n[Lang0409]\r\nType=1\r\nLangGroup=1\r\n";

void RunActions(integration::ProductSetup* product) {
  using namespace integration;
  (void)CheckProduct(*product, 0x400, [] { return false; });
  std::vector<std::wstring> names;
  (void)ConflictsPresent(*product, &names);
  (void)ApplyInstallRegistry(*product, L"C:\\Program Files\\Morvanta");
  (void)ApplyUninstallRegistry(*product);
  (void)LoadOptions(*product, kFolder);
  (void)CopyExtraFiles(*product, L"C:\\Program Files\\Morvanta", kFolder);
  (void)DeleteIfeo(*product);
  (void)GetUpdateProducts(*product);
  (void)WriteUpdateList(product->setup_file(), {L"zr2008_mul", L"Other"});
  (void)StartApps(*product);
  (void)SaveDefaultStyle(*product);
  (void)RecordCurrentSystem(product, 0x400);
  for (uint32_t id : {130u, 15201u, 16006u, 16101u, 16102u}) (void)product->Text(id);
  (void)product->Title();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::sim::Machine machine;
  base::ResetSetupLogPathForTesting();
  machine.PutFile(std::wstring(kFolder) + L"zr2008_mul.ini", kDescription);
  machine.PutFile(std::wstring(kFolder) + L"Setup_zr2008_mul.ini",
                  std::string(reinterpret_cast<const char*>(data), size));
  machine.PutFile(std::wstring(kFolder) + L"ZrUpdatePack\\a.dll", "a");
  integration::ProductSetup product;
  if (product.Load(L"zr2008_mul", kFolder) == 0) {
    product.ApplyLanguage(0x409);
    RunActions(&product);
  }
  base::ResetSetupLogPathForTesting();
  return 0;
}
