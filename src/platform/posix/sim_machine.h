// The simulated Windows machine behind the native build's platform layer.
//
// A test makes a fresh machine as a scoped object, arranges it (files,
// registry, a locked file, the Windows 95 family, answers to message boxes),
// runs the behaviour and reads the machine back. While a Machine object lives
// it is the current machine of the process; without one, a default machine
// serves (the package tool's case), whose relative and host paths reach the
// host's files directly.
//
// Drives are folders under the machine's root ("C:\a\b" is <root>/c/a/b);
// lookups ignore case as Windows does. Paths that do not start with a drive
// letter are host paths (backslashes become slashes).
#ifndef PLATFORM_POSIX_SIM_MACHINE_H_
#define PLATFORM_POSIX_SIM_MACHINE_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/library.h"
#include "platform/com_objects.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace platform::sim {

struct MessageBoxCall {
  std::wstring text;
  std::wstring caption;
  uint32_t flags = 0;
};

// One entry of the pending file-rename list (MoveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT); an empty `to` deletes `from` at restart.
struct PendingMove {
  std::wstring from;
  std::wstring to;
};

// A running local server a test puts in place: the object it hands out
// (not owned; the test keeps it alive).
struct LocalServer {
  Guid clsid;
  ComUnknown* object = nullptr;
};

// A library a test puts in place of a real one: its exports by name.
struct FakeLibrary {
  std::map<std::string, ProcAddress> exports;
};

// A program a test puts in place of a real one. Starting it calls `run` (when
// set) with the command line; a program that keeps running outlives every
// wait. With `start_error` non-zero, starting it fails with that code.
struct FakeProgram {
  std::function<void(const std::wstring& command_line)> run;
  bool keeps_running = false;
  uint32_t start_error = 0;
};

// One start of a program, as CreateProcessW was asked.
struct ProgramStart {
  std::wstring application;
  std::wstring command_line;
  bool shown = true;
  uint32_t wait_ms = 0;  // the timeout of the last wait for it; 0 when never waited for
};

// One WinExec call.
struct WinExecCall {
  std::string command;
  int show = 0;
};

// One ShellExecuteW call.
struct ShellExecuteCall {
  std::wstring verb;
  std::wstring file;
  std::wstring parameters;
  int show = 0;
  bool redirection_off = false;  // the file-system redirection was off during the call
};

// One PostMessageW to a top-level window, by the window's class.
struct PostedMessage {
  std::wstring window_class;
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

// One wait for a named event.
struct EventWait {
  std::wstring name;  // lower-cased
  uint32_t timeout_ms = 0;
};

struct RegValue {
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// One registry key: subkeys and values by name, compared without case.
struct RegNode {
  std::map<std::wstring, std::unique_ptr<RegNode>> subkeys;  // lower-cased name -> node
  std::map<std::wstring, std::wstring> subkey_names;         // lower-cased -> as created
  std::map<std::wstring, RegValue> values;                   // lower-cased name -> value
  std::map<std::wstring, std::wstring> value_names;          // lower-cased -> as written
};

// One Shell_NotifyIconW call of the notification-area icon (notify_icon.h),
// with the fields its flags say the shell reads.
struct NotifyIconCall {
  uint32_t message = 0;  // kNimAdd, kNimModify or kNimDelete
  uint32_t flags = 0;
  std::wstring tip;
  std::wstring info_title;
  std::wstring info;
  uint32_t info_flags = 0;
};

// The notification-area icon as the shell saw it.
struct NotifyIconRecord {
  bool window = false;  // its hidden window exists
  bool shown = false;   // the icon is in the notification area
  std::vector<NotifyIconCall> calls;
};

class Machine {
 public:
  // A fresh machine under a new temporary root, with C:\windows,
  // C:\windows\system32, C:\windows\temp and the setup at C:\setup\setup.exe.
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the platform calls act on now.
  static Machine& Current();

  const std::string& root() const { return root_; }
  // The host path of a Windows path, resolving existing components without case,
  // as the running program reaches it: on a 64-bit system (is_wow64) with
  // redirection on, the system folder and everything below it lie in
  // <windows folder>\SysWOW64.
  std::string HostPath(const std::wstring& path) const;

  // Test conveniences over the simulated files. They see the disk as it is,
  // without the redirection of a 32-bit program.
  void PutFile(const std::wstring& path, const std::string& bytes);
  std::string FileText(const std::wstring& path) const;
  bool Exists(const std::wstring& path) const;

  // --- what a test arranges ---
  OsVersion version{5, 1, 2600, kPlatformWin32Nt, 2, 1};  // XP SP2
  bool is_wow64 = false;
  bool is_admin = true;  // false: HKLM opened for all access is denied
  uint16_t system_language = 0x0409;
  uint16_t user_language = 0x0409;
  LocalTime clock{2008, 3, 7, 9, 5, 12, 0};
  std::wstring windows_folder = L"C:\\windows";
  std::wstring system_folder = L"C:\\windows\\system32";
  std::wstring temp_folder = L"C:\\windows\\temp\\";
  std::wstring module_path = L"C:\\setup\\setup.exe";
  std::wstring command_tail;  // the command line after the program's name
  std::map<std::wstring, std::wstring> environment;
  // Answers given to message boxes in order; kIdOk once they run out.
  std::deque<int> message_box_answers;
  // Lower-cased paths held open without sharing by another process.
  std::set<std::wstring> locked_files;
  bool fail_delayed_moves = false;
  // A full disk: writes of more bytes than this, over all files, fail with
  // 112 after writing what fits.
  uint64_t disk_bytes_left = UINT64_MAX;
  // Lower-cased paths whose reads fail with 23 (a bad sector, a dropped share).
  std::set<std::wstring> unreadable_files;
  // Lower-cased mutex names that another process holds.
  std::set<std::wstring> mutexes_held_elsewhere;
  uint32_t shutdown_privilege_error = 0;
  bool exit_windows_succeeds = true;
  // GetDriveTypeW of drives by upper-case letter; a drive not listed is fixed.
  std::map<wchar_t, uint32_t> drive_types;
  // Libraries by lower-cased file name (no folder): LoadLibrary of any path
  // ending in that name finds the fake.
  std::map<std::wstring, FakeLibrary> libraries;
  std::vector<LocalServer> local_servers;
  uint32_t process_id = 4242;
  // Programs by lower-cased full path. Starting a path not listed fails with
  // 2, or 193 when a file is there.
  std::map<std::wstring, FakeProgram> programs;
  // Kernel32 exports of newer systems. With is_wow64, the system folder is
  // redirected to <windows folder>\SysWOW64 unless redirection is off.
  bool has_is_wow64_process = true;
  bool has_fs_redirection = true;  // Wow64Disable/RevertWow64FsRedirection
  // With is_wow64: <windows folder>\Sysnative names the 64-bit system folder
  // while redirection is on (false: a 64-bit system without that alias).
  bool has_sysnative = true;
  bool has_user_ui_language = true;  // GetUserDefaultUILanguage
  uint16_t user_ui_language = 0x0409;
  uint32_t tick_count = 3600000;  // GetTickCount before any sleep
  // Answers of the shell's starts (above 31: started).
  uint32_t win_exec_result = 33;
  intptr_t shell_execute_result = 42;
  // Lower-cased names of named events another process has signalled.
  std::set<std::wstring> events_signaled;
  // The shell's special folders by CSIDL value (platform::SpecialFolder); a
  // folder not listed cannot be had (error 2). Asking for one creates it.
  std::map<int, std::wstring> special_folders = {
      {0x0010, L"C:\\Documents and Settings\\User\\Desktop"},
      {0x0002, L"C:\\Documents and Settings\\User\\Start Menu\\Programs"},
      {0x0019, L"C:\\Documents and Settings\\All Users\\Desktop"},
      {0x0017, L"C:\\Documents and Settings\\All Users\\Start Menu\\Programs"}};
  // Classes of other programs' top-level windows (FindWindowW finds the first).
  std::vector<std::wstring> top_level_windows;
  // Lower-cased names of the devices ("\\.\<name>") that can be opened.
  std::set<std::wstring> devices;
  // The shell refuses to add a notification-area icon, as with no taskbar.
  bool refuse_notify_icon = false;

  // --- what the machine records ---
  std::vector<MessageBoxCall> message_boxes;
  std::vector<PendingMove> pending_moves;
  std::map<std::wstring, uint16_t> atoms;  // lower-cased name -> atom
  std::set<std::wstring> mutexes_held;     // lower-cased names this process holds
  uint64_t slept_ms = 0;
  int restarts = 0;
  int hooks_installed = 0;
  RegNode registry_roots[4];  // HKCR, HKCU, HKLM, HKU
  std::vector<std::wstring> libraries_loaded;  // names given to LoadLibrary, in order
  std::vector<ProgramStart> programs_started;
  bool fs_redirection_disabled = false;  // of the (one) thread that runs the logic
  std::vector<WinExecCall> win_exec_calls;
  std::vector<ShellExecuteCall> shell_executes;
  std::vector<std::wstring> events_created;  // names as given to CreateEventW
  std::vector<EventWait> event_waits;
  int com_initializations = 0;  // CoInitialize calls not yet undone (one thread)
  std::set<std::wstring> folders_open_to_all;  // lower-cased paths made with a null DACL
  std::vector<PostedMessage> posted_messages;
  std::vector<std::wstring> devices_opened;  // lower-cased names, in order
  NotifyIconRecord notify_icon;

  RegNode* RegistryRoot(RootKey root);

  // Makes the folder of another drive letter, e.g. AddDrive(L'D') for "D:\".
  void AddDrive(wchar_t letter);

  // --- what the platform calls keep; tests may read it ---
  // An open File: its key (see FileKey) and how it was opened, for the sharing rules.
  struct OpenFile {
    std::string key;
    uint32_t access = 0;
    uint32_t share = 0;
  };
  std::map<int, OpenFile> open_files;  // host descriptor -> open file
  // Windows attribute bits beyond what the host keeps, by FileKey. A file without
  // an entry reports kAttrArchive.
  std::map<std::string, uint32_t> file_attributes;
  // An open RegKey: the key is looked up again on every call, so a deleted tree
  // leaves no dangling pointer behind.
  struct OpenKey {
    int root = 0;                    // index into registry_roots
    std::vector<std::wstring> path;  // lower-cased subkey names
    uint32_t access = 0;
  };
  std::map<intptr_t, OpenKey> open_keys;
  std::map<intptr_t, std::wstring> open_mutexes;  // handle -> lower-cased name
  std::map<intptr_t, size_t> open_processes;      // handle -> index into programs_started

  // The lower-cased absolute host path that identifies a file in the tables above.
  std::string FileKey(const std::string& host_path) const;
  // A handle value unique in the process, so a handle never names an object of another machine.
  static intptr_t NewHandle();

 private:
  friend Machine& DefaultMachine();
  explicit Machine(const std::string& root, bool owns_root);
  void MakeStandardLayout();
  std::string HostPathOf(const std::wstring& path, bool redirect) const;
  bool IsSystemFolderPath(const std::vector<std::wstring>& parts, wchar_t drive) const;
  std::string root_;
  bool owns_root_ = true;
  Machine* previous_ = nullptr;
};

}  // namespace platform::sim

#endif  // PLATFORM_POSIX_SIM_MACHINE_H_
