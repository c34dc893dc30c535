// Entry point of setup.exe.
#include <windows.h>

#include <memory>

#include "app/setup_app.h"
#include "app/setup_stages.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_tail, int) {
  // Declared first so it outlives setup, which gets only the raw pointer.
  std::unique_ptr<app::SetupStages> stages = app::MakeSetupStages();
  app::CSetupApp setup(stages.get());
  (void)setup.InitInstance(command_tail != nullptr ? command_tail : L"");
  // ExitInstance's result is the process exit code.
  return setup.ExitInstance();
}
