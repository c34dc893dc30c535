#include "platform/registry.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <utility>

#include "platform/errors.h"

namespace platform {

namespace {

// The predefined keys are small integers with the top bit set; this build is 32-bit only, so
// no sign extension is needed.
HKEY ToRootKey(RootKey root) { return reinterpret_cast<HKEY>(static_cast<uintptr_t>(root)); }

HKEY ToKey(intptr_t value) { return reinterpret_cast<HKEY>(value); }

// RegQueryValueExW reports ERROR_MORE_DATA when a value grows between asking its size and
// reading it; a few rereads settle that.
constexpr int kQueryAttempts = 4;

// Reads a value's type and bytes, sized by a first query.
LSTATUS QueryValue(HKEY key, const std::wstring& name, DWORD* type, std::vector<uint8_t>* data) {
  data->clear();
  LSTATUS status = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < kQueryAttempts && status == ERROR_MORE_DATA; ++attempt) {
    DWORD size = 0;
    status = RegQueryValueExW(key, name.c_str(), nullptr, type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    data->resize(size);
    status = RegQueryValueExW(key, name.c_str(), nullptr, type, data->data(), &size);
    if (status == ERROR_SUCCESS) data->resize(size);
  }
  if (status != ERROR_SUCCESS) data->clear();
  return status;
}

}  // namespace

RegKey::~RegKey() { Close(); }

RegKey::RegKey(RegKey&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

uint32_t RegKey::Open(RootKey root, const std::wstring& subkey, uint32_t access) {
  Close();
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(ToRootKey(root), subkey.c_str(), 0, access, &key);
  if (status != ERROR_SUCCESS) return status;
  handle_ = reinterpret_cast<intptr_t>(key);
  return kErrorSuccess;
}

uint32_t RegKey::Create(RootKey root, const std::wstring& subkey, uint32_t access) {
  Close();
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(ToRootKey(root), subkey.c_str(), 0, nullptr,
                                   REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  handle_ = reinterpret_cast<intptr_t>(key);
  return kErrorSuccess;
}

void RegKey::Close() {
  if (!IsOpen()) return;
  RegCloseKey(ToKey(handle_));
  handle_ = 0;
}

uint32_t RegKey::QueryString(const std::wstring& name, std::wstring* value) const {
  value->clear();
  if (!IsOpen()) return kErrorInvalidHandle;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
  if (LSTATUS status = QueryValue(ToKey(handle_), name, &type, &data)) return status;
  // The type mismatch RegGetValueW reports for a value that is not text.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_UNSUPPORTED_TYPE;
  // Values written without their terminating zero, or with an odd byte count, exist;
  // take the whole characters and drop the zeros at the end.
  value->assign(data.size() / sizeof(wchar_t), L'\0');
  if (!value->empty()) memcpy(&(*value)[0], data.data(), value->size() * sizeof(wchar_t));
  while (!value->empty() && value->back() == L'\0') value->pop_back();
  return kErrorSuccess;
}

uint32_t RegKey::QueryDword(const std::wstring& name, uint32_t* value) const {
  if (!IsOpen()) return kErrorInvalidHandle;
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD size = sizeof(data);
  LSTATUS status = RegQueryValueExW(ToKey(handle_), name.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(&data), &size);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_DWORD || size != sizeof(data)) return ERROR_UNSUPPORTED_TYPE;
  *value = data;
  return kErrorSuccess;
}

uint32_t RegKey::QueryRaw(const std::wstring& name, uint32_t* type,
                          std::vector<uint8_t>* data) const {
  data->clear();
  if (!IsOpen()) return kErrorInvalidHandle;
  DWORD value_type = REG_NONE;
  if (LSTATUS status = QueryValue(ToKey(handle_), name, &value_type, data)) return status;
  *type = value_type;
  return kErrorSuccess;
}

uint32_t RegKey::SetString(const std::wstring& name, const std::wstring& value, uint32_t type) {
  if (!IsOpen()) return kErrorInvalidHandle;
  // The terminating zero is part of a string value's data.
  DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(ToKey(handle_), name.c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(value.c_str()), size);
}

uint32_t RegKey::SetDword(const std::wstring& name, uint32_t value) {
  if (!IsOpen()) return kErrorInvalidHandle;
  DWORD data = value;
  return RegSetValueExW(ToKey(handle_), name.c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&data), sizeof(data));
}

uint32_t RegKey::SetRaw(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) {
  if (!IsOpen()) return kErrorInvalidHandle;
  return RegSetValueExW(ToKey(handle_), name.c_str(), 0, type, data.data(),
                        static_cast<DWORD>(data.size()));
}

uint32_t RegKey::DeleteValue(const std::wstring& name) {
  if (!IsOpen()) return kErrorInvalidHandle;
  return RegDeleteValueW(ToKey(handle_), name.c_str());
}

uint32_t RegKey::ValueNames(std::vector<std::wstring>* names) const {
  names->clear();
  if (!IsOpen()) return kErrorInvalidHandle;
  // The longest value name Windows allows, with its zero.
  std::wstring buffer(16384, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(buffer.size());
    LSTATUS status = RegEnumValueW(ToKey(handle_), index, &buffer[0], &length, nullptr, nullptr,
                                   nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return kErrorSuccess;
    if (status != ERROR_SUCCESS) return status;
    names->emplace_back(buffer.data(), length);
  }
}

uint32_t RegKey::SubkeyNames(std::vector<std::wstring>* names) const {
  names->clear();
  if (!IsOpen()) return kErrorInvalidHandle;
  // The longest key name Windows allows, with its zero.
  std::wstring buffer(256, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(buffer.size());
    LSTATUS status = RegEnumKeyExW(ToKey(handle_), index, &buffer[0], &length, nullptr, nullptr,
                                   nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return kErrorSuccess;
    if (status != ERROR_SUCCESS) return status;
    names->emplace_back(buffer.data(), length);
  }
}

uint32_t DeleteKeyTree(RootKey root, const std::wstring& subkey) {
  return SHDeleteKeyW(ToRootKey(root), subkey.c_str());
}

}  // namespace platform
