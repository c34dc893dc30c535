// The setup's only way into the product's settings hive: one caller's hive
// object (its "slot"), obtained from Quillbase.dll on first use and released
// when the HiveAccess is destroyed.
//
// Quillbase.dll is loaded once per process (LoadLibraryW) and kept loaded;
// GetHivePtr is looked up each time a hive object is needed. Every operation
// returns a Windows error code, 0 = success, and 126 (ERROR_MOD_NOT_FOUND)
// when the library cannot be loaded, has no GetHivePtr, or GetHivePtr gives no
// object. A library that cannot be loaded is looked for once per process (one
// engine-log line says so) until RetrySettingsLibrary; a missing export or
// object is tried again by the next operation. Callers treat any non-zero
// result as "absent": a missing key or value reads as 0 or empty.
#ifndef HIVE_HIVE_ACCESS_H_
#define HIVE_HIVE_ACCESS_H_

#include <cstdint>
#include <string>

#include "hive/hive_object.h"
#include "platform/registry.h"

namespace hive {

// Whether a load of the library failed in this process (and is not retried).
bool SettingsLibraryKnownMissing();
// The library was put in place (copied to the system folder, installed): the
// next operation looks for it again.
void RetrySettingsLibrary();
// Frees the library and forgets a failed load (tests).
void ResetSettingsLibraryForTesting();

class HiveAccess {
 public:
  HiveAccess() = default;
  // Closes the current key and releases the hive object, if one was obtained.
  ~HiveAccess();
  HiveAccess(const HiveAccess&) = delete;
  HiveAccess& operator=(const HiveAccess&) = delete;

  // Creates (or opens) `path` under `root` as the current key. 87
  // (ERROR_INVALID_PARAMETER) for an empty path.
  [[nodiscard]] uint32_t CreateKey(platform::RootKey root, const std::wstring& path);
  // Opens the existing `path` under `root` as the current key. 87 for an
  // empty path; 2 when the key does not exist.
  [[nodiscard]] uint32_t OpenKey(platform::RootKey root, const std::wstring& path, uint32_t access);
  // Closes the current key.
  uint32_t CloseKey();

  // Sets a DWORD (type 4, 4 bytes) of the current key.
  [[nodiscard]] uint32_t SetDword(const std::wstring& name, uint32_t value);
  // Sets a string (type 1) of the current key, with its terminating zero.
  [[nodiscard]] uint32_t SetString(const std::wstring& name, const std::wstring& value);

  // Reads a DWORD of the current key; 13 (ERROR_INVALID_DATA) when the value
  // is not a 4-byte DWORD. `*value` is set only on success.
  [[nodiscard]] uint32_t QueryDword(const std::wstring& name, uint32_t* value);
  // The DWORD value "Language" of the current key.
  [[nodiscard]] uint32_t QueryLanguage(uint32_t* language) {
    return QueryDword(L"Language", language);
  }
  // Reads a string of the current key. 13 unless the type is 1 or 2, the size
  // is a whole number of characters and the text is zero-terminated.
  // `*value` is emptied first and set only on success.
  [[nodiscard]] uint32_t QueryString(const std::wstring& name, std::wstring* value);

  // Deletes a value of the current key; 2 when it does not exist.
  [[nodiscard]] uint32_t DeleteValue(const std::wstring& name);
  // Deletes the current key with everything below it.
  [[nodiscard]] uint32_t DeleteKey();

  // The option host's entry of the hive with "Prefset.dll" and three arguments.
  [[nodiscard]] uint32_t OptionHostEntry(uintptr_t first, uintptr_t second, uintptr_t third);

 private:
  // Obtains the hive object when none is held: 0 or 126.
  uint32_t Obtain();

  IHive* hive_ = nullptr;
};

}  // namespace hive

#endif  // HIVE_HIVE_ACCESS_H_
