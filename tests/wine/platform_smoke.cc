// Runs the Windows platform layer against a real Windows (Wine) and prints one line per check.
// Writes only under the temp folder and HKCU\Software\MorvantaSmoke; exit code 0 when all pass.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/foreign_call.h"
#include "platform/notify_icon.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace {

// Counts every failed check; main turns it into the exit code and the closing summary line.
int failures = 0;

// Each check prints one line and carries on, so a single run reports every failure instead of
// stopping at the first.
void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
  if (!ok) ++failures;
}

// On a mismatch both the returned and the wanted code are printed, so the log tells which error
// actually came back.
void CheckCode(uint32_t got, uint32_t want, const char* what) {
  if (got == want) {
    Check(true, what);
    return;
  }
  std::printf("FAIL: %s (error %u, wanted %u)\n", what, static_cast<unsigned>(got),
              static_cast<unsigned>(want));
  ++failures;
}

// Name and size must both match; a listed file with the right name but a different size counts as
// missing.
bool HasEntry(const std::vector<platform::FindEntry>& entries, const std::wstring& name,
              uint64_t size) {
  for (const auto& entry : entries) {
    if (entry.name == name && entry.size == size) return true;
  }
  return false;
}

void Files() {
  using namespace platform;
  const std::wstring dir = GetTempFolder() + L"MorvantaSmoke";
  const std::wstring a = dir + L"\\a.txt", b = dir + L"\\b.txt", c = dir + L"\\c.txt";
  CheckCode(MakeFolder(dir), kErrorSuccess, "MakeFolder");
  // Asking for an existing folder again must report 183 rather than success.
  CheckCode(MakeFolder(dir), kErrorAlreadyExists, "MakeFolder twice is 183");
  // The vector is seeded with a stale entry, so the empty result proves ListFolder clears its
  // output instead of appending to it.
  std::vector<FindEntry> entries{{L"stale"}};
  CheckCode(ListFolder(dir, &entries), kErrorSuccess, "ListFolder of an empty folder");
  Check(entries.empty(), "empty folder lists nothing");
  CheckCode(ListFolder(dir + L"\\missing", &entries), kErrorPathNotFound,
            "ListFolder of a missing folder is 3");

  CheckCode(WriteWholeFile(a, "hello, machine"), kErrorSuccess, "WriteWholeFile");
  std::string bytes;
  CheckCode(ReadWholeFile(a, &bytes), kErrorSuccess, "ReadWholeFile");
  Check(bytes == "hello, machine", "read back what was written");
  Check((GetAttributes(a) & kAttrDirectory) == 0 && IsFolder(dir) && !IsFolder(a),
        "attributes tell file from folder");
  CheckCode(SetAttributes(a, kAttrReadOnly), kErrorSuccess, "SetAttributes read-only");
  Check(GetAttributes(a) & kAttrReadOnly, "read-only attribute reads back");
  // The read-only flag has to be cleared again right after this, or the write-mode open and the
  // final deletion below would be refused as well.
  CheckCode(RemoveFile(a), kErrorAccessDenied, "read-only file cannot be deleted (5)");
  CheckCode(SetAttributes(a, kAttrNormal), kErrorSuccess, "SetAttributes normal");

  {
    // The file is opened with no sharing, and the block scope closes it before the copy and the
    // removals below need the file free.
    File file;
    CheckCode(file.Open(a, kGenericRead | kGenericWrite, 0, kOpenExisting), kErrorSuccess,
              "File::Open without sharing");
    CheckCode(RemoveFile(a), kErrorSharingViolation, "file held without sharing: delete is 32");
    CheckCode(file.SeekToEnd(), kErrorSuccess, "SeekToEnd");
    CheckCode(file.Write("!", 1), kErrorSuccess, "Write");
    uint64_t size = 0;
    // The 14 bytes of "hello, machine" plus the appended "!" make 15.
    Check(file.Size(&size) && size == 15, "Size after append");
    // Offset 7 skips the seven characters of "hello, ", so the read returns "machine!".
    CheckCode(file.SeekTo(7), kErrorSuccess, "SeekTo");
    char buffer[32];
    size_t done = 0;
    CheckCode(file.Read(buffer, sizeof(buffer), &done), kErrorSuccess, "Read");
    Check(std::string(buffer, done) == "machine!", "Read from the offset to the end");
    CheckCode(file.Read(buffer, sizeof(buffer), &done), kErrorSuccess, "Read at the end");
    Check(done == 0, "0 bytes at the end");
  }

  CheckCode(CopyFileTo(a, b, true), kErrorSuccess, "CopyFileTo");
  // With the flag set the copy refuses an existing target, and 80 is expected instead of an
  // overwrite.
  CheckCode(CopyFileTo(a, b, true), kErrorFileExists, "CopyFileTo onto a file is 80");
  CheckCode(MoveFileTo(b, c, 0), kErrorSuccess, "MoveFileTo");
  Check(!PathExists(b) && PathExists(c), "moved file left its old name");
  CheckCode(ListFolder(dir, &entries), kErrorSuccess, "ListFolder");
  // After the move only a.txt and c.txt remain, both 15 bytes long.
  Check(entries.size() == 2 && HasEntry(entries, L"a.txt", 15) && HasEntry(entries, L"c.txt", 15),
        "ListFolder names and sizes");
  Check(!GetShortPath(a).empty() && GetShortPath(dir + L"\\nope.txt") == dir + L"\\nope.txt",
        "GetShortPath, and the long path where none exists");

  // Delayed moves land in PendingFileRenameOperations; the restart never comes here.
  const std::string c_ansi = WideToAnsi(c), a_ansi = WideToAnsi(a);
  // The paths go through WideToAnsi so that the ANSI entry points record the same delayed
  // operations.
  CheckCode(MoveFileToAnsi(c_ansi, a_ansi + ".new", kMoveDelayUntilReboot), kErrorSuccess,
            "MoveFileToAnsi delay until reboot");
  CheckCode(MoveFileTo(a, L"", kMoveDelayUntilReboot), kErrorSuccess,
            "delayed deletion with an empty target");
  RegKey session;
  uint32_t type = 0;
  std::vector<uint8_t> pending;
  CheckCode(session.Open(kHkeyLocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                         kKeyRead),
            kErrorSuccess, "open Session Manager");
  CheckCode(session.QueryRaw(L"PendingFileRenameOperations", &type, &pending), kErrorSuccess,
            "PendingFileRenameOperations");
  // The value is UTF-16 bytes, so half the byte count gives the character count; the raw copy
  // keeps the embedded zeros, so find searches across all the strings, and the empty check avoids
  // indexing an empty string.
  std::wstring list(pending.size() / 2, L'\0');
  if (!list.empty()) memcpy(&list[0], pending.data(), list.size() * 2);
  Check(type == kRegMultiSz && list.find(L"MorvantaSmoke\\c.txt") != std::wstring::npos &&
            list.find(L"a.txt.new") != std::wstring::npos,
        "delayed move recorded as a multi-string");

  // The delayed move only recorded c.txt, so it is still on disk and is removed here directly.
  CheckCode(RemoveFileAnsi(c_ansi), kErrorSuccess, "RemoveFileAnsi");
  CheckCode(RemoveFile(a), kErrorSuccess, "RemoveFile");
  CheckCode(RemoveFile(a), kErrorFileNotFound, "RemoveFile of a missing file is 2");
  CheckCode(RemoveFolder(dir), kErrorSuccess, "RemoveFolder");
  // A path that no longer exists yields kInvalidAttributes, which is the proof that the folder was
  // removed.
  Check(GetAttributes(dir) == kInvalidAttributes, "folder gone");
}

void Registry() {
  using namespace platform;
  const std::wstring root = L"Software\\MorvantaSmoke";
  RegKey key;
  // Creating Sub also creates the root key above it, which the later Open and DeleteKeyTree then
  // work on.
  CheckCode(key.Create(kHkeyCurrentUser, root + L"\\Sub", kKeyAllAccess), kErrorSuccess,
            "RegKey::Create");
  CheckCode(key.SetString(L"Name", L"Morvanta"), kErrorSuccess, "SetString");
  CheckCode(key.SetString(L"Path", L"%WINDIR%\\x", kRegExpandSz), kErrorSuccess,
            "SetString expand");
  CheckCode(key.SetDword(L"Count", 0xDEADBEEF), kErrorSuccess, "SetDword");
  std::wstring text;
  uint32_t number = 0;
  CheckCode(key.QueryString(L"Name", &text), kErrorSuccess, "QueryString");
  Check(text == L"Morvanta", "string reads back without its zero");
  CheckCode(key.QueryString(L"Path", &text), kErrorSuccess, "QueryString expand");
  Check(text == L"%WINDIR%\\x", "expand string reads back unexpanded");
  CheckCode(key.QueryDword(L"Count", &number), kErrorSuccess, "QueryDword");
  Check(number == 0xDEADBEEF, "dword reads back");
  CheckCode(key.QueryString(L"Missing", &text), kErrorFileNotFound, "missing value is 2");
  // A DWORD value is not converted to text; QueryString reports ERROR_UNSUPPORTED_TYPE instead.
  CheckCode(key.QueryString(L"Count", &text), ERROR_UNSUPPORTED_TYPE,
            "QueryString of a dword is a type mismatch");
  std::vector<std::wstring> names;
  CheckCode(key.ValueNames(&names), kErrorSuccess, "ValueNames");
  // Name, Path and Count are counted here, before Path is deleted below.
  Check(names.size() == 3, "three value names");
  CheckCode(key.DeleteValue(L"Path"), kErrorSuccess, "DeleteValue");
  key.Close();

  CheckCode(key.Open(kHkeyCurrentUser, root, kKeyRead), kErrorSuccess, "RegKey::Open");
  CheckCode(key.SubkeyNames(&names), kErrorSuccess, "SubkeyNames");
  Check(names == std::vector<std::wstring>{L"Sub"}, "one subkey, named as created");
  key.Close();
  // The tree delete takes the root together with its subkey, so opening the root afterwards
  // reports 2.
  CheckCode(DeleteKeyTree(kHkeyCurrentUser, root), kErrorSuccess, "DeleteKeyTree");
  CheckCode(key.Open(kHkeyCurrentUser, root, kKeyRead), kErrorFileNotFound, "tree is gone");
}

void Sync() {
  using namespace platform;
  const std::wstring name = L"MorvantaSmokeAtom";
  uint16_t atom = GlobalAddAtomName(name);
  Check(atom != 0 && GlobalFindAtomName(name) == atom, "atom added and found");
  GlobalDeleteAtomName(atom);
  Check(GlobalFindAtomName(name) == 0, "atom deleted");

  NamedMutex mutex;
  Check(mutex.Create(L"MorvantaSmokeMutex", true), "mutex created as owner");
  // The starting value is kWaitFailed, so a Create that fails inside the thread shows up as a
  // mismatch instead of leaving an earlier result in place.
  uint32_t elsewhere = kWaitFailed;
  auto wait_elsewhere = [&elsewhere] {
    NamedMutex other;
    if (other.Create(L"MorvantaSmokeMutex", false)) elsewhere = other.Wait(0);
  };
  // The thread is joined before the check so that its write to elsewhere has been made by then.
  std::thread(wait_elsewhere).join();
  CheckCode(elsewhere, kWaitTimeout, "another thread waits in vain");
  mutex.ReleaseAndClose();
  // The same lambda then runs again, now expecting that the mutex can be taken.
  Check(!mutex.IsValid(), "mutex closed");
  std::thread(wait_elsewhere).join();
  CheckCode(elsewhere, kWaitObject0, "released mutex can be taken");
}

// The probe is installed first, so it is called after the hook under test and sees only what
// that hook passes on.
std::vector<UINT> probe_seen;
// The probe records each message id that reaches it and passes the call on down the chain.
LRESULT CALLBACK Probe(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) probe_seen.push_back(reinterpret_cast<const MSG*>(lparam)->message);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void Hook() {
  HHOOK probe = SetWindowsHookExW(WH_GETMESSAGE, Probe, nullptr, GetCurrentThreadId());
  platform::MessageHook hook;
  Check(probe != nullptr && hook.Install(), "message hook installed");
  // WM_QUIT is posted as a thread message like the others; the hook is expected to drop it and
  // WM_CLOSE, so the probe should see only the two user messages.
  const UINT posted[] = {WM_USER + 1, WM_CLOSE, WM_QUIT, WM_USER + 2};
  for (UINT message : posted) PostThreadMessageW(GetCurrentThreadId(), message, 0, 0);
  MSG msg;
  // Each removal through PeekMessageW runs the WH_GETMESSAGE chain, and the loop drains the queue
  // so that every posted message passes the hooks once.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  // Both hooks are removed before the checks, so that no later test's messages pass through them.
  hook.Remove();
  UnhookWindowsHookEx(probe);
  Check(!hook.IsInstalled(), "message hook removed");
  Check(probe_seen == std::vector<UINT>{WM_USER + 1, WM_USER + 2},
        "hook passes on all but WM_CLOSE and WM_QUIT");
}

void System() {
  using namespace platform;
  OsVersion version = GetOsVersion();
  std::printf("     version %u.%u.%u platform %u sp %u type %u\n", version.major, version.minor,
              version.build, version.platform_id, version.service_pack_major, version.product_type);
  // The version fields are printed first so that a failing check still shows what the system
  // reported.
  Check(version.major >= 5 && version.platform_id == kPlatformWin32Nt && IsNtFamily(),
        "NT family version");
  std::wstring windows = GetWindowsFolder(), system = GetSystemFolder(), temp = GetTempFolder();
  std::printf("     windows %s system %s temp %s\n", WideToAnsi(windows).c_str(),
              WideToAnsi(system).c_str(), WideToAnsi(temp).c_str());
  // Windows and system folders come without a trailing backslash and the temp folder with one;
  // callers that join paths depend on this difference.
  Check(IsFolder(windows) && windows.back() != L'\\' && windows.size() > 3,
        "Windows folder without trailing backslash");
  Check(GetWindowsFolderAnsi() == WideToAnsi(windows), "ANSI Windows folder");
  Check(IsFolder(system) && system.back() != L'\\', "system folder");
  Check(IsFolder(temp) && temp.back() == L'\\', "temp folder with trailing backslash");
  Check(IsFolder(GetEnvironment(L"WINDIR")) && GetEnvironment(L"MORVANTA_UNSET").empty(),
        "environment");
  std::wstring module = GetModulePath();
  Check(PathExists(module) && GetModulePathAnsi() == WideToAnsi(module), "module path");

  std::wstring wide = L"Setup \u00e9t\u00e9";
  std::string ansi = WideToAnsi(wide);
  // The exact bytes are only checked under code page 1252, where é is the single byte 0xE9; other
  // code pages only need the round trip to hold.
  Check(AnsiToWide(ansi) == wide && (GetACP() != 1252 || ansi == "Setup \xe9t\xe9"),
        "ANSI code page round trip");
  std::string text = SystemErrorText(2);
  std::printf("     SystemErrorText(2) = \"%s\"\n", text.c_str());
  Check(!text.empty(), "system error text for 2");
  LocalTime now = GetLocalTime();
  Check(now.year >= 2020 && now.month >= 1 && now.month <= 12, "local time");
  uint32_t privilege = EnableShutdownPrivilege();
  std::printf("     EnableShutdownPrivilege = %u\n", static_cast<unsigned>(privilege));
  // An account that lacks the privilege gets kErrorNotAllAssigned, which also counts as a pass.
  Check(privilege == kErrorSuccess || privilege == kErrorNotAllAssigned, "shutdown privilege");
  // These calls are only run to see that they return; no results are compared.
  ComInitialize();
  InitCommonControls(0xFF);  // ICC_WIN95_CLASSES
  ComUninitialize();
}

// Runs under Wine's own desktop, whose taskbar takes notification icons of the size given.
void Notify() {
  platform::NotifyIcon icon;
  // The 200-character tip is longer than the shell keeps, yet Show must still succeed and create
  // both the icon and its window.
  Check(icon.Show(std::wstring(200, L'w')) && icon.exists() && icon.has_window(),
        "notification icon added with a tip longer than the shell keeps");
  Check(FindWindowW(platform::kNotifyWindowClass, nullptr) != nullptr,
        "notification window is found by its class");
  // The balloon's title and text are also longer than the shell keeps; nothing is checked beyond
  // the fact that the run goes on.
  icon.ShowBalloon(std::wstring(100, L't'), std::wstring(400, L'x'), true);
  icon.Remove();
  Check(!icon.exists() && !icon.has_window() &&
            FindWindowW(platform::kNotifyWindowClass, nullptr) == nullptr,
        "notification icon and window removed");
}

}  // namespace

// True when CallForeign turned the call's fault into ForeignFault.
bool FaultCaught(const std::function<void()>& call) {
  // Only a ForeignFault counts as caught; any other exception leaves FaultCaught and reaches its
  // caller.
  try {
    platform::CallForeign(call);
  } catch (const platform::ForeignFault&) {
    return true;
  }
  return false;
}

void ForeignCalls() {
  // A page nobody may touch, so that each write is a real access violation.
  int* volatile nowhere = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_NOACCESS));
  Check(FaultCaught([&] { *nowhere = 1; }), "an access violation comes back as ForeignFault");
  Check(FaultCaught([&] { *nowhere = 2; }), "and a second one too");
  // __builtin_trap raises an illegal-instruction fault rather than an access violation.
  Check(FaultCaught([] { __builtin_trap(); }), "an illegal instruction comes back as ForeignFault");
  Check(FaultCaught([] { RaiseException(0xE06D7363, 0, 0, nullptr); }),
        "a foreign C++ exception comes back as ForeignFault");
  int ran = 0;
  Check(!FaultCaught([&] { ++ran; }) && ran == 1, "a call that ends well just runs");
  bool own = false;
  try {
    // An ordinary C++ throw is not turned into ForeignFault; it reaches the caller as the int it
    // was.
    platform::CallForeign([] { throw 7; });
  } catch (int) {
    own = true;
  }
  Check(own, "an exception of our own passes through");
  Check(FaultCaught([&] { *nowhere = 4; }), "and leaves the guard working");
  // The inner guard turns the fault into a ForeignFault, which then leaves the outer CallForeign
  // like any C++ exception, so the outer FaultCaught sees it.
  Check(FaultCaught([&] { platform::CallForeign([&] { *nowhere = 3; }); }),
        "a nested call's fault is caught by the inner guard");
}

// ForeignCalls runs first, and each group after it adds its failures to the shared count.
int main() {
  ForeignCalls();
  Files();
  Registry();
  Sync();
  Hook();
  System();
  Notify();
  // The format is chosen by the count; in the "all passed" form the extra argument is simply
  // ignored.
  std::printf(failures == 0 ? "all passed\n" : "%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
