// ZrDriver.dll: a compose library that must clean up before its files go.
// Its uninstall export answers 1: the driver unloads only at the next restart.
// With MORVANTA_STANDIN_FAULT=ZrDriver.dll in the environment it faults
// instead, as a broken library of another maker would.
#include <windows.h>

#include "common/journal.h"

extern "C" __declspec(dllexport) int UnInstall() {
  standin::Journal(L"ZrDriver.dll", L"uninstall");
  wchar_t fault[64] = {};
  if (GetEnvironmentVariableW(L"MORVANTA_STANDIN_FAULT", fault, 64) > 0 &&
      lstrcmpiW(fault, L"ZrDriver.dll") == 0) {
    standin::Journal(L"ZrDriver.dll", L"faulting");
    // A page nobody may touch: a write there is an access violation on
    // every system (page 0 may be mapped for programs run as root under Wine).
    volatile int* closed =
        static_cast<volatile int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_NOACCESS));
    *closed = 1;
  }
  return 1;
}
