/*
 * Runs the uninstall exports of a compose being removed. CallComposeUninstall walks the keys of
 * [Uninstall] in the loaded description, and CallOne resolves, loads and calls each library in
 * turn, raising the restart flag when one asks. A failing library is logged and the next is tried;
 * only an exception ends the walk early.
 */
#include "engine/compose_uninstall.h"

#include "base/engine_log.h"
#include "base/format.h"
#include "engine/install_worker.h"
#include "engine/paths.h"
#include "platform/library.h"
#include "platform/foreign_call.h"
#include "platform/system.h"

namespace engine {

namespace {

constexpr wchar_t kUninstallSection[] = L"Uninstall";

using UninstallExport = int (*)();

void CallOne(const config::ComposeRecord& compose, const std::wstring& library,
             const std::wstring& export_name) {
  config::FileEntry entry;
  entry.name = library;
  entry.compose = compose.name;
  entry.compose_path = compose.install_path;
  // The library is resolved as a file of the compose, so it is found where that file was
  // installed.
  std::wstring path = ResolveDestinationDir(entry);

  platform::Library loaded;
  // The altered search path makes the library's own folder the one searched for its dependencies.
  if (loaded.Load(path, platform::kLoadWithAlteredSearchPath) != 0) {
    base::EngineLogAW(
        base::FormatW(L"waring: uninstall compose dll %ls LoadLibraryEx error!", path.c_str()));
    return;
  }
  // Export names are narrow, so the wide name is converted before lookup.
  std::string ansi_export = platform::WideToAnsi(export_name);
  auto function = loaded.GetFunction<UninstallExport>(ansi_export.c_str());
  if (function == nullptr) {
    base::EngineLogAW(base::FormatW(
        L"error , uninstall compose dll path=%ls , GetProcAddress is null, function name=%ls ",
        path.c_str(), export_name.c_str()));
    return;
  }
  int restart = 0;
  platform::CallForeign([&] { restart = function(); });
  base::EngineLogAW(
      base::FormatW(L"msg , uninstall compose dll call %ls ok,restart=%d ", path.c_str(), restart));
  // Only ever sets the flag; a zero result leaves an earlier one in place.
  if (restart != 0) SetNeedRestart(true);
}

}  // namespace

void CallComposeUninstall(const config::ComposeRecord& compose) {
  try {
    const config::IniSection* section = compose.document.FindSection(kUninstallSection);
    for (size_t i = 0; i < config::CIniReader::GetKeyCount(section); ++i) {
      const config::IniEntry* entry = config::CIniReader::GetKeyAt(section, i);
      CallOne(compose, entry->key,
              entry->value.empty() ? platform::AnsiToWide(kDefaultUninstallExport) : entry->value);
    }
  } catch (...) {
    base::EngineLog("catch error UninstallDll");
  }
}

}  // namespace engine
