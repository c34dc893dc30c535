/*
 * Turns product descriptions into a plan of composes and files. Composes from new and installed
 * descriptions are merged into a ComposeList by name without case, then marked from the installed
 * ComposeList and filtered by the request. Each compose's installed file records are then paired
 * with its new entries, and a FileList gathers the records to act on, keyed by Name and Compose
 * without case. Compose records are moved out of the product descriptions, which are left with no
 * composes.
 */
#include "engine/compose_plan.h"

#include <unordered_map>
#include <utility>

#include "base/text.h"
#include "config/lists.h"
#include "config/os_mask.h"
#include "engine/paths.h"

namespace engine {

namespace {

// The attribute block a compose takes from a product description.
void CopyAttributes(const config::ComposeRecord& from, config::ComposeRecord* to) {
  to->type = from.type;
  to->base = from.base;
  to->update = from.update;
  to->hide = from.hide;
  to->lang_group = from.lang_group;
  to->new_show = from.new_show;
  to->must_update = from.must_update;
  to->support_os = from.support_os;
  to->depends = from.depends;
  to->resource = from.resource;
  to->attribute_name = from.attribute_name;
  to->parent = from.parent;
  to->texts = from.texts;
  to->flags = from.flags;
  to->first_path_kind = from.first_path_kind;
  to->second_path_kind = from.second_path_kind;
}

// Every compose the functions here add to a list passes through this, so its installed_ini is
// always derived from its final name.
PlannedCompose Planned(std::unique_ptr<config::ComposeRecord> record, ComposeState state) {
  record->state = state;
  record->installed_ini = GetInstalledComposeIniPath(record->name);
  PlannedCompose planned;
  planned.record = std::move(record);
  return planned;
}

// Name and Compose without case: the identity of a file in a file list.
std::wstring FileKey(const config::FileEntry& entry) {
  // The newline keeps the parts apart: name "a" of compose "bc" and name "ab" of compose "c" give
  // different keys.
  return base::ToLower(entry.name) + L'\n' + base::ToLower(entry.compose);
}

}  // namespace

size_t FindCompose(const ComposeList& list, const std::wstring& name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (base::EqualsNoCase(list[i].record->name, name)) return i;
  }
  // The not-found value; callers compare against it before indexing.
  return static_cast<size_t>(-1);
}

PlannedCompose MakeNamedCompose(const std::wstring& name, ComposeState state,
                                const std::vector<const config::ProductRecord*>& products) {
  auto record = std::make_unique<config::ComposeRecord>();
  // Both description paths are built from this normalised form of the name.
  record->name = config::ComposeKey(name);
  record->path = GetInstalledComposeIniPath(record->name);
  // Stays 1 when no product lists the compose, since only CopyAttributes overwrites it.
  record->type = 1;
  bool found = false;
  for (const config::ProductRecord* product : products) {
    for (const auto& listed : product->composes) {
      // The !found test keeps the first match, so a later product listing the same compose cannot
      // overwrite its attributes; the loops still run to the end.
      if (!found && base::EqualsNoCase(listed->name, record->name)) {
        CopyAttributes(*listed, record.get());
        found = true;
      }
    }
  }
  return Planned(std::move(record), state);
}

void MergeNewComposes(config::ProductRecord* fresh, ComposeList* list) {
  auto& composes = fresh->composes;
  // Walks last to first; each slot moved out is left null, and the clear below drops those along
  // with the records merged into existing entries. A name listed twice here is appended once as
  // kNew, and its other entry may then only lend its Update switch.
  for (size_t i = composes.size(); i-- > 0;) {
    std::unique_ptr<config::ComposeRecord>& compose = composes[i];
    const size_t at = FindCompose(*list, compose->name);
    if (at == static_cast<size_t>(-1)) {
      list->push_back(Planned(std::move(compose), ComposeState::kNew));
      continue;
    }
    config::ComposeRecord* listed = (*list)[at].record.get();
    if (listed->state == ComposeState::kRemove) {
      CopyAttributes(*compose, listed);
      listed->state = ComposeState::kUpdate;
    } else if (listed->update == 0 && compose->update != 0) {
      listed->update = compose->update;
    }
  }
  composes.clear();
}

void MergeInstalledComposes(config::ProductRecord* installed, ComposeList* list) {
  auto& composes = installed->composes;
  // With an explicit list, installed composes missing from the plan are dropped by the clear
  // below, not planned for removal.
  const bool explicit_list = !installed->explicit_composes.empty();
  for (size_t i = composes.size(); i-- > 0;) {
    std::unique_ptr<config::ComposeRecord>& compose = composes[i];
    const size_t at = FindCompose(*list, compose->name);
    if (at != static_cast<size_t>(-1)) {
      config::ComposeRecord* listed = (*list)[at].record.get();
      // A compose already in kRemove stays there; any other, one added as kNew included, is
      // installed and so becomes kUpdate.
      if (listed->state != ComposeState::kRemove) listed->state = ComposeState::kUpdate;
    } else if (!explicit_list) {
      list->push_back(Planned(std::move(compose), ComposeState::kRemove));
    }
  }
  composes.clear();
}

void MarkInstalledComposes(const std::wstring& installed_composes, ComposeList* list) {
  // Each name marks every matching list entry, so duplicates are all marked; kUpdate and kRemove
  // keep their state.
  for (const std::wstring& name : config::SplitEngineList(installed_composes)) {
    for (PlannedCompose& compose : *list) {
      if (!base::EqualsNoCase(compose.record->name, name)) continue;
      compose.record->installed = true;
      if (compose.record->state == ComposeState::kNew) compose.record->state = ComposeState::kUpdate;
    }
  }
}

void KeepRequestedComposes(const std::wstring& requested, ComposeList* list) {
  const std::vector<std::wstring> names = config::SplitEngineList(requested);
  ComposeList kept;
  for (PlannedCompose& compose : *list) {
    const config::ComposeRecord& record = *compose.record;
    // Type 2 is dropped even when nothing is requested.
    if (record.type == 2) continue;
    // Example: requested "A" with A (kNew), B (kNew), C (kRemove) keeps A and C; an empty request
    // keeps all three.
    if (!requested.empty() && record.state != ComposeState::kRemove &&
        !config::ListContainsNoCase(names, record.name)) {
      continue;
    }
    kept.push_back(std::move(compose));
  }
  *list = std::move(kept);
}

std::vector<FileRecord> FileRecordsOf(const std::vector<config::FileEntry>& entries) {
  std::vector<FileRecord> records;
  records.reserve(entries.size());
  for (const config::FileEntry& entry : entries) {
    records.emplace_back(entry);
    // Only the packed-name-has-folders bit sets unique_name; every other flag leaves it false.
    records.back().unique_name = (entry.file_flags & config::kFileFlagPackedNameHasFolders) != 0;
  }
  return records;
}

void CompareComposeFiles(const std::vector<config::FileEntry>& fresh,
                         const std::function<bool(const FileRecord&)>& is_valid,
                         PlannedCompose* compose) {
  std::vector<FileRecord> incoming = FileRecordsOf(fresh);
  // The first new record of each Name and Compose.
  std::unordered_map<std::wstring, size_t> first_of;
  first_of.reserve(incoming.size());
  for (size_t i = 0; i < incoming.size(); ++i) {
    incoming[i].state = FileState::kNew;
    // emplace keeps the first index of a repeated key, so later duplicates among new entries stay
    // kNew and are appended below as records of their own.
    first_of.emplace(FileKey(incoming[i]), i);
  }
  for (FileRecord& installed : compose->files) {
    // Set before the lookup, so an installed record with no new counterpart stays marked for
    // deletion.
    installed.state = FileState::kRemove;
    auto found = first_of.find(FileKey(installed));
    if (found == first_of.end()) continue;
    FileRecord& paired = incoming[found->second];
    if (paired.state != FileState::kNew) continue;  // already paired with an earlier record
    // is_valid sees the installed values before the assignment below overwrites them; the flag
    // reaches the installed record through that copy.
    if (!is_valid(installed)) paired.revalidate = true;
    const FileState state =
        config::FileEntryChanged(installed, paired) ? FileState::kChanged : FileState::kUnchanged;
    installed = paired;
    installed.state = state;
    // Marking the incoming copy too makes the loop below skip it, so a paired entry is never
    // appended twice.
    paired.state = state;
  }
  const config::ComposeRecord& record = *compose->record;
  for (FileRecord& added : incoming) {
    if (added.state != FileState::kNew) continue;
    added.compose = record.name;
    // An entry without its own Path falls back to the compose's install Path.
    if (added.compose_path.empty()) added.compose_path = record.install_path;
    compose->files.push_back(std::move(added));
  }
}

void MarkComposeRemoved(PlannedCompose* compose) {
  for (FileRecord& record : compose->files) record.state = FileState::kRemove;
}

bool FileList::Add(const FileRecord& record) {
  // The key is checked first, so a duplicate leaves records_ untouched; callers ignore the result.
  if (!keys_.insert(FileKey(record)).second) return false;
  records_.push_back(record);
  return true;
}

void FileList::AppendChanges(const PlannedCompose& compose) {
  for (const FileRecord& record : compose.files) {
    // Removed, new and changed records all pass; an unchanged one only when it must be
    // revalidated.
    if (record.state == FileState::kUnchanged && !record.revalidate) continue;
    Add(record);
  }
}

void FileList::AppendAll(const PlannedCompose& compose) {
  for (const FileRecord& record : compose.files) Add(record);
}

void FileList::DropForeignOs(uint32_t os_mask) {
  std::vector<FileRecord> kept;
  kept.reserve(records_.size());
  for (FileRecord& record : records_) {
    if (!config::OsMaskAllows(record.os_mask, os_mask)) {
      // The key is freed with the record, so a later Add of the same Name and Compose is accepted
      // again.
      keys_.erase(FileKey(record));
      continue;
    }
    kept.push_back(std::move(record));
  }
  records_ = std::move(kept);
}

}  // namespace engine
