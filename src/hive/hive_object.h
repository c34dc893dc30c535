// The object that the product's settings hive library (Quillbase.dll) hands
// out through its export GetHivePtr, and the library's folder exports. This is
// the binary interface between the setup and that library: the slots of the
// table of operations are in this order, each returns a Windows error code
// (0 = success), and every call uses the __stdcall convention on Windows.
//
// A hive object addresses one key at a time: create key or open key makes a
// key the object's current key, and the value and delete operations act on it.
#ifndef HIVE_HIVE_OBJECT_H_
#define HIVE_HIVE_OBJECT_H_

#include <cstdint>

#if defined(_WIN32)
#define HIVE_CALL __stdcall
#else
#define HIVE_CALL
#endif

namespace hive {

// Value types.
inline constexpr uint32_t kHiveString = 1;        // REG_SZ
inline constexpr uint32_t kHiveExpandString = 2;  // REG_EXPAND_SZ
inline constexpr uint32_t kHiveDword = 4;         // REG_DWORD

// Windows error codes the hive speaks beyond platform/errors.h.
inline constexpr uint32_t kErrorInvalidData = 13;
inline constexpr uint32_t kErrorCallNotImplemented = 120;
inline constexpr uint32_t kErrorModNotFound = 126;
inline constexpr uint32_t kErrorBadDatabase = 1009;  // ERROR_BADDB: the store is unreadable
inline constexpr uint32_t kErrorKeyDeleted = 1018;
inline constexpr uint32_t kErrorTimeout = 1460;

class IHive {
 public:
  // Slot 0: frees the object (its current key is closed with it).
  virtual uint32_t HIVE_CALL Release() = 0;
  // Slot 1: not used by the setup.
  virtual uint32_t HIVE_CALL Reserved1() = 0;
  // Slot 2: sets a value of the current key: `size` bytes of `data` with the
  // given type (a string counts its terminating zero).
  virtual uint32_t HIVE_CALL SetValue(const wchar_t* name, uint32_t type, const void* data,
                                      uint32_t size) = 0;
  // Slot 3: reads a value of the current key. `*size` holds the buffer's size
  // in bytes and receives the value's size; with a null `data`, or with 234
  // (ERROR_MORE_DATA) when the buffer is too small, only the size is given.
  // 2 when the value does not exist.
  virtual uint32_t HIVE_CALL QueryValue(const wchar_t* name, uint32_t* type, void* data,
                                        uint32_t* size) = 0;
  // Slot 4: creates the key `path` under the root (an HKEY value) with every
  // missing level, or opens it when it exists, as the current key.
  virtual uint32_t HIVE_CALL CreateKey(uintptr_t root, const wchar_t* path) = 0;
  // Slot 5: opens an existing key as the current key; 2 when it does not exist.
  virtual uint32_t HIVE_CALL OpenKey(uintptr_t root, const wchar_t* path, uint32_t access) = 0;
  // Slot 6: closes the current key.
  virtual uint32_t HIVE_CALL CloseKey() = 0;
  // Slots 7 to 10: not used by the setup.
  virtual uint32_t HIVE_CALL Reserved7() = 0;
  virtual uint32_t HIVE_CALL Reserved8() = 0;
  virtual uint32_t HIVE_CALL Reserved9() = 0;
  virtual uint32_t HIVE_CALL Reserved10() = 0;
  // Slot 11: deletes a value of the current key; 2 when it does not exist.
  virtual uint32_t HIVE_CALL DeleteValue(const wchar_t* name) = 0;
  // Slot 12: deletes the current key with everything below it and closes it.
  virtual uint32_t HIVE_CALL DeleteKey() = 0;
  // Slot 13: the option host's entry: the host library's name ("Prefset.dll")
  // and three arguments of the host.
  virtual uint32_t HIVE_CALL OptionHostEntry(const wchar_t* library, uintptr_t first,
                                             uintptr_t second, uintptr_t third) = 0;

 protected:
  // Freed only through Release.
  ~IHive() = default;
};

// GetHivePtr: a new hive object, or null.
using GetHivePtrFunction = IHive*(HIVE_CALL*)();
// GetUserHiveFolder, GetAllUserHiveFolder, GetUserAppData, GetAllUserAppData:
// fill a buffer of kHiveFolderBufferChars characters; non-zero on success.
using HiveFolderFunction = int(HIVE_CALL*)(wchar_t* buffer);
inline constexpr uint32_t kHiveFolderBufferChars = 260;

inline constexpr wchar_t kHiveLibraryName[] = L"Quillbase.dll";
inline constexpr char kGetHivePtrExport[] = "GetHivePtr";

}  // namespace hive

#endif  // HIVE_HIVE_OBJECT_H_
