// The store behind the stand-in hive library (product/quillbase builds it into
// Quillbase.dll; the simulated machine offers it as its fake of that library).
//
// Each root is one file: HKEY_CURRENT_USER in the user's hive folder
// ("CurrentUser.hive"), HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and HKEY_USERS
// in the all-users hive folder ("LocalMachine.hive", "ClassesRoot.hive",
// "Users.hive"). Every operation of a hive object takes the named mutex
// "QuillbaseHiveStore", reads the root's file and, when it changed something,
// writes the file anew (through a scratch file renamed over it) before letting
// go. So values read back as written and deletes take effect at once, in this
// and in every other process.
//
// File format, all integers 32-bit little-endian, texts UTF-8 with their byte
// length before them: "QBHV", version 1, the key count, then per key its path
// and its value count, then per value its name, type, data length and data.
#ifndef HIVE_HIVE_STORE_H_
#define HIVE_HIVE_STORE_H_

#include <cstdint>
#include <map>
#include <string>

#include "hive/hive_object.h"

namespace hive {

// The two folders of the store, each ending in "\".
struct HiveFolders {
  std::wstring user;
  std::wstring all_users;
};

// The keys and values of one root. Key paths are split at "\" with empty
// levels dropped; names of keys and values compare without case and keep the
// spelling they were first written with. The root itself always exists.
class HiveTree {
 public:
  // Replaces the content by a file's bytes; false (and empty) when they are not
  // a store file. Empty bytes are an empty store.
  bool Parse(const std::string& bytes);
  std::string Serialize() const;

  bool HasKey(const std::wstring& path) const;
  // Creates the key and every missing level above it; true when anything was added.
  bool CreateKey(const std::wstring& path);
  // Deletes the key and everything below it: 0, 2 when it does not exist, 5
  // for the root.
  uint32_t DeleteKey(const std::wstring& path);

  // 0, or 1018 (ERROR_KEY_DELETED) when the key does not exist.
  uint32_t SetValue(const std::wstring& path, const std::wstring& name, uint32_t type,
                    const std::string& data);
  // 0, 1018 for a missing key, 2 for a missing value.
  uint32_t QueryValue(const std::wstring& path, const std::wstring& name, uint32_t* type,
                      std::string* data) const;
  uint32_t DeleteValue(const std::wstring& path, const std::wstring& name);

 private:
  struct Value {
    std::wstring name;
    uint32_t type = 0;
    std::string data;
  };
  struct Key {
    std::wstring path;
    std::map<std::wstring, Value> values;  // by folded name
  };
  std::map<std::wstring, Key> keys_;  // by folded path; the root ("") is implied
};

// The hive folders below the two application-data folders (given without a
// trailing "\"): each one's "\MorVanta\Hive\".
HiveFolders HiveFoldersUnder(const std::wstring& user_app_data,
                             const std::wstring& all_users_app_data);

// A new hive object over the files of `folders`; freed by its Release.
IHive* NewFileHive(const HiveFolders& folders);

}  // namespace hive

#endif  // HIVE_HIVE_STORE_H_
