// The update core's plan as data: which composes an operation installs,
// updates or removes (ComposeState), and which files it lays, replaces or
// deletes (FileState), decided from the installed and the new descriptions
// before any file is touched. Nothing here reaches the machine except
// through the callbacks a caller passes.
#ifndef ENGINE_COMPOSE_PLAN_H_
#define ENGINE_COMPOSE_PLAN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/descriptions.h"
#include "engine/file_record.h"

namespace engine {

using config::ComposeState;

// A compose of the current operation: its record (attributes, state, the
// new and installed description paths, the loaded description) and its own
// file records with their states.
struct PlannedCompose {
  std::unique_ptr<config::ComposeRecord> record;
  std::vector<FileRecord> files;
  // This run wrote the installed description (the version-0 copy of a new
  // compose) where there was none; undone when the install stops on a
  // damaged package.
  bool created_installed_ini = false;
};
using ComposeList = std::vector<PlannedCompose>;

// The position of the compose named `name` (without case), or npos.
size_t FindCompose(const ComposeList& list, const std::wstring& name);

// A compose record of `name` in `state`, its installed description being
// <root>Install\Compose\<key>.ini. Its attributes are those of the first of
// `products` whose description lists the compose; with none, it is a
// compose of Type 1 (one with files of its own) and default attributes.
PlannedCompose MakeNamedCompose(const std::wstring& name, ComposeState state,
                                const std::vector<const config::ProductRecord*>& products);

// Merges one product's new description (its composes are moved out of
// `fresh`, last to first): a compose not yet listed is appended in kNew; one
// listed in kRemove takes the new attributes and becomes kUpdate; any other
// only gains the Update switch when it had none and the new description
// sets it.
void MergeNewComposes(config::ProductRecord* fresh, ComposeList* list);

// Merges the same product's installed description (its composes are moved
// out of `installed`, last to first): a listed compose becomes kUpdate
// unless it is in kRemove; an unlisted one is appended in kRemove (the
// product no longer has it), unless the product was loaded with an explicit
// compose list.
void MergeInstalledComposes(config::ProductRecord* installed, ComposeList* list);

// Every compose named in the installed ComposeList gets the installed flag,
// and one in kNew becomes kUpdate.
void MarkInstalledComposes(const std::wstring& installed_composes, ComposeList* list);

// With a non-empty requested list, drops every compose that is not of Type 2,
// not in kRemove and not named in the list (without case). Then drops every
// compose of Type 2 (never installed, recorded or removed).
void KeepRequestedComposes(const std::wstring& requested, ComposeList* list);

// Compares a compose's installed file records (compose->files, from its
// installed description) with the entries of its new description:
//  - installed records start in kRemove, new ones in kNew;
//  - an installed record whose Name and Compose (without case) match a new
//    entry takes all the new entry's values; both get kUnchanged when
//    config::FileEntryChanged finds no difference, else kChanged; when
//    `is_valid` says the installed file is not recorded valid, both get the
//    revalidate flag;
//  - new entries left in kNew are appended, with the compose's name and,
//    when they have none, its install Path.
// Runs in time linear in the number of records.
void CompareComposeFiles(const std::vector<config::FileEntry>& fresh,
                         const std::function<bool(const FileRecord&)>& is_valid,
                         PlannedCompose* compose);

// Marks every file record of a compose kRemove.
void MarkComposeRemoved(PlannedCompose* compose);

// File records of a compose, built from its loaded entries; the UniqueName
// flag follows FileFlags 0x1.
std::vector<FileRecord> FileRecordsOf(const std::vector<config::FileEntry>& entries);

// The operation's file list: records appended in order, each Name and
// Compose (without case) at most once.
class FileList {
 public:
  // Appends the compose's records except unchanged ones without the
  // revalidate flag and ones already listed.
  void AppendChanges(const PlannedCompose& compose);
  // Appends every record not yet listed (the uninstall operations).
  void AppendAll(const PlannedCompose& compose);
  // Drops, scanning from the last record to the first, every record whose
  // OsMask is non-zero and shares no bit with `os_mask`.
  void DropForeignOs(uint32_t os_mask);

  std::vector<FileRecord>& records() { return records_; }
  const std::vector<FileRecord>& records() const { return records_; }

 private:
  bool Add(const FileRecord& record);

  std::vector<FileRecord> records_;
  std::unordered_set<std::wstring> keys_;
};

}  // namespace engine

#endif  // ENGINE_COMPOSE_PLAN_H_
