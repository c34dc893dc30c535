// Runs the shortcut and option-plugin calls of the engine against a real
// Windows (Wine) and prints what it found, one "name=value" line each, for
// shortcuts_plugins_test.sh to check. The install root is P:\root\.
//   setup            InstallPath, the installed compose Kernel with ZrAgent.exe
//   language HEX     the user-interface language in the settings hive
//   create           the product's and the compose's shortcuts
//   extra FOLDER     a link keyed "agent" in FOLDER below the programs menu
//   remove           the compose's and the product's shortcuts removed
//   links            every link below the programs menu and the desktop
//   plugins STATE    refresh the option plug-ins of General.dll (new|remove)
//   pending          the PluginError08 values
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/descriptions.h"
#include "config/ini_reader.h"
#include "engine/install_worker.h"
#include "engine/option_plugins.h"
#include "engine/shortcuts.h"
#include "hive/hive_access.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/shell_links.h"

namespace {

// The install root, with its trailing backslash, written as InstallPath by Setup; the file paths
// below repeat the same P:\root prefix.
constexpr wchar_t kRoot[] = L"P:\\root\\";

// The product description's shortcut sections, with titles in English and
// Chinese.
constexpr wchar_t kProduct[] =
    L"[ShortcutFolder]\r\nmain=Kernel\\ZrAgent.exe\r\n"
    L"[Shortcut]\r\nagent=Kernel-ZrAgent.exe\r\n"
    L"[ShortcutTitle]\r\nmain0409=Morvanta Antivirus\r\nmain0804=\u58a8\u51e1\u6740\u6bd2\r\n"
    L"agent0409=Morvanta Agent\r\nagent0804=\u58a8\u51e1\u52a9\u624b\r\n"
    L"[ShortcutParam]\r\nagent=-Start\r\n"
    L"[ShortcutPosition]\r\nagent=desktop,programes\r\n"
    L"[ShortcutParent]\r\nagent=main\r\n";

// The compose description: its file section and a menu link to the agent.
constexpr wchar_t kCompose[] =
    L"[Version]\r\nPath=Kernel\r\n[HaveSection]\r\nKernel=app\r\n"
    L"[app]\r\nZrAgent.exe=,,0,0,0,1,0,0,0,0,,,0,,0,0\r\n"
    L"[Shortcut]\r\nhelp=app-ZrAgent.exe\r\n"
    L"[ShortcutTitle]\r\nhelp0409=Agent Help\r\nhelp0804=\u5e2e\u52a9\r\n"
    L"[ShortcutParam]\r\nhelp=-Help\r\n"
    L"[ShortcutPosition]\r\nhelp=programes\r\n"
    L"[ShortcutParent]\r\nhelp=main\r\n";

// The parent id that Plugins gives the first two plug-ins; the third one has an empty parent.
constexpr wchar_t kParent[] = L"{11bf0000-1000-4cfb-8fef-23ee427327d4}";

// Prepends the FF FE byte-order mark and appends the raw wide characters, so the parser reads
// UTF-16LE; this relies on wchar_t being two bytes, as on Windows, and copies no terminator
// because wcslen leaves it out.
config::CIniReader Document(const wchar_t* text) {
  std::string bytes = "\xFF\xFE";
  bytes.append(reinterpret_cast<const char*>(text), wcslen(text) * sizeof(wchar_t));
  config::CIniReader document;
  document.Parse(bytes);
  return document;
}

// language starts at 0, so a missing UI key yields 0; the value is cut to 16 bits to fit
// ui_language.
uint16_t Language() {
  hive::HiveAccess access;
  uint32_t language = 0;
  if (access.OpenKey(platform::kHkeyLocalMachine, L"UI", platform::kKeyRead) == 0) {
    (void)access.QueryLanguage(&language);
  }
  return static_cast<uint16_t>(language);
}

// Built fresh on each call, so the language set by an earlier "language" run decides which titles
// apply.
config::ComposeRecord Compose() {
  config::ComposeRecord compose;
  compose.name = L"Kernel";
  compose.install_path = L"Kernel";
  compose.ui_language = Language();
  compose.document = Document(kCompose);
  return compose;
}

config::ProductRecord Product() {
  config::ProductRecord product;
  product.name = L"zr2008_mul";
  product.document = Document(kProduct);
  return product;
}

// Errors from the folders are ignored because they may already exist; the registry error is kept,
// and the two-byte ZrAgent.exe is written only when the key was set.
int Setup() {
  platform::RegKey key;
  uint32_t error = key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta",
                              platform::kKeyAllAccess);
  if (error == 0) error = key.SetString(L"InstallPath", kRoot);
  for (const wchar_t* folder : {L"P:\\root", L"P:\\root\\Install", L"P:\\root\\Install\\Compose",
                                L"P:\\root\\Kernel"}) {
    (void)platform::MakeFolder(folder);
  }
  config::CIniReader compose = Document(kCompose);
  bool saved = compose.SaveFile(L"P:\\root\\Install\\Compose\\Kernel.ini");
  if (error == 0) error = platform::WriteWholeFile(L"P:\\root\\Kernel\\ZrAgent.exe", "MZ");
  std::printf("setup=%u\nsaved=%d\n", static_cast<unsigned>(error), saved ? 1 : 0);
  return error == 0 && saved ? 0 : 1;
}

int SetLanguage(const wchar_t* hex) {
  hive::HiveAccess access;
  uint32_t error = access.CreateKey(platform::kHkeyLocalMachine, L"UI");
  // The argument is read as hexadecimal, so "804" is stored as 0x804.
  if (error == 0) error = access.SetDword(L"Language", wcstoul(hex, nullptr, 16));
  std::printf("language=%u\n", static_cast<unsigned>(error));
  return error == 0 ? 0 : 1;
}

// Both calls run whatever the other returns; the exit code stays 0, and the script reads the
// outcome from the printed lines.
int Create() {
  bool product = engine::CreateProductShortcuts(Product());
  bool compose = engine::CreateComposeShortcuts(Compose());
  std::printf("product=%d\ncompose=%d\n", product ? 1 : 0, compose ? 1 : 0);
  return 0;
}

// Returns 1 only when the programs folder cannot be found; a failure to create a link shows up as
// extra=0.
int Extra(const wchar_t* folder) {
  std::wstring menu;
  if (!engine::GetProgramsDirectory(&menu)) return 1;
  std::wstring path = menu + L"\\" + folder;
  (void)platform::MakeFolder(path);
  bool ok = engine::CreateShortcut(L"P:\\root\\Kernel\\ZrAgent.exe", L"", L"AGENT",
                                   path + L"\\Renamed by the user.lnk");
  // CreateShortcut is called before "&& ok", so the second link is still made when the first one
  // failed.
  ok = engine::CreateShortcut(L"C:\\windows\\notepad.exe", L"", L"someone else",
                              path + L"\\Keep.lnk") && ok;
  std::printf("extra=%d\n", ok ? 1 : 0);
  return 0;
}

// The compose's shortcuts are removed before the product's.
int Remove() {
  engine::RemoveComposeShortcuts(Compose());
  engine::RemoveProductShortcuts(Product());
  std::printf("removed=1\n");
  return 0;
}

// Walks the folders recursively; relative starts empty, so printed names begin with a backslash.
// Only ".lnk" files (case ignored) that load are printed, the one ShellLink is reused, and a
// folder that cannot be listed is skipped silently.
void PrintLinks(const std::wstring& top, const std::wstring& relative, platform::ShellLink* link) {
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(top + relative, &entries) != 0) return;
  for (const platform::FindEntry& entry : entries) {
    std::wstring name = relative + L"\\" + entry.name;
    if (entry.attributes & platform::kAttrDirectory) {
      PrintLinks(top, name, link);
    } else if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".lnk") == 0 &&
               link->Load(top + name) >= 0) {
      std::printf("link=%ls|%s|%s|%s\n", name.c_str(), link->GetPath().c_str(),
                  link->GetArguments().c_str(), link->GetDescription().c_str());
    }
  }
}

// COM is kept up for the whole scope that uses the ShellLink, which is created once and passed
// down.
int Links() {
  platform::ScopedComInit com;
  platform::ShellLink link;
  if (link.Create() < 0) return 1;
  std::wstring menu;
  std::wstring desktop;
  if (!engine::GetProgramsDirectory(&menu) || !engine::GetDesktopDirectory(&desktop)) return 1;
  std::printf("menu=%ls\ndesktop=%ls\n", menu.c_str(), desktop.c_str());
  config::CIniReader map;
  (void)map.LoadFile(menu + L"\\desktop.ini");
  const std::wstring title = map.GetValue(L"NameTitleMap", L"main");
  // The attributes of desktop.ini are printed as returned, so a missing file shows as the
  // invalid-attribute value.
  std::printf("map=%ls\nmap_set=%d\nmap_attributes=%u\n", title.c_str(), title.empty() ? 0 : 1,
              static_cast<unsigned>(platform::GetAttributes(menu + L"\\desktop.ini")));
  PrintLinks(menu, L"", &link);
  PrintLinks(desktop, L"", &link);
  return 0;
}

int Plugins(const std::wstring& state) {
  engine::InstallWorker worker;
  engine::FileRecord record;
  record.name = L"General.dll";
  record.compose = L"Options";
  // "remove" maps to kRemove and any other argument to kNew.
  record.state = state == L"remove" ? engine::FileState::kRemove : engine::FileState::kNew;
  record.plugins = {{kParent, L"{22bf0000-2000-4cfb-8fef-23ee427327d4}"},
                    {kParent, L"{33bf0000-3000-4cfb-8fef-23ee427327d4}"},
                    {L"", L"{44bf0000-4000-4cfb-8fef-23ee427327d4}"}};
  worker.files.push_back(record);
  engine::RefreshOptionPlugin(&worker);
  std::printf("refreshed=1\n");
  return 0;
}

int Pending() {
  platform::RegKey key;
  // A missing key prints nothing and still exits 0; only the values that read as strings are
  // printed.
  if (key.Open(platform::kHkeyLocalMachine, engine::kPluginErrorKey, platform::kKeyRead) != 0) {
    return 0;
  }
  std::vector<std::wstring> names;
  (void)key.ValueNames(&names);
  for (const std::wstring& name : names) {
    std::wstring data;
    if (key.QueryString(name, &data) == 0) std::printf("pending=%ls=%ls\n", name.c_str(), data.c_str());
  }
  return 0;
}

}  // namespace

// An unknown command or a missing argument leaves result at 2; stdout is flushed so the script
// receives every line before the process ends.
int wmain(int argc, wchar_t** argv) {
  std::wstring command = argc > 1 ? argv[1] : L"";
  int result = 2;
  if (command == L"setup") result = Setup();
  if (command == L"language" && argc > 2) result = SetLanguage(argv[2]);
  if (command == L"create") result = Create();
  if (command == L"extra" && argc > 2) result = Extra(argv[2]);
  if (command == L"remove") result = Remove();
  if (command == L"links") result = Links();
  if (command == L"plugins" && argc > 2) result = Plugins(argv[2]);
  if (command == L"pending") result = Pending();
  std::fflush(stdout);
  return result;
}
