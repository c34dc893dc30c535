/*
 * Writes or deletes the Run and RunOnce registry values of installed file records, and adds single
 * RunOnce commands. WriteRunEntries checks each record against every row of kRunEntryKeys, so a
 * record with several flag bits touches several keys. AddRunOnceItem works on its own and creates
 * its key when it is missing.
 */
#include "engine/run_entries.h"

#include "config/file_entry.h"
#include "platform/errors.h"
#include "platform/registry.h"

namespace engine {

namespace {

struct RunEntryKey {
  int flag;
  platform::RootKey root;
  const wchar_t* subkey;
};

// Each row pairs one FileFlags bit with a root and a subkey. A record whose flags hold both a Run
// bit and a RunOnce bit gets a value under each key.
constexpr RunEntryKey kRunEntryKeys[] = {
    {config::kFileFlagRunLocalMachine, platform::kHkeyLocalMachine, kRunKey},
    {config::kFileFlagRunCurrentUser, platform::kHkeyCurrentUser, kRunKey},
    {config::kFileFlagRunOnceLocalMachine, platform::kHkeyLocalMachine, kRunOnceKey},
    {config::kFileFlagRunOnceCurrentUser, platform::kHkeyCurrentUser, kRunOnceKey},
};

void WriteRunEntry(const FileRecord& record, const RunEntryKey& where) {
  platform::RegKey key;
  // Only an existing key is opened. A missing Run key is passed over without being created, unlike
  // in AddRunOnceItem.
  if (key.Open(where.root, where.subkey, platform::kKeyRead | platform::kKeyWrite) !=
      platform::kErrorSuccess) {
    return;
  }
  if (record.state == FileState::kRemove) {
    (void)key.DeleteValue(record.name);
  } else {
    (void)key.SetString(record.name, record.target_path);
  }
}

}  // namespace

void WriteRunEntries(InstallWorker* worker) {
  if (worker == nullptr) return;
  for (const FileRecord& record : worker->files) {
    for (const RunEntryKey& where : kRunEntryKeys) {
      if ((record.file_flags & where.flag) != 0) WriteRunEntry(record, where);
    }
  }
}

bool AddRunOnceItem(const FileRecord* record, const std::wstring& command) {
  if (record == nullptr || command.empty()) return false;
  platform::RegKey key;
  if (key.Create(platform::kHkeyLocalMachine, kRunOnceKey, platform::kKeyAllAccess) !=
      platform::kErrorSuccess) {
    return false;
  }
  return key.SetString(record->name, command) == platform::kErrorSuccess;
}

}  // namespace engine
