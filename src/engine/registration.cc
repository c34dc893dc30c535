/*
 * Builds two work lists from the worker's file records and runs the passes around file
 * replacement. PrepareAndStop resolves every target path, sorts the files, builds the lists
 * through AddReferences and InstalledComposes, stops programs, marks every file invalid and
 * unregisters. RegisterAndStart later walks those same lists to register, record validity, notify
 * and start, so it must follow PrepareAndStop on the same worker; it never rebuilds the lists.
 * Each work-list entry is a copy of a file record, so per-file results that replacement writes are
 * read back through FileListRecord, and `named_by` indexes the file list.
 */
#include "engine/registration.h"

#include <algorithm>
#include <map>
#include <memory>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/descriptions.h"
#include "engine/execute.h"
#include "engine/file_map.h"
#include "engine/option_plugins.h"
#include "engine/paths.h"
#include "engine/product_notices.h"
#include "engine/programs.h"
#include "engine/run_entries.h"
#include "engine/system_info.h"
#include "platform/files.h"
#include "platform/foreign_call.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/wow64.h"

namespace engine {

namespace {

// ParseReference cuts each colon-separated part of a reference to this many characters before any
// comparison.
constexpr size_t kMaxReferencePart = 63;
// Nine characters long; InSystem64 compares exactly the first nine characters of a destination
// against it, without case.
constexpr wchar_t kSystem32Macro[] = L"$SYSTEM32";

// ---------------------------------------------------------------- work lists

// A file named by a UsedBy or RegisterWith item.
struct Reference {
  // All three parts are compared without case by Names; an empty part matches only an empty field.
  std::wstring compose;
  std::wstring section;
  std::wstring name;
};

// "Name", "Section:Name" or "Compose:Section:Name"; missing parts are the naming record's.
Reference ParseReference(const std::wstring& item, const FileRecord& naming) {
  // Parts are taken from the end: "AntiVirus:Bin:a.dll" gives compose AntiVirus, section Bin and
  // name a.dll, while "Bin:a.dll" keeps the naming record's compose. A fourth leading part is
  // ignored.
  std::vector<std::wstring> parts = base::Split(item, L':');
  for (std::wstring& part : parts) part = base::CutTo(part, kMaxReferencePart);
  Reference reference{naming.compose, naming.section, parts.back()};
  if (parts.size() >= 2) reference.section = parts[parts.size() - 2];
  if (parts.size() >= 3) reference.compose = parts[parts.size() - 3];
  return reference;
}

// A match needs name, section and compose to agree; two files with one name in different sections
// stay distinct.
bool Names(const config::FileEntry& file, const Reference& reference) {
  return base::EqualsNoCase(file.name, reference.name) &&
         base::EqualsNoCase(file.section, reference.section) &&
         base::EqualsNoCase(file.compose, reference.compose);
}

// Compares two entries by wrapping the second as a Reference.
bool SameFile(const config::FileEntry& a, const config::FileEntry& b) {
  return Names(a, Reference{b.compose, b.section, b.name});
}

// The installed descriptions read while one pair of lists is built.
class InstalledComposes {
 public:
  // The entry of the installed description of reference.compose, or null.
  const config::FileEntry* Find(const Reference& reference) {
    // The cache is keyed by the lowercased compose, so each description loads at most once per
    // builder. One that fails to load is kept with no files, so later lookups return null without
    // retrying.
    std::wstring key = base::ToLower(reference.compose);
    auto loaded = composes_.find(key);
    if (loaded == composes_.end()) {
      auto compose = std::make_unique<config::ComposeRecord>();
      compose->path = GetInstalledComposeIniPath(reference.compose);
      compose->name = reference.compose;
      if (config::LoadZRFile(compose.get()) != 0) compose->files.clear();
      loaded = composes_.emplace(key, std::move(compose)).first;
    }
    for (const config::FileEntry& file : loaded->second->files) {
      if (Names(file, reference)) return &file;
    }
    return nullptr;
  }

 private:
  // The returned pointers point into these records; they stay valid only while this object lives,
  // and AddReferences copies what it gets before BuildWorkLists returns.
  std::map<std::wstring, std::unique_ptr<config::ComposeRecord>> composes_;
};

// A program named by a removed file is stopped but not started again.
uint32_t ProgramFlags(const FileRecord& naming) {
  return naming.state == FileState::kRemove ? kWorkStop : kWorkStop | kWorkStart;
}

// For example, a kChanged file without the always-register flag gives unregister then register. A
// state outside the four cases adds no flags of its own.
uint32_t RegisterFlags(const FileRecord& naming) {
  bool removed = naming.state == FileState::kRemove;
  if ((naming.file_flags & config::kFileFlagAlwaysRegister) != 0) {
    return removed ? 0 : kWorkRegister;
  }
  switch (naming.state) {
    case FileState::kRemove: return kWorkUnregister;
    case FileState::kNew: return kWorkRegister;
    case FileState::kUnchanged:
    case FileState::kChanged: return kWorkUnregister | kWorkRegister;
    default: return 0;
  }
}

// When several records name one file, their flags are ORed into the single entry, which keeps the
// `named_by` of the first naming record. A file being installed is preferred over the installed
// description.
void AddReferences(const std::vector<FileRecord>& files, size_t naming_index,
                   const std::wstring& text, uint32_t flags, InstalledComposes* installed,
                   std::vector<WorkItem>* list) {
  const FileRecord& naming = files[naming_index];
  for (const std::wstring& item : base::Split(text, L'|')) {
    if (item.empty()) continue;
    Reference reference = ParseReference(item, naming);
    auto listed = std::find_if(list->begin(), list->end(),
                               [&](const WorkItem& entry) { return Names(entry.file, reference); });
    if (listed != list->end()) {
      listed->flags |= flags;
      continue;
    }
    WorkItem entry;
    entry.flags = flags;
    entry.named_by = naming_index;
    auto in_list = std::find_if(files.begin(), files.end(),
                                [&](const FileRecord& file) { return Names(file, reference); });
    if (in_list != files.end()) {
      entry.file = *in_list;
    } else if (const config::FileEntry* described = installed->Find(reference)) {
      entry.file = FileRecord(*described);
      // The compose is taken from the reference so that later compose comparisons see the name as
      // it was referenced.
      entry.file.compose = reference.compose;
    } else {
      continue;  // named, but neither being installed nor installed
    }
    list->push_back(std::move(entry));
  }
}

// ---------------------------------------------------------------- passes

bool InSystem64(const config::FileEntry& file) {
  // True only in a WOW64 process, for a 64-bit file whose destination starts with $SYSTEM32;
  // callers then switch off file-system redirection so the path reaches the real system folder.
  return (file.os_mask & kOs64BitFiles) != 0 &&
         base::EqualsNoCase(file.dest.substr(0, 9), kSystem32Macro) && IsWow64();
}

// The resolved path is cached in the record; an empty result is resolved again on the next call.
const std::wstring& ResolvedTarget(FileRecord* file) {
  if (file->target_path.empty()) file->target_path = ResolveDestinationDir(*file);
  return file->target_path;
}

// Every progress call tolerates a null view.
void StepSub(IUpdateView* view) {
  if (view != nullptr) view->StepSubProgress(1);
}

void StepBy(IUpdateView* view, int amount) {
  if (view != nullptr) view->StepProgress(amount);
}

// Kind 2 is stopped with "-Stop" and waited for. Kind 3 and above go through CloseProgram, which
// sets `closed_by_request` on this work-list copy; StartPass later reads it. Kinds 0 and 1 are not
// stopped.
void StopProgram(WorkItem* entry) {
  const std::wstring& path = ResolvedTarget(&entry->file);
  if (entry->file.register_kind == 2) {
    (void)ExecuteProgram(L"-Stop", path, true, false, true, 0);
  } else if (entry->file.register_kind >= 3) {
    (void)CloseProgram(entry->file.name, path, &entry->file.closed_by_request);
  }
}

// For kind 2, the program path is passed as a prefix only when the file has a nonzero OrderID.
void Unregister(WorkItem* entry) {
  const std::wstring& path = ResolvedTarget(&entry->file);
  const int order_id = entry->file.order_id;
  if (entry->file.register_kind == 1) {
    (void)InProcRegister(path, false, order_id);
  } else if (entry->file.register_kind == 2) {
    (void)ExecuteProgram(L" -Stop", path, true, false, true, 0);
    (void)ExecuteProgram(L" -UnRegServer", path, true, false, order_id != 0, 0);
  }
}

// The file-list record of a work-list entry: it carries what file replacement did.
const FileRecord* FileListRecord(const InstallWorker& worker, const WorkItem& entry) {
  // Linear search; null for an entry built from an installed description.
  for (const FileRecord& file : worker.files) {
    if (SameFile(file, entry.file)) return &file;
  }
  return nullptr;
}

// Always false, so RegisterEntry reports "not registered" and RegisterPass marks the naming file
// install invalid.
bool DeferToRunOnce(const FileRecord& file, const std::wstring& command) {
  base::EngineLogAW(L"msg,AddRunOnceItem value=" + command);
  (void)AddRunOnceItem(&file, command);
  return false;
}

// Registers one entry; false when it was not registered now.
bool RegisterEntry(const InstallWorker& worker, const WorkItem& entry, const std::wstring& path) {
  // InstallFile sets `replaced_at_restart` on the file-list record, not on the work-list copy made
  // before replacement, so the flag is looked up there.
  const FileRecord* listed = FileListRecord(worker, entry);
  const bool at_restart = listed != nullptr && listed->replaced_at_restart;
  const FileRecord& file = entry.file;
  switch (file.register_kind) {
    case 1:
      if (at_restart) {
        return DeferToRunOnce(file, base::FormatW(L"regsvr32 /s \"%ls\" ", path.c_str()));
      }
      // A 32-bit process cannot load a 64-bit DLL, so such files go to the 64-bit regsvr32.
      if ((file.os_mask & kOs64BitFiles) != 0 && IsWow64()) {
        return RegisterCom64(path, file.order_id);
      }
      return InProcRegister(path, true, file.order_id);
    case 2:
      if (at_restart) {
        return DeferToRunOnce(file, base::FormatW(L"\"%ls\" -RegServer", path.c_str()));
      }
      return ExecuteProgram(L" -RegServer", path, true, false, file.order_id != 0, 0);
    // Kinds other than 1 and 2 have nothing to register and count as registered.
    default:
      return true;
  }
}

void RegisterPass(InstallWorker* worker, int weight) {
  PhaseProgress progress(worker->view, weight, worker->registers.size());
  for (WorkItem& entry : worker->registers) {
    // An entry to register is looked for at its destination; one that is not registered is looked
    // for at the installed file's path.
    std::wstring path = (entry.flags & kWorkRegister) != 0
                            ? ResolveDestinationDir(entry.file)
                            : GetInstalledFilePath(entry.file.compose, entry.file.name);
    bool exists = false;
    {
      // Redirection is off only for the existence check; registration runs after this scope ends.
      platform::ScopedFsRedirectionOff redirection_off(InSystem64(entry.file));
      exists = !path.empty() && platform::PathExists(path);
    }
    if (!exists) {
      base::EngineLogAW(base::FormatW(
          L"warning , file=%ls not exist or not in compose %ls,so ignore DllRegServer !",
          entry.file.name.c_str(), entry.file.compose.c_str()));
    } else if (!RegisterEntry(*worker, entry, path) && entry.named_by < worker->files.size()) {
      worker->files[entry.named_by].install_invalid = true;
    }
    StepSub(worker->view);
    progress.Advance();
  }
}

void RecordValidity(InstallWorker* worker) {
  FileValidRecords records;
  for (const FileRecord& file : worker->files) {
    // A removed file has nothing left to be valid; its record goes with it.
    if (file.state == FileState::kRemove) {
      // Forget is called with the record's compose, matching what Set receives for kept files.
      records.Forget(file, file.compose);
      continue;
    }
    if (file.install_invalid) {
      base::EngineLogW(L"warning, file install invalid ! file=", file.name.c_str());
    }
    records.Set(file, file.compose, !file.install_invalid);
  }
}

void StartPass(InstallWorker* worker, int weight) {
  PhaseProgress progress(worker->view, weight, worker->programs.size());
  for (WorkItem& entry : worker->programs) {
    FileRecord& file = entry.file;
    // Resolved again: the replacement may have laid the program under a
    // numbered name, and the old one goes at the restart.
    const std::wstring path = ResolveDestinationDir(file);
    bool exists = false;
    {
      platform::ScopedFsRedirectionOff redirection_off(InSystem64(file));
      exists = !path.empty() && platform::PathExists(path);
    }
    // Only a missing file whose entry lacks kWorkStart is skipped; an existing program goes on to
    // start whatever its flags.
    if ((entry.flags & kWorkStart) == 0 && !exists) {
      base::EngineLogW(L" msg , start app file not exist, so need not start: file= ",
                       file.name.c_str());
    } else if (file.register_kind == 2) {
      (void)ExecuteProgram(L"-Start", path, true, false, true, 0);
    } else if (file.register_kind >= 3 && file.closed_by_request) {
      (void)ExecuteProgram(L"", path, false, true, false, file.order_id);
    }
    StepSub(worker->view);
    progress.Advance();
  }
}

}  // namespace

// Clearing first keeps repeated calls from piling entries up. The description cache lives only for
// this call.
void BuildWorkLists(InstallWorker* worker) {
  worker->programs.clear();
  worker->registers.clear();
  InstalledComposes installed;
  const std::vector<FileRecord>& files = worker->files;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i].used_by.empty()) {
      AddReferences(files, i, files[i].used_by, ProgramFlags(files[i]), &installed,
                    &worker->programs);
    }
    if (!files[i].register_with.empty()) {
      AddReferences(files, i, files[i].register_with, RegisterFlags(files[i]), &installed,
                    &worker->registers);
    }
  }
  // Both lists use the copied file's OrderID; the passes then walk them forward or backward.
  auto order = [](const WorkItem& entry) { return entry.file.order_id; };
  SortByOrderId(&worker->programs, order);
  SortByOrderId(&worker->registers, order);
}

// Progress splits weight 5/5/45/45 with integer division: weight 100 gives 5, 5, 45, 45, while
// weight 30 gives 1, 1, 13, 13 and the remaining 2 are never stepped.
int PrepareAndStop(InstallWorker* worker, int weight) {
  if (worker == nullptr || worker->files.empty()) return kNoFileList;
  IUpdateView* view = worker->view;
  if (view != nullptr) view->ShowStatus(kStatusWorkingOnFiles);
  // Targets are resolved before the lists are built, so each copy in the work lists already
  // carries its target_path.
  for (FileRecord& file : worker->files) (void)ResolvedTarget(&file);
  StepBy(view, weight * 5 / 100);
  SortByOrderId(&worker->files, [](const FileRecord& file) { return file.order_id; });
  BuildWorkLists(worker);
  StepBy(view, weight * 5 / 100);

  PhaseProgress stop(view, weight * 45 / 100, worker->programs.size());
  // Reverse iteration stops programs in descending OrderID, the opposite of StartPass.
  for (auto entry = worker->programs.rbegin(); entry != worker->programs.rend(); ++entry) {
    if ((entry->flags & kWorkStop) != 0) StopProgram(&*entry);
    StepSub(view);
    stop.Advance();
  }
  {
    // Every file is marked invalid before anything is unregistered; RecordValidity writes the real
    // marks after the register pass.
    FileValidRecords records;
    for (const FileRecord& file : worker->files) records.Set(file, file.compose, false);
  }
  PhaseProgress unregister(view, weight * 45 / 100, worker->registers.size());
  for (auto entry = worker->registers.rbegin(); entry != worker->registers.rend(); ++entry) {
    if ((entry->flags & kWorkUnregister) != 0) Unregister(&*entry);
    StepSub(view);
    unregister.Advance();
  }
  return 0;
}

// The work lists from PrepareAndStop are used as they are; weight splits 70/30 with integer
// division.
int RegisterAndStart(InstallWorker* worker, int weight, bool refresh_plugins) {
  if (worker == nullptr) return kNoFileList;
  if (worker->view != nullptr) worker->view->ShowStatus(kStatusWorkingOnFiles);
  RegisterPass(worker, weight * 70 / 100);
  RecordValidity(worker);
  if (refresh_plugins) RefreshOptionPlugins(worker);
  // The library-changed notice and the start pass are both skipped while a restart is pending.
  if (LibChanged() && !NeedRestart()) NotifyLibChanged();
  if (!NeedRestart()) StartPass(worker, weight * 30 / 100);
  return 0;
}

// ---------------------------------------------------------------- registration

bool InProcRegister(const std::wstring& path, bool reg, int order_id) {
  const char* entry_point = reg ? "DllRegisterServer" : "DllUnregisterServer";
  // A negative OrderID is logged as a large unsigned number.
  const unsigned order = static_cast<unsigned>(order_id);
  const std::string ansi_path = platform::WideToAnsi(path);
  if (!platform::PathExists(path)) {
    base::EngineLog(base::FormatA("msg ,%s OrderID=%06u file not found: %s ,so return .",
                                  entry_point, order, ansi_path.c_str())
                        .c_str());
    return false;
  }
  base::EngineLog(
      base::FormatA("msg ,%s OrderID=%06u file %s !", entry_point, order, ansi_path.c_str())
          .c_str());
  bool done = false;
  platform::Library library;
  // A nonzero load error is logged and leaves `done` false, which leads to the regsvr32 fallback.
  if (uint32_t error = library.Load(path, platform::kLoadWithAlteredSearchPath); error != 0) {
    base::EngineLog(base::FormatA("error, %s OrderID=%06u %s LoadLibraryEx error!", entry_point,
                                  order, ansi_path.c_str())
                        .c_str(),
                    error);
  } else if (auto server = library.GetFunction<int32_t (*)()>(entry_point)) {
    try {
      int32_t result = 0;
      // An exception that escapes the foreign call is caught below and also leaves `done` false.
      platform::CallForeign([&] { result = server(); });
      done = result == 0;
      if (!done) {
        base::EngineLog(base::FormatA("error ,%s OrderID=%06u file %s hr=%u error!", entry_point,
                                      order, ansi_path.c_str(), static_cast<unsigned>(result))
                            .c_str());
      }
    } catch (...) {
      base::EngineLogW(L"catch error regeister com ", path.c_str());
    }
  }
  // The library is freed on every path before any fallback runs.
  library.Free();
  if (done) return true;
  // Reached when loading failed, the export was missing, the call returned nonzero or it threw.
  if (platform::IsNtFamily()) {
    // The wide call, so that a path the ANSI code page cannot hold (a folder
    // in Greek or Chinese on an English system) reaches regsvr32 whole. The
    // system folder's copy, which WinExec would also find.
    const std::wstring command =
        base::FormatW(L"regsvr32.exe /s %ls \"%ls\"", reg ? L"" : L"/u", path.c_str());
    platform::Process regsvr32;
    const uint32_t error =
        regsvr32.Start(platform::GetSystemFolder() + L"\\regsvr32.exe", command, true);
    base::EngineLogAW(base::FormatW(L"createprocess %ls error=%u", command.c_str(), error));
    return error == platform::kErrorSuccess;
  }
  // The Windows 95 family has WinExec and ANSI paths only.
  std::string command = base::FormatA("regsvr32.exe /s %s \"%s\"", reg ? "" : "/u",
                                      ansi_path.c_str());
  uint32_t result = platform::WinExecAnsi(command, platform::kShowNormal);
  base::EngineLog(base::FormatA("winexec %s ret=%d", command.c_str(), static_cast<int>(result))
                      .c_str());
  // WinExec returns a value above 31 on success; for example, 2 (file not found) gives false.
  return result > 31;
}

bool RegisterCom64(const std::wstring& path, int order_id) {
  std::wstring folder;
  // IsWow64 is false in any process that is not 32-bit under WOW64, so such a process never
  // registers here.
  if (!IsWow64() || !GetSystemDirectoryFor64(&folder)) {
    base::EngineLog("error , RegisterCom64 call GetSystemDirectoryFor64 error!");
    return false;
  }
  std::wstring program = folder + L"\\regsvr32.exe";
  // The empty argument leaves no /u flag, giving `/s  "<path>"`.
  const std::wstring parameters = base::FormatW(L"/s %ls \"%ls\"", L"", path.c_str());
  intptr_t result = 0;
  // The 64-bit regsvr32, not its 32-bit twin in SysWOW64. Where Windows has
  // the Sysnative alias the shell reaches it with redirection on, so nothing
  // the shell loads meanwhile is looked for in the wrong system folder.
  const std::wstring native = platform::GetWindowsFolder() + L"\\Sysnative\\regsvr32.exe";
  if (platform::PathExists(native)) {
    program = native;
    result = platform::ShellExecuteRun(L"open", program, parameters, platform::kShowHide);
  } else {
    // Redirection stays off through the existence check and ShellExecute, so the System32 path
    // names the 64-bit regsvr32.
    platform::ScopedFsRedirectionOff redirection_off;
    if (!platform::PathExists(program)) {
      base::EngineLogW(L"error,RegisterCom64 file not found :", program.c_str());
      return false;
    }
    result = platform::ShellExecuteRun(L"open", program, parameters, platform::kShowHide);
  }
  // ShellExecute, like WinExec, returns a value above 31 on success.
  const bool started = result > 31;
  base::EngineLogAW(base::FormatW(
      started ? L"msg, RegisterCom64 winexec %ls %ls ok! ret=%d dwOrderID=%06u"
              : L"error ,RegisterCom64 winexec %ls %ls ok! ret=%d dwOrderID=%06u",
      program.c_str(), parameters.c_str(), static_cast<int>(result),
      static_cast<unsigned>(order_id)));
  return started;
}

}  // namespace engine
