/*
 * Keeps the option host's page registrations in step with the worker's files: pending
 * registrations stored as registry string values are offered again first, then each usable slot
 * inserts or removes its page, and the host saves its page tree. RetryPluginErrors and
 * RefreshOptionPlugin each load and free their own COptionModule. When the host cannot be loaded,
 * RecordPluginError writes one value per used slot under kPluginErrorKey for the next refresh to
 * retry.
 */
#include "engine/option_plugins.h"

#include <string>
#include <utility>
#include <vector>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "engine/option_module.h"
#include "engine/safe_process.h"
#include "platform/registry.h"
#include "platform/foreign_call.h"

namespace engine {

namespace {

using Common::COptionModule;

// A slot counts as used by its page text alone; whether that text parses is not checked here, so
// recording can keep slots the refresh would skip.
bool HasUsedSlot(const config::FileEntry& entry) {
  for (const config::OptionPluginSlot& slot : entry.plugins) {
    if (!slot.plugin.empty()) return true;
  }
  return false;
}

// The pending string values of the key, as (name, data) pairs.
std::vector<std::pair<std::wstring, std::wstring>> PendingValues(const platform::RegKey& key) {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  std::vector<std::wstring> names;
  if (key.ValueNames(&names) != 0) return values;
  for (const std::wstring& name : names) {
    uint32_t type = 0;
    std::vector<uint8_t> raw;
    std::wstring data;
    if (key.QueryRaw(name, &type, &raw) != 0 || type != platform::kRegSz) continue;
    if (key.QueryString(name, &data) != 0) continue;
    values.emplace_back(name, data);
  }
  return values;
}

// Offers one pending value to the host; true when it may be deleted.
bool RetryOne(const COptionModule& module, const std::wstring& data) {
  std::vector<std::wstring> items = base::Split(data, L',');
  // Such a value can never be offered, so it is dropped: a name containing a comma, as in
  // "a,b.dll", gives five items.
  if (items.size() != 4) return true;
  // Without the export the value is kept for a later run.
  if (module.insert_module() == nullptr) return false;
  Guid parent;
  Guid page;
  ClsidFromString(items[0], &parent);
  ClsidFromString(items[1], &page);
  try {
    int answer = 0;
    platform::CallForeign(
        [&] { answer = module.insert_module()(parent, page, items[2].c_str(), items[3].c_str()); });
    return answer != 0;
  } catch (...) {
    base::EngineLog("catch error, call RefreshOptionPlugin ");
    return false;
  }
}

void RemovePage(const COptionModule& module, const config::OptionPluginSlot& slot,
                const Guid& page) {
  base::EngineLogAW(L"call RemoveModule,ClsID=" + slot.plugin);
  if (module.remove_module() == nullptr) {
    base::EngineLog("optModule.RemoveModule==NULL");
    return;
  }
  platform::CallForeign([&] { module.remove_module()(page, 1); });
}

void InsertPage(const COptionModule& module, const FileRecord& record,
                const config::OptionPluginSlot& slot, const Guid& parent, const Guid& page) {
  const std::wstring line = L"call InsertModule ParentClsID=" + slot.parent + L", clsid=" +
                            slot.plugin + L",file=" + record.name + L",compose=" + record.compose;
  if (module.insert_module() == nullptr) {
    base::EngineLogAW(line + L" error! optModule.InsertModule==NULL");
    return;
  }
  int answer = 0;
  platform::CallForeign([&] {
    answer = module.insert_module()(parent, page, record.name.c_str(), record.compose.c_str());
  });
  bool ok = answer != 0;
  // The outcome is only logged; a failed insert is neither recorded nor retried.
  base::EngineLogAW((ok ? L"call OK ," : L"call Error ,") + line);
}

// Records the slots of every file that is not being removed.
void RecordAll(const InstallWorker& worker) {
  for (const FileRecord& record : worker.files) {
    // False also for a file without slots; a slot not recorded is only not retried.
    if (record.state != FileState::kRemove) (void)RecordPluginError(record);
  }
}

void SaveHostTree(const COptionModule& module) {
  if (!AddSafeProcess(kSafeProcessOptions)) {
    // The host saves its tree all the same; the guard may only slow it down.
    base::EngineLog("warning, file guard did not take the setup as a safe process");
  }
  try {
    int saved = 0;
    platform::CallForeign([&] { saved = module.save_to_xml()(); });
    if (saved == 0) base::EngineLog("error, call SaveToXml .");
  } catch (...) {
    base::EngineLog("catch error, call SaveToXML catch some error ");
  }
}

}  // namespace

void RefreshOptionPlugin(InstallWorker* worker) {
  (void)RetryPluginErrors();  // false only without a host: the values wait for the next run
  COptionModule module;
  bool any_slot = false;
  for (const FileRecord& record : worker->files) {
    for (const config::OptionPluginSlot& slot : record.plugins) {
      Guid parent;
      Guid page;
      // The parent's parse result is ignored, so a bad parent still goes out as the default Guid,
      // while a bad page skips the slot.
      ClsidFromString(slot.parent, &parent);
      if (slot.plugin.empty() || !ClsidFromString(slot.plugin, &page)) continue;
      // The host is loaded lazily on the first usable slot, so a refresh without one never loads
      // it; since nothing has been sent before this point, a failed load means no call at all.
      if (!module.IsLoaded() && !module.Load(std::wstring())) {
        base::EngineLog("msg,record plugin error!");
        // Removals are left out of the record, since retries only insert.
        RecordAll(*worker);
        base::EngineLogAW(L"RefreshOptionPlugin load dll error, file=" + module.DefaultPath());
        return;
      }
      any_slot = true;
      // Each slot has its own catch, so a throwing host call ends only that slot.
      try {
        if (record.state == FileState::kRemove) {
          RemovePage(module, slot, page);
        } else {
          InsertPage(module, record, slot, parent, page);
        }
      } catch (...) {
        base::EngineLog("catch error, call RefreshOptionPlugin ");
      }
    }
  }
  // No save when every slot was skipped, nor when the host lacks the export.
  if (any_slot && module.save_to_xml() != nullptr) SaveHostTree(module);
  module.FreeLibrary();
}

bool RecordPluginError(const config::FileEntry& entry) {
  if (!HasUsedSlot(entry)) return false;
  platform::RegKey key;
  if (key.Create(platform::kHkeyLocalMachine, kPluginErrorKey,
                 platform::kKeyRead | platform::kKeyWrite) != 0) {
    return false;
  }
  // Slots past config::kOptionPluginSlots are never recorded.
  for (size_t j = 0; j < entry.plugins.size() && j < config::kOptionPluginSlots; ++j) {
    const config::OptionPluginSlot& slot = entry.plugins[j];
    if (slot.plugin.empty()) continue;
    // Value names are 1-based per slot, so "a.dll" slot index 0 becomes "a.dll_1", and recording
    // the same file again overwrites rather than adds.
    std::wstring name = base::FormatW(L"%ls_%d", entry.name.c_str(), static_cast<int>(j + 1));
    std::wstring data = base::FormatW(L"%ls,%ls,%ls,%ls", slot.parent.c_str(),
                                      slot.plugin.c_str(), entry.name.c_str(),
                                      entry.compose.c_str());
    (void)key.SetString(name, data);
  }
  return true;
}

bool RetryPluginErrors() {
  platform::RegKey key;
  if (key.Open(platform::kHkeyLocalMachine, kPluginErrorKey,
               platform::kKeyRead | platform::kKeyWrite) != 0) {
    return false;
  }
  const auto values = PendingValues(key);
  if (values.empty()) return false;
  COptionModule module;
  if (!module.Load(std::wstring())) return false;
  for (const auto& [name, data] : values) {
    if (RetryOne(module, data)) (void)key.DeleteValue(name);
  }
  if (module.save_to_xml() != nullptr) {
    try {
      // The save's answer is not checked, and it runs even when no value was accepted.
      platform::CallForeign([&] { module.save_to_xml()(); });
    } catch (...) {
      base::EngineLog("catch error, call SaveToXML catch some error ");
    }
  }
  module.FreeLibrary();
  return true;
}

}  // namespace engine
