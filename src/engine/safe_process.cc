/*
 * Registers the current process with the file guard as a safe process, trying two routes in turn.
 * Inside CallForeign, AddSafeProcess first runs AddThroughLibrary, which loads the guard's library
 * through CCreateInst and calls the extended interface. Only when that gives false does it run
 * AddThroughService, which asks the running service for the extended interface and falls back to
 * the older one. A success is stored in g_accepted, so later calls return at once; a refusal
 * stores false, so the next call tries both routes again.
 */
#include "engine/safe_process.h"

#include "base/engine_log.h"
#include "base/format.h"
#include "engine/paths.h"
#include "platform/com_objects.h"
#include "platform/foreign_call.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/system.h"

namespace engine {
namespace {

using platform::ComUnknown;
using platform::Guid;

// The file guard's class, its service's class and their two interfaces.
constexpr Guid kFileGuardClass = {0x37670986, 0x4CCE, 0x4E12,
                                  {0x92, 0x6C, 0x80, 0x20, 0x17, 0x32, 0xDF, 0xA0}};
constexpr Guid kFileGuardServiceClass = {0x7EC87D61, 0xE3C0, 0x11DA,
                                         {0xAE, 0x4A, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};
constexpr Guid kIidFileGuardExtended = {0x7EC87D7F, 0xE3C0, 0x11DA,
                                        {0xAE, 0x4A, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};
constexpr Guid kIidFileGuard = {0x7EC87D7E, 0xE3C0, 0x11DA,
                                {0xAE, 0x4A, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};

// Only AddSafeProcess sets this to true. Once it is true, every later call returns true without
// contacting the guard, until ResetSafeProcessForTesting clears it.
bool g_accepted = false;

// Owns the guard's library for as long as the object made from it lives.
class CCreateInst {
 public:
  explicit CCreateInst(const std::wstring& path) {
    (void)library_.Load(path, platform::kLoadWithAlteredSearchPath);
  }
  int32_t CreateInstance(const Guid& clsid, const Guid& iid, void** out) {
    return platform::CreateFromLibrary(library_, clsid, iid, out);
  }

 private:
  // The library is held as a member, so it stays loaded while the CCreateInst lives. In
  // AddThroughLibrary the guard object is released before `creator` goes out of scope.
  platform::Library library_;
};

void LogCodes(const char* message, int32_t result, uint32_t process_id) {
  base::EngineLog(message, static_cast<uint32_t>(result), static_cast<int>(process_id));
}

// The guard object made straight from its library; true when it accepted.
bool AddThroughLibrary(int kind, uint32_t process_id) {
  // Without the file-guard compose there is no folder to take the library
  // from; a bare name would load whatever the search path offers.
  const std::wstring folder = GetComposeInstallDir(L"ZRFileMon");
  if (folder.empty()) {
    base::EngineLog("error, dll create file proteced instance failed ! ",
                    static_cast<uint32_t>(platform::kComNoInterface));
    return false;
  }
  CCreateInst creator(FileGuardLibrary(folder));
  void* object = nullptr;
  int32_t result = creator.CreateInstance(kFileGuardClass, kIidFileGuardExtended, &object);
  if (result < 0 || object == nullptr) {
    base::EngineLog("error, dll create file proteced instance failed ! ",
                    static_cast<uint32_t>(result));
    return false;
  }
  // The object was requested as kIidFileGuardExtended, so it is used with the FileGuardExtended
  // layout.
  auto* guard = static_cast<FileGuardExtended*>(object);
  result = guard->AddKnownSafeProcess(kind, process_id);
  LogCodes("msg, dll call apicode is hr, modecode is ProcessID", result, process_id);
  guard->Release();
  // Only a result of exactly 0 counts as acceptance. Any other code, even a non-negative one,
  // leads AddSafeProcess on to the service route.
  return result == 0;
}

// The running file-guard service, with its older interface as the last try.
bool AddThroughService(int kind, uint32_t process_id) {
  base::EngineLog("msg, start create protected file instance...");
  ComUnknown* service = nullptr;
  int32_t result = platform::CreateLocalServerObject(kFileGuardServiceClass, &service);
  if (result < 0) {
    base::EngineLog("error, end protected file instance, failed! ", static_cast<uint32_t>(result));
    return false;
  }
  void* object = nullptr;
  result = service->QueryInterface(kIidFileGuardExtended, &object);
  if (result >= 0 && object != nullptr) {
    base::EngineLog("msg, end protected file extend instance, successful! ");
    auto* guard = static_cast<FileGuardExtended*>(object);
    result = guard->AddKnownSafeProcess(kind, process_id);
    LogCodes("msg,  AddKnownSafeProcess apicode is hr, modecode is ProcessID", result, process_id);
    guard->Release();
  } else {
    base::EngineLog("error, end protected file instance, failed! ", static_cast<uint32_t>(result));
    // The pointer is cleared so that a value left by the failed query cannot be taken for the
    // result of the second query.
    object = nullptr;
    result = service->QueryInterface(kIidFileGuard, &object);
    if (result >= 0 && object != nullptr) {
      base::EngineLog("msg, end protected file instance, successful! ");
      auto* guard = static_cast<FileGuard*>(object);
      result = guard->AddSafeProcess(process_id);
      LogCodes("msg,  AddSafeProcess apicode is hr, modecode is ProcessID", result, process_id);
      guard->Release();
    } else if (result >= 0) {
      result = platform::kComNoInterface;
    }
  }
  service->Release();
  return result == 0;
}

}  // namespace

std::wstring FileGuardLibrary(const std::wstring& folder) {
  // The count runs downward, so when both Vaultix_2.dll and Vaultix_5.dll exist, Vaultix_5.dll is
  // returned. `folder` is joined with no separator, so it must end in a backslash.
  for (int n = 9; n >= 1; --n) {
    std::wstring path = base::FormatW(L"%lsVaultix_%d.dll", folder.c_str(), n);
    if (platform::PathExists(path)) return path;
  }
  return base::FormatW(L"%lsVaultix.dll", folder.c_str());
}

bool AddSafeProcess(int kind) {
  if (g_accepted) return true;
  const uint32_t process_id = platform::CurrentProcessId();
  try {
    bool accepted = false;
    platform::CallForeign([&] {
      // Because || short-circuits, the service is contacted only when the library route returns
      // false.
      accepted = AddThroughLibrary(kind, process_id) || AddThroughService(kind, process_id);
    });
    g_accepted = accepted;
  } catch (...) {
    g_accepted = false;  // a throwing guard counts as a refusal
  }
  return g_accepted;
}

void ResetSafeProcessForTesting() { g_accepted = false; }

}  // namespace engine
