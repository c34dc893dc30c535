// A resident product program closed through the close protocol: started as
// "<module> -close", it passes the request to the running instance. The
// instance that obeys (ZrMonitor.exe) leaves a global atom named by the module
// and signals the event of that name as it ends; the one that does not
// (ZrTray.exe, built with OBEYS_CLOSE 0) ignores the request.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "common/journal.h"

#ifndef OBEYS_CLOSE
#define OBEYS_CLOSE 1
#endif

namespace {

constexpr DWORD kResidentLifeMs = 10 * 60 * 1000;

std::wstring FileName(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring QuitEventName(const std::wstring& module) { return L"Morvanta." + module + L".Quit"; }

int PassCloseRequest(const std::wstring& me, const std::wstring& module) {
  standin::Journal(me.c_str(), L"close requested");
  if (!OBEYS_CLOSE) return 0;
  HANDLE quit = OpenEventW(EVENT_MODIFY_STATE, FALSE, QuitEventName(module).c_str());
  if (quit == nullptr) return 0;  // nothing running: nothing to acknowledge
  SetEvent(quit);
  CloseHandle(quit);
  return 0;
}

int RunResident(const std::wstring& me) {
  std::wstring running_name = L"Morvanta." + me + L".Running";
  HANDLE running = CreateMutexW(nullptr, TRUE, running_name.c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(running);
    return 0;
  }
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, QuitEventName(me).c_str());
  standin::Journal(me.c_str(), L"running");
  if (WaitForSingleObject(quit, kResidentLifeMs) == WAIT_OBJECT_0 && OBEYS_CLOSE) {
    // The acknowledgement the setup waits for: the atom tells it this program
    // was running and closed on request, so it is started again afterwards.
    GlobalAddAtomW(me.c_str());
    HANDLE closed = OpenEventW(EVENT_MODIFY_STATE, FALSE, me.c_str());
    if (closed != nullptr) {
      SetEvent(closed);
      CloseHandle(closed);
    }
    standin::Journal(me.c_str(), L"closed");
  }
  CloseHandle(quit);
  ReleaseMutex(running);
  CloseHandle(running);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::wstring me = FileName(standin::ModulePath(nullptr));
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  int result = 0;
  if (argc >= 3 && lstrcmpiW(argv[2], L"-close") == 0) {
    result = PassCloseRequest(me, argv[1]);
  } else {
    result = RunResident(me);
  }
  LocalFree(argv);
  return result;
}
