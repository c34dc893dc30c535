/*
 * Wraps one caller's hive object from the settings library. Every public operation first calls
 * Obtain, which loads the library into process-wide state on first need and asks its export for a
 * hive object that is kept until the HiveAccess is destroyed. A failed load is remembered, so
 * later calls return kErrorModNotFound at once until RetrySettingsLibrary clears it. Key and value
 * calls then forward to the held object, and the two query calls also check the returned type and
 * size before handing data back.
 */
#include "hive/hive_access.h"

#include <vector>

#include "base/engine_log.h"
#include "platform/errors.h"
#include "platform/library.h"

namespace hive {

namespace {

// Strings are read into this many characters first, then into what the value needs.
constexpr uint32_t kFirstStringChars = 260;

// Loaded once per process and kept loaded: hive objects of the library may be
// held by callers until the process ends. A failed load is remembered: every
// file-map access would otherwise search the whole library path again, which
// costs a search per installed file on a machine without the library.
struct HiveLibraryState {
  platform::Library library;
  bool missing = false;
};

HiveLibraryState& HiveLibrary() {
  // Allocated on the heap and never deleted, so the state outlives static destruction and the
  // library stays loaded while callers still hold hive objects.
  static HiveLibraryState* state = new HiveLibraryState();
  return *state;
}

}  // namespace

bool SettingsLibraryKnownMissing() { return HiveLibrary().missing; }

void RetrySettingsLibrary() { HiveLibrary().missing = false; }

void ResetSettingsLibraryForTesting() {
  HiveLibraryState& state = HiveLibrary();
  state.library.Free();
  state.missing = false;
}

HiveAccess::~HiveAccess() {
  // Obtain never succeeded, so there is no key to close and no object to release.
  if (hive_ == nullptr) return;
  hive_->CloseKey();
  hive_->Release();
}

uint32_t HiveAccess::Obtain() {
  // A held object is reused, so the library and its export are consulted only until the first
  // success.
  if (hive_ != nullptr) return platform::kErrorSuccess;
  HiveLibraryState& state = HiveLibrary();
  if (!state.library.IsLoaded()) {
    // Returns without a new search of the library path, because a failed load was recorded.
    if (state.missing) return kErrorModNotFound;
    const uint32_t error = state.library.Load(kHiveLibraryName);
    if (error != platform::kErrorSuccess) {
      state.missing = true;
      base::EngineLogAW(
          L"warning ,settings library cannot be loaded, the settings hive is not used until it "
          L"is put in place. library=" + std::wstring(kHiveLibraryName),
          error);
      return kErrorModNotFound;
    }
  }
  auto get_hive_ptr = state.library.GetFunction<GetHivePtrFunction>(kGetHivePtrExport);
  // A missing export leaves `missing` false, so the next operation tries again.
  if (get_hive_ptr == nullptr) return kErrorModNotFound;
  hive_ = get_hive_ptr();
  return hive_ != nullptr ? platform::kErrorSuccess : kErrorModNotFound;
}

uint32_t HiveAccess::CreateKey(platform::RootKey root, const std::wstring& path) {
  if (path.empty()) return platform::kErrorInvalidParameter;
  if (uint32_t error = Obtain()) return error;
  return hive_->CreateKey(root, path.c_str());
}

uint32_t HiveAccess::OpenKey(platform::RootKey root, const std::wstring& path, uint32_t access) {
  if (path.empty()) return platform::kErrorInvalidParameter;
  if (uint32_t error = Obtain()) return error;
  return hive_->OpenKey(root, path.c_str(), access);
}

uint32_t HiveAccess::CloseKey() {
  if (uint32_t error = Obtain()) return error;
  return hive_->CloseKey();
}

uint32_t HiveAccess::SetDword(const std::wstring& name, uint32_t value) {
  if (uint32_t error = Obtain()) return error;
  return hive_->SetValue(name.c_str(), kHiveDword, &value, sizeof(value));
}

uint32_t HiveAccess::SetString(const std::wstring& name, const std::wstring& value) {
  if (uint32_t error = Obtain()) return error;
  // The byte count includes the terminating zero: "abc" gives (3 + 1) * sizeof(wchar_t).
  return hive_->SetValue(name.c_str(), kHiveString, value.c_str(),
                         static_cast<uint32_t>((value.size() + 1) * sizeof(wchar_t)));
}

uint32_t HiveAccess::QueryDword(const std::wstring& name, uint32_t* value) {
  if (uint32_t error = Obtain()) return error;
  uint32_t type = 0;
  uint32_t data = 0;
  uint32_t size = sizeof(data);
  uint32_t error = hive_->QueryValue(name.c_str(), &type, &data, &size);
  // A DWORD fills exactly 4 bytes, so a value larger than the buffer cannot be one.
  if (error == platform::kErrorMoreData) return kErrorInvalidData;
  if (error != platform::kErrorSuccess) return error;
  if (type != kHiveDword || size != sizeof(data)) return kErrorInvalidData;
  *value = data;
  return platform::kErrorSuccess;
}

uint32_t HiveAccess::QueryString(const std::wstring& name, std::wstring* value) {
  value->clear();
  if (uint32_t error = Obtain()) return error;
  uint32_t type = 0;
  std::vector<wchar_t> buffer(kFirstStringChars);
  uint32_t size = static_cast<uint32_t>(buffer.size() * sizeof(wchar_t));
  uint32_t error = hive_->QueryValue(name.c_str(), &type, buffer.data(), &size);
  if (error == platform::kErrorMoreData) {
    // Room for what the value needs, rounded up to whole characters.
    buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<uint32_t>(buffer.size() * sizeof(wchar_t));
    error = hive_->QueryValue(name.c_str(), &type, buffer.data(), &size);
  }
  if (error != platform::kErrorSuccess) return error;
  if (type != kHiveString && type != kHiveExpandString) return kErrorInvalidData;
  // A whole number of characters, within the buffer, ending in a zero.
  if (size % sizeof(wchar_t) != 0 || size == 0 || size > buffer.size() * sizeof(wchar_t)) {
    return kErrorInvalidData;
  }
  size_t chars = size / sizeof(wchar_t);
  // Requiring the last stored character to be zero keeps the assign from reading past the value.
  if (buffer[chars - 1] != L'\0') return kErrorInvalidData;
  value->assign(buffer.data());
  return platform::kErrorSuccess;
}

uint32_t HiveAccess::DeleteValue(const std::wstring& name) {
  if (uint32_t error = Obtain()) return error;
  return hive_->DeleteValue(name.c_str());
}

uint32_t HiveAccess::DeleteKey() {
  if (uint32_t error = Obtain()) return error;
  return hive_->DeleteKey();
}

uint32_t HiveAccess::OptionHostEntry(uintptr_t first, uintptr_t second, uintptr_t third) {
  if (uint32_t error = Obtain()) return error;
  // The library name is fixed here, and callers give only the three arguments.
  return hive_->OptionHostEntry(L"Prefset.dll", first, second, third);
}

}  // namespace hive
