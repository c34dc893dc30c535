// ZrDriver.dll: a compose library that must clean up before its files go.
// Its uninstall export answers 1: the driver unloads only at the next restart.
#include <windows.h>

#include "common/journal.h"

extern "C" __declspec(dllexport) int UnInstall() {
  standin::Journal(L"ZrDriver.dll", L"uninstall");
  return 1;
}
