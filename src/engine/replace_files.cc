#include "engine/replace_files.h"

#include <cstdlib>
#include <cwctype>
#include <set>
#include <utility>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "engine/file_map.h"
#include "engine/paths.h"
#include "engine/run_entries.h"
#include "engine/smart_move.h"
#include "engine/system_info.h"
#include "hive/hive_access.h"
#include "hive/hive_object.h"
#include "package/file_support.h"
#include "package/packed_file.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/wow64.h"

namespace engine {

namespace {

constexpr int kMaxNumberedNames = 21;
constexpr uint32_t kAttrNormal = 0x80;
constexpr wchar_t kSystem32Macro[] = L"$SYSTEM32";
constexpr wchar_t kLibraryExtension[] = L".vlb";

void Log(const std::wstring& message, int code = 0) { base::EngineLogAW(message, 0, code); }

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring FileNameOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() &&
         base::EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// The record's target lies in the 64-bit system folder, as ResolveDestination decides.
bool InSystem64(const FileRecord& record) {
  return (record.os_mask & kOs64BitFiles) != 0 &&
         base::EqualsNoCase(record.dest.substr(0, 9), kSystem32Macro) && IsWow64();
}

bool MapTo(const FileRecord& record, const std::wstring& installed_name) {
  return SetFileMap(record.compose, record.dest, record.name, installed_name);
}

// A name in the target's folder, new there, ending in ".rem".
std::wstring FreshRemName(const std::wstring& target) {
  uint32_t number =
      static_cast<uint32_t>(std::rand()) % 100000 + platform::GetTickCountMs() % 10000;
  for (uint32_t attempt = 0;; ++attempt) {
    std::wstring name = base::FormatW(L"%ls_%x%x.rem", target.c_str(), number, attempt);
    if (!platform::PathExists(name)) return name;
  }
}

void CreateFolders(const std::wstring& folder) {
  if (platform::IsFolder(folder)) return;  // the common case: one look instead of one a level
  for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos;
       at = folder.find(L'\\', at + 1)) {
    if (!platform::IsFolder(folder.substr(0, at))) (void)platform::MakeFolder(folder.substr(0, at));
  }
}

// `laid_again`: a record of this run installs a file at the same place. The
// file is then left to the install pass, which frees it; a deletion queued
// for the restart here would take the new file with it.
void RemoveFilePass(FileRecord* record, bool laid_again, IUpdateView* view) {
  const std::wstring& target = record->target_path;
  if (view != nullptr) view->ShowFileStatus(target.c_str());
  if (!laid_again && !target.empty() && platform::PathExists(target)) {
    if (platform::RemoveFile(target) == platform::kErrorSuccess) {
      base::EngineLogW(L"msg , delete file :", target.c_str());
    } else {
      (void)RestartDeleteFile(target);
      SetNeedRestart(true);
      base::EngineLogW(L"msg , ZRRestartDeleteFile file :", target.c_str());
    }
  }
  if (view != nullptr) view->StepSubProgress(1);
  (void)DeleteFileMap(record->dest, record->compose, record->name);
}

// Installs the main program under the name the running process does not hold.
void ChooseMainProgramName(FileRecord* record) {
  bool running_is_main =
      base::EqualsNoCase(FileNameOf(platform::GetModulePath()), kMainProgramName);
  std::wstring name = running_is_main ? kMainProgramSelfName : kMainProgramName;
  record->target_path = FolderOf(record->target_path) + name;
  if (MapTo(*record, name)) record->mapped = true;
}

// Gets the installed file out of the way: deleted, renamed to a ".rem" name
// deleted at restart, or, when renaming is allowed, left for the next
// numbered name. A file that stays is copied over (or moved at restart) later.
void FreeTarget(FileRecord* record) {
  int numbered = 0;
  while (platform::PathExists(record->target_path)) {
    const std::wstring target = record->target_path;
    (void)platform::SetAttributes(target, kAttrNormal);
    if (platform::RemoveFile(target) == platform::kErrorSuccess) return;
    std::wstring rem = FreshRemName(target);
    if (platform::MoveFileTo(target, rem, 0) == platform::kErrorSuccess) {
      (void)RestartDeleteFile(rem);
      Log(base::FormatW(L"msg ,Rename and restart Delete File tofile=%ls fromfile=%ls ok!",
                        rem.c_str(), target.c_str()));
      return;
    }
    if (record->rename_allowed == 0 || numbered++ >= kMaxNumberedNames) return;
    std::wstring next = NextNumberedName(FileNameOf(target));
    if (!MapTo(*record, next)) {
      base::EngineLogW(L"warning ,set file map error,  file name:", record->name.c_str());
      return;
    }
    (void)RestartDeleteFile(target);
    base::EngineLogW(L"msg ,next rename ZRRestartDeleteFile file :", target.c_str());
    record->target_path = FolderOf(target) + next;
    record->mapped = true;
  }
}

void RestoreMap(const FileRecord& record) {
  if (record.mapped) (void)MapTo(record, record.name);
}

// The plain source of the record: WorkPath, or a packed WorkPath unpacked into
// a temporary file. Returns 0 or the unpack code.
int PlainSource(const FileRecord& record, std::wstring* source) {
  if (record.packed != 1) {
    *source = record.work_path;
    return 0;
  }
  *source = MakeTempFilePath();
  int result = package::UnpackFile(record.work_path, *source);
  if (result == 0) return 0;
  Log(base::FormatW(L"error,YIP_UnPackFile file error,file name=%ls from=%ls to=%ls",
                    record.name.c_str(), record.work_path.c_str(), source->c_str()),
      result);
  package::RemoveLeftover(record.work_path);
  package::RemoveLeftover(*source);  // what a failed unpack left behind
  RestoreMap(record);
  return result;
}

// Puts the scratch file in place by a rename when both lie on the same drive,
// so its bytes are not written a second time. False, with nothing changed,
// on another drive or when the rename fails (the target is still there); the
// caller then copies as before.
bool MoveIntoPlace(const std::wstring& source, const std::wstring& target) {
  if (source.size() < 3 || !base::EqualsNoCase(source.substr(0, 3), target.substr(0, 3))) {
    return false;
  }
  if (platform::MoveFileTo(source, target, 0) != platform::kErrorSuccess) return false;
  // The copy's line, so readers of the log find every file laid in as before.
  Log(base::FormatW(L"msg ,CopyFile tofile=%ls fromfile=%ls ok! moved in place", target.c_str(),
                    source.c_str()));
  return true;
}

int InstallFile(FileRecord* record, IUpdateView* view, PhaseProgress* progress) {
  // The new file is made ready before the installed one is moved aside: a
  // damaged or missing source then leaves the installed file in place.
  std::wstring source;
  if (int result = PlainSource(*record, &source); result != 0) return result;
  if (source.empty() || !platform::PathExists(source)) {
    base::EngineLogW(L"error ,Repalce file source file not existing ,file=", source.c_str());
    RestoreMap(*record);
    return kReplaceSourceMissing;
  }
  bool placed = false;
  if (base::EqualsNoCase(record->name, kMainProgramName)) {
    ChooseMainProgramName(record);
    CreateFolders(FolderOf(record->target_path));
  } else {
    CreateFolders(FolderOf(record->target_path));
    // A rename succeeds only where no file is in the way, which is what
    // freeing the target would find; asking first would cost a search of
    // the folder for every new file.
    placed = MoveIntoPlace(source, record->target_path);
    if (!placed) FreeTarget(record);
  }
  const std::wstring& target = record->target_path;
  if (view != nullptr) view->ShowFileAction(0, target.c_str());
  progress->Advance();
  if (EndsWithNoCase(record->name, kLibraryExtension)) SetLibChanged(true);

  if (!placed) placed = MoveIntoPlace(source, target);
  if (!placed && platform::CopyFileTo(source, target, false) == platform::kErrorSuccess) {
    Log(base::FormatW(L"msg ,CopyFile tofile=%ls fromfile=%ls ok!", target.c_str(),
                      source.c_str()));
    package::RemoveLeftover(source);
    placed = true;
  }
  if (placed) {
    if (record->work_path != source) package::RemoveLeftover(record->work_path);
    if (record->restart_property != 0) {
      Log(base::FormatW(L"msg ,need restart os ,becase file=%ls changed and have restart property!",
                        target.c_str(), source.c_str()));
      SetNeedRestart(true);
    }
  } else if (!SmartMoveFile(source, target)) {
    Log(base::FormatW(L"warning ,__smartmovefile failed ! tofile=%ls fromfile=%ls !",
                      target.c_str(), source.c_str()));
    return kReplaceDelayedMoveFailed;
  } else {
    record->replaced_at_restart = true;
    Log(base::FormatW(L"warning ,__smartmovefile tofile=%ls fromfile=%ls ok!", target.c_str(),
                      source.c_str()));
    SetNeedRestart(true);
  }
  if (!record->mapped) (void)MapTo(*record, FileNameOf(target));
  // The settings library itself may be what was just laid in.
  if (base::EqualsNoCase(FileNameOf(target), hive::kHiveLibraryName)) hive::RetrySettingsLibrary();
  if (view != nullptr) view->StepSubProgress(1);
  return 0;
}

}  // namespace

std::wstring NextNumberedName(const std::wstring& file_name) {
  size_t dot = file_name.find_last_of(L'.');
  std::wstring base = dot == std::wstring::npos ? file_name : file_name.substr(0, dot);
  std::wstring extension = dot == std::wstring::npos ? std::wstring() : file_name.substr(dot);
  size_t underscore = base.find_last_of(L'_');
  long number = 0;
  if (underscore != std::wstring::npos && underscore + 1 < base.size()) {
    std::wstring digits = base.substr(underscore + 1);
    bool all_digits = digits.size() <= 9;
    for (wchar_t c : digits) all_digits = all_digits && std::iswdigit(c);
    if (all_digits) number = std::wcstol(digits.c_str(), nullptr, 10);
  }
  if (number <= 0) return base::FormatW(L"%ls_%d%ls", base.c_str(), 1, extension.c_str());
  std::wstring stem = base.substr(0, underscore);
  if (number >= 9) return stem + extension;
  return base::FormatW(L"%ls_%d%ls", stem.c_str(), static_cast<int>(number) + 1, extension.c_str());
}

int ReplaceFiles(InstallWorker* worker, int weight) {
  if (worker == nullptr) return kNoFileList;
  IUpdateView* view = worker->view;
  std::vector<FileRecord>& files = worker->files;
  if (view != nullptr) {
    view->ShowStatus(kStatusWorkingOnFiles);
    view->SetSubProgressRange(0, static_cast<int>(files.size()));
  }
  SortByOrderId(&files, [](const FileRecord& record) { return record.order_id; });

  std::set<std::pair<std::wstring, bool>> laid;
  for (const FileRecord& record : files) {
    if (record.state == FileState::kNew || record.state == FileState::kChanged) {
      laid.insert({base::ToLower(record.target_path), InSystem64(record)});
    }
  }
  for (FileRecord& record : files) {
    if (record.state != FileState::kRemove) continue;
    platform::ScopedFsRedirectionOff redirection_off(InSystem64(record));
    const bool laid_again = laid.count({base::ToLower(record.target_path), InSystem64(record)}) != 0;
    RemoveFilePass(&record, laid_again, view);
  }
  PhaseProgress progress(view, weight, files.size());
  for (FileRecord& record : files) {
    if (record.state != FileState::kNew && record.state != FileState::kChanged) continue;
    platform::ScopedFsRedirectionOff redirection_off(InSystem64(record));
    if (int result = InstallFile(&record, view, &progress); result != 0) return result;
  }
  WriteRunEntries(worker);
  return 0;
}

}  // namespace engine
