// ZrAgent.exe: a product program driven by command words.
//   -RegServer / -UnRegServer  write / remove its class key
//   -Start                     start the resident instance and return
//   -Stop                      ask the resident instance to end and wait for it
//   (none) or -run             run as the resident instance
#include <windows.h>

#include <shlwapi.h>

#include <string>

#include "common/journal.h"

namespace {

constexpr wchar_t kName[] = L"ZrAgent.exe";
constexpr wchar_t kClassKey[] = L"Software\\Classes\\Morvanta.Agent";
// The resident instance owns this mutex for its whole life: its existence turns away a second
// resident, and Stop waits on it to see the end.
constexpr wchar_t kRunningMutex[] = L"Morvanta.ZrAgent.Running";
constexpr wchar_t kQuitEvent[] = L"Morvanta.ZrAgent.Quit";
// The resident ends on its own after ten minutes even when no Stop comes.
constexpr DWORD kResidentLifeMs = 10 * 60 * 1000;

int RegisterServer() {
  HKEY key = nullptr;
  // If the key cannot be created or opened, the exit code is 1 and no journal line is written.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kClassKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  std::wstring path = standin::ModulePath(nullptr);
  // The key's default value is the full module path; the size is in bytes and counts the
  // terminating null.
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  standin::Journal(kName, L"regserver");
  return 0;
}

int UnregisterServer() {
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, kClassKey);
  standin::Journal(kName, L"unregserver");
  return 0;
}

int Start() {
  // The path is quoted so spaces survive, and "-run" is not matched in wWinMain, so the child runs
  // as the resident.
  std::wstring command = L"\"" + standin::ModulePath(nullptr) + L"\" -run";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 1;
  }
  // Start does not wait for the child, so it can return before the resident has created its mutex
  // and event.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  standin::Journal(kName, L"start");
  return 0;
}

int Stop() {
  standin::Journal(kName, L"stop");
  // The event exists only while a resident has created it, so without one Stop returns 0 at once.
  HANDLE quit = OpenEventW(EVENT_MODIFY_STATE, FALSE, kQuitEvent);
  if (quit == nullptr) return 0;  // not running
  SetEvent(quit);
  CloseHandle(quit);
  // The resident instance holds the mutex until it has ended.
  HANDLE running = OpenMutexW(SYNCHRONIZE, FALSE, kRunningMutex);
  if (running != nullptr) {
    // Getting the mutex, or finding it abandoned, means the resident has ended; after 10 seconds
    // Stop returns 0 anyway.
    DWORD waited = WaitForSingleObject(running, 10000);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(running);
    CloseHandle(running);
  }
  return 0;
}

int RunResident() {
  HANDLE running = CreateMutexW(nullptr, TRUE, kRunningMutex);
  // A second instance finds the name taken and closes its handle without owning the mutex.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(running);
    return 0;  // one resident instance is enough
  }
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, kQuitEvent);
  standin::Journal(kName, L"running");
  WaitForSingleObject(quit, kResidentLifeMs);
  standin::Journal(kName, L"ended");
  CloseHandle(quit);
  // The mutex is released after the "ended" line, so Stop's wait returns only once that line is in
  // the journal.
  ReleaseMutex(running);
  CloseHandle(running);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
  // Only spaces are trimmed, and the match ignores case; any other word, an empty one included,
  // runs the resident.
  std::wstring word = command_line != nullptr ? command_line : L"";
  while (!word.empty() && word.front() == L' ') word.erase(0, 1);
  while (!word.empty() && word.back() == L' ') word.pop_back();
  if (lstrcmpiW(word.c_str(), L"-RegServer") == 0) return RegisterServer();
  if (lstrcmpiW(word.c_str(), L"-UnRegServer") == 0) return UnregisterServer();
  if (lstrcmpiW(word.c_str(), L"-Start") == 0) return Start();
  if (lstrcmpiW(word.c_str(), L"-Stop") == 0) return Stop();
  return RunResident();
}
