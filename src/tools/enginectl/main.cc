// enginectl: drives the update core from the command line.
//
//   enginectl [--root PATH] install PACKAGE [PRODUCTS [COMPOSES]]
//   enginectl [--root PATH] uninstall-products NAME
//   enginectl [--root PATH] uninstall-composes LIST
//
// --root writes PATH as InstallPath under HKEY_LOCAL_MACHINE\Software\Morvanta
// before the engine runs. Every call the engine makes to its view is printed
// as it comes, one line each; the last line is "result N". The exit code is
// 0 when N is 0, else 1 (2 for a usage error).
#include <cstdio>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/update_core.h"
#include "engine/update_view.h"
#include "platform/registry.h"

namespace {

constexpr char kUsage[] =
    "usage: enginectl [--root PATH] install PACKAGE [PRODUCTS [COMPOSES]]\n"
    "       enginectl [--root PATH] uninstall-products NAME\n"
    "       enginectl [--root PATH] uninstall-composes LIST\n";

void Print(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Utf8(const wchar_t* text) {
  return text != nullptr ? base::WideToUtf8(text) : std::string("(null)");
}

// Prints every call and keeps the bar's position, as a progress page would.
class PrintingView final : public engine::IUpdateView {
 public:
  int IsCancelled() override { return 0; }
  void StepProgress(int amount) override {
    position_ += amount;
    Print("step " + std::to_string(amount) + " -> " + std::to_string(position_));
  }
  void StepSubProgress(int amount) override {}  // one per item: too many to be useful
  void SetProgressRange(short low, short high) override {
    Print("range " + std::to_string(low) + " " + std::to_string(high));
  }
  void SetSubProgressRange(int low, int high) override {}
  int GetProgressPos() override { return position_; }
  int SetProgressPos(int position) override {
    if (position != position_) Print("at " + std::to_string(position));
    position_ = position;
    return 1;
  }
  void OnOperationEnd() override { Print("operation end"); }
  void OnPhaseEnd() override { Print("phase end"); }
  void ShowStatus(int code) override { Print("status " + std::to_string(code)); }
  void ShowFileAction(int action, const wchar_t* path) override {
    Print("file " + std::to_string(action) + " " + Utf8(path));
  }
  void OnOperationBegin() override { Print("operation begin"); }
  void OnOperationResult(int result, int restart) override {
    Print("operation result " + std::to_string(result) + " restart " + std::to_string(restart));
  }
  void ShowWaitStatus() override { Print("waiting"); }
  void ShowFileStatus(const wchar_t* path) override { Print("file status " + Utf8(path)); }
  void SetFileCount(int count) override { Print("file count " + std::to_string(count)); }
  void SetFileIndex(int index) override { Print("extract " + std::to_string(index)); }
  void SetCoreUpdated(int flag) override { Print("core updated " + std::to_string(flag)); }

 private:
  int position_ = 0;
};

bool WriteInstallPath(const std::wstring& root) {
  platform::RegKey key;
  return key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyAllAccess) ==
             0 &&
         key.SetString(L"InstallPath", root) == 0;
}

int Run(std::vector<std::wstring> args) {
  if (args.size() >= 2 && args[0] == L"--root") {
    if (!WriteInstallPath(args[1])) {
      Print("cannot write InstallPath");
      return 2;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::wstring& command = args[0];
  PrintingView view;
  std::unique_ptr<engine::IUpdateCore> core = engine::CreateUpdateCore(&view);
  int result = 0;
  if (command == L"install" && args.size() >= 2 && args.size() <= 4) {
    const std::wstring products = args.size() >= 3 ? args[2] : std::wstring();
    const std::wstring composes = args.size() >= 4 ? args[3] : std::wstring();
    result = core->Install(args[1].c_str(), products.c_str(), composes.c_str());
  } else if (command == L"uninstall-products" && args.size() == 2) {
    result = core->UnInstallProducts(args[1].c_str());
  } else if (command == L"uninstall-composes" && args.size() == 2) {
    result = core->UnInstallCompose(args[1].c_str());
  } else {
    std::fputs(kUsage, stderr);
    return 2;
  }
  core.reset();
  Print("result " + std::to_string(result));
  return result == 0 ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return Run(std::vector<std::wstring>(argv + 1, argv + argc));
}
#else
int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(base::Utf8ToWide(argv[i]));
  return Run(args);
}
#endif
