/*
 * Keeps each registry root of the hive interface in its own file and serves IHive calls from it.
 * FileHive holds the current key as a root and a path. Every value or key call runs through
 * WithTree, which takes the cross-process mutex, reads and parses the root's whole file into a
 * HiveTree, runs the operation, and writes the file back through Save only when the operation
 * reports a change. HiveTree keeps keys in a map by lowercased path and values by lowercased name,
 * and Parse and Serialize convert it to and from the file's bytes. CreateKey or OpenKey must
 * succeed before the value calls and DeleteKey, which otherwise return the invalid-handle error.
 */
#include "hive/hive_store.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/sync.h"

namespace hive {

namespace {

constexpr char kMagic[4] = {'Q', 'B', 'H', 'V'};
constexpr uint32_t kFormatVersion = 1;
constexpr wchar_t kStoreMutex[] = L"QuillbaseHiveStore";
// Every operation is a file read and maybe a write; another process holds the
// store no longer than that.
constexpr uint32_t kLockTimeoutMs = 10000;

// The levels of a key path, "\" separated, without empty ones.
std::vector<std::wstring> Levels(const std::wstring& path) {
  // Example: "\Software\\A\" yields {"Software", "A"}, so doubled, leading and trailing separators
  // never produce empty levels.
  std::vector<std::wstring> levels;
  for (const std::wstring& level : base::Split(path, L'\\')) {
    if (!level.empty()) levels.push_back(level);
  }
  return levels;
}

// Rebuilds a path from the first `count` levels with single separators: levels {"a","b","c"} with
// count 2 give "a\b", which CreateKey uses to reach each parent in turn.
std::wstring Join(const std::vector<std::wstring>& levels, size_t count) {
  std::wstring path;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) path += L'\\';
    path += levels[i];
  }
  return path;
}

// The map key for a path is its levels rejoined and lowercased, so "Software\X\" and "software\\x"
// both fold to "software\x", and an empty or all-separator path folds to "", the root.
std::wstring Folded(const std::wstring& path) {
  std::vector<std::wstring> levels = Levels(path);
  return base::ToLower(Join(levels, levels.size()));
}

// Always four bytes, least significant first, matching what Reader::U32 expects.
void PutU32(uint32_t value, std::string* out) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length written is the UTF-8 byte count, not the number of wide characters.
void PutText(const std::wstring& text, std::string* out) {
  std::string utf8 = base::WideToUtf8(text);
  PutU32(static_cast<uint32_t>(utf8.size()), out);
  out->append(utf8);
}

// Reads the store format from a byte span; every length is checked against
// what is left before it is used.
class Reader {
 public:
  // Holds a reference, not a copy, so the string passed in must outlive the reader.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool U32(uint32_t* value) {
    // at_ never passes the size, so the subtraction cannot wrap; a short tail makes this read and
    // every later one fail.
    if (bytes_.size() - at_ < 4) return false;
    *value = 0;
    for (int i = 0; i < 4; ++i) {
      *value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    }
    at_ += 4;
    return true;
  }
  bool Bytes(std::string* data) {
    uint32_t size = 0;
    // A length larger than what remains fails here before anything is allocated, so a corrupt
    // length cannot request a huge buffer.
    if (!U32(&size) || bytes_.size() - at_ < size) return false;
    data->assign(bytes_, at_, size);
    at_ += size;
    return true;
  }
  bool Text(std::wstring* text) {
    std::string utf8;
    if (!Bytes(&utf8)) return false;
    *text = base::Utf8ToWide(utf8);
    return true;
  }
  bool Magic() {
    // Moves the cursor past the four marker bytes; any read made before Magic would start at
    // offset zero.
    if (bytes_.size() < sizeof(kMagic) || std::memcmp(bytes_.data(), kMagic, sizeof(kMagic)) != 0) {
      return false;
    }
    at_ = sizeof(kMagic);
    return true;
  }
  // Parse requires this, so bytes left after the last key make the whole file count as bad.
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

// Creates every missing level of a folder that ends in "\", below its drive root.
void MakeFolders(const std::wstring& folder) {
  // Starting the search at index 3 skips the drive root's separator: for "C:\A\B\" it checks
  // "C:\A" and then "C:\A\B". Failures are ignored because the write that follows reports them.
  for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos;
       at = folder.find(L'\\', at + 1)) {
    std::wstring level = folder.substr(0, at);
    if (!platform::IsFolder(level)) (void)platform::MakeFolder(level);
  }
}

class FileHive final : public IHive {
 public:
  // Each folder must end in a separator, because FileOf appends file names directly.
  explicit FileHive(HiveFolders folders) : folders_(std::move(folders)) {}

  // The object no longer exists after this call, so the caller must not use the pointer again.
  uint32_t HIVE_CALL Release() override {
    delete this;
    return platform::kErrorSuccess;
  }
  // Unused slots answer 120, so a call through them fails rather than doing nothing.
  uint32_t HIVE_CALL Reserved1() override { return kErrorCallNotImplemented; }

  uint32_t HIVE_CALL SetValue(const wchar_t* name, uint32_t type, const void* data,
                              uint32_t size) override {
    // Value calls need a key from CreateKey or OpenKey; after CloseKey, DeleteKey or a failed open
    // they return this.
    if (!has_key_) return platform::kErrorInvalidHandle;
    // A null data pointer is allowed only with size 0, which stores an empty value.
    if (data == nullptr && size != 0) return platform::kErrorInvalidParameter;
    std::string bytes(static_cast<const char*>(data), data == nullptr ? 0 : size);
    // The file is written back only when the tree accepted the value, so setting a value on a key
    // that another process deleted (1018) leaves the file untouched.
    return WithTree(root_, [&](HiveTree* tree, bool* changed) {
      uint32_t error = tree->SetValue(path_, Text(name), type, bytes);
      *changed = error == platform::kErrorSuccess;
      return error;
    });
  }

  uint32_t HIVE_CALL QueryValue(const wchar_t* name, uint32_t* type, void* data,
                                uint32_t* size) override {
    if (!has_key_) return platform::kErrorInvalidHandle;
    // `*size` carries the buffer's capacity in, so it must be given even when only the size is
    // wanted.
    if (size == nullptr) return platform::kErrorInvalidParameter;
    return WithTree(root_, [&](HiveTree* tree, bool*) {
      uint32_t value_type = 0;
      std::string bytes;
      uint32_t error = tree->QueryValue(path_, Text(name), &value_type, &bytes);
      if (error != platform::kErrorSuccess) return error;
      if (type != nullptr) *type = value_type;
      // The capacity is read before *size is overwritten. For a 10-byte value and an 8-byte
      // buffer, *size becomes 10 and 234 is returned with nothing copied.
      uint32_t room = *size;
      *size = static_cast<uint32_t>(bytes.size());
      // A null buffer is a size query: it succeeds with *size set, whatever the capacity.
      if (data == nullptr) return platform::kErrorSuccess;
      if (room < bytes.size()) return platform::kErrorMoreData;
      if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
      return platform::kErrorSuccess;
    });
  }

  uint32_t HIVE_CALL CreateKey(uintptr_t root, const wchar_t* path) override {
    // Cleared first, so a failed call leaves no current key rather than the previous one.
    has_key_ = false;
    std::wstring key = Text(path);
    uint32_t error = WithTree(root, [&](HiveTree* tree, bool* changed) {
      *changed = tree->CreateKey(key);
      return platform::kErrorSuccess;
    });
    if (error == platform::kErrorSuccess) Hold(root, key);
    return error;
  }

  uint32_t HIVE_CALL OpenKey(uintptr_t root, const wchar_t* path, uint32_t access) override {
    // `access` plays no part; only existence is checked. An empty path is the root, which always
    // exists.
    has_key_ = false;
    std::wstring key = Text(path);
    uint32_t error = WithTree(root, [&](HiveTree* tree, bool*) {
      return tree->HasKey(key) ? platform::kErrorSuccess : platform::kErrorFileNotFound;
    });
    if (error == platform::kErrorSuccess) Hold(root, key);
    return error;
  }

  uint32_t HIVE_CALL CloseKey() override {
    // Only the object's own state changes; nothing is written.
    has_key_ = false;
    path_.clear();
    return platform::kErrorSuccess;
  }

  uint32_t HIVE_CALL Reserved7() override { return kErrorCallNotImplemented; }
  uint32_t HIVE_CALL Reserved8() override { return kErrorCallNotImplemented; }
  uint32_t HIVE_CALL Reserved9() override { return kErrorCallNotImplemented; }
  uint32_t HIVE_CALL Reserved10() override { return kErrorCallNotImplemented; }

  uint32_t HIVE_CALL DeleteValue(const wchar_t* name) override {
    if (!has_key_) return platform::kErrorInvalidHandle;
    return WithTree(root_, [&](HiveTree* tree, bool* changed) {
      uint32_t error = tree->DeleteValue(path_, Text(name));
      *changed = error == platform::kErrorSuccess;
      return error;
    });
  }

  uint32_t HIVE_CALL DeleteKey() override {
    if (!has_key_) return platform::kErrorInvalidHandle;
    // The root cannot be deleted and gives 5; a key that another process removed meanwhile gives
    // 2.
    uint32_t error = WithTree(root_, [&](HiveTree* tree, bool* changed) {
      uint32_t result = tree->DeleteKey(path_);
      *changed = result == platform::kErrorSuccess;
      return result;
    });
    // After success the key is gone, so the object holds no current key.
    if (error == platform::kErrorSuccess) CloseKey();
    return error;
  }

  // The stand-in keeps no option host; the setup only passes the call on.
  uint32_t HIVE_CALL OptionHostEntry(const wchar_t*, uintptr_t, uintptr_t, uintptr_t) override {
    return kErrorCallNotImplemented;
  }

 private:
  ~FileHive() = default;

  // A null name or path behaves exactly like an empty one.
  static std::wstring Text(const wchar_t* text) { return text == nullptr ? L"" : text; }

  // Called only after the tree operation succeeded. path_ keeps the caller's spelling and is
  // folded again on each use.
  void Hold(uintptr_t root, const std::wstring& path) {
    has_key_ = true;
    root_ = root;
    path_ = path;
  }

  // The file of a root; empty for a value that is no root.
  std::wstring FileOf(uintptr_t root) const {
    // The file name is rebuilt on every call. HKEY_CURRENT_USER goes to the user folder and the
    // three other roots go to the all-users folder.
    switch (root) {
      case platform::kHkeyCurrentUser:
        return folders_.user + L"CurrentUser.hive";
      case platform::kHkeyLocalMachine:
        return folders_.all_users + L"LocalMachine.hive";
      case platform::kHkeyClassesRoot:
        return folders_.all_users + L"ClassesRoot.hive";
      case platform::kHkeyUsers:
        return folders_.all_users + L"Users.hive";
      default:
        // An empty name makes WithTree return the invalid-handle error for any other root value.
        return std::wstring();
    }
  }

  // Runs `operation(tree, &changed)` on the root's tree while holding the
  // store, and writes the tree back when it says it changed something.
  template <typename Operation>
  uint32_t WithTree(uintptr_t root, Operation operation) {
    const std::wstring file = FileOf(root);
    if (file.empty()) return platform::kErrorInvalidHandle;
    platform::NamedMutex lock;
    // The mutex is named, so the lock spans processes; failing to create it is reported as access
    // denied.
    if (!lock.Create(kStoreMutex, false)) return platform::kErrorAccessDenied;
    uint32_t wait = lock.Wait(kLockTimeoutMs);
    // An abandoned wait means an earlier holder ended while holding the lock. The store is still
    // used: the store file is replaced only by Save's rename, so a holder that ended partway
    // leaves at most a scratch file.
    if (wait != platform::kWaitObject0 && wait != platform::kWaitAbandoned) return kErrorTimeout;

    // Nothing thrown may cross the library's interface.
    try {
      // The lock object lives until this returns, so the read, the change and the write all happen
      // under one hold.
      return Apply(file, operation);
    } catch (const std::bad_alloc&) {
      return platform::kErrorNotEnoughMemory;
    }
  }

  template <typename Operation>
  static uint32_t Apply(const std::wstring& file, Operation& operation) {
    HiveTree tree;
    std::string bytes;
    // A missing file or folder is not an error and counts as an empty store; Save creates the
    // folders on the first change.
    uint32_t error = platform::ReadWholeFile(file, &bytes);
    if (error != platform::kErrorSuccess && error != platform::kErrorFileNotFound &&
        error != platform::kErrorPathNotFound) {
      return error;
    }
    // An unreadable store is left as it is rather than overwritten.
    if (!tree.Parse(bytes)) return kErrorBadDatabase;
    bool changed = false;
    // The operation's own error is returned only when saving succeeded; a failed save overrides
    // it, even when the operation reported success.
    error = operation(&tree, &changed);
    if (changed) {
      uint32_t saved = Save(file, tree.Serialize());
      if (saved != platform::kErrorSuccess) return saved;
    }
    return error;
  }

  static uint32_t Save(const std::wstring& file, const std::string& bytes) {
    // The folder part keeps its trailing separator, which MakeFolders needs in order to create the
    // last level.
    MakeFolders(file.substr(0, file.find_last_of(L'\\') + 1));
    // The whole content is written beside the store first, so a failed write leaves the old store
    // intact; the scratch file is deleted when the rename fails.
    const std::wstring scratch = file + L".new";
    uint32_t error = platform::WriteWholeFile(scratch, bytes);
    if (error != platform::kErrorSuccess) return error;
    error = platform::MoveFileTo(scratch, file, platform::kMoveReplaceExisting);
    if (error != platform::kErrorSuccess) (void)platform::RemoveFile(scratch);
    return error;
  }

  HiveFolders folders_;
  // root_ and path_ have meaning only while has_key_ is true.
  bool has_key_ = false;
  uintptr_t root_ = 0;
  std::wstring path_;
};

}  // namespace

// Cleared first, so a failure always leaves an empty tree, never a partial one.
bool HiveTree::Parse(const std::string& bytes) {
  keys_.clear();
  // A missing or empty file parses as an empty store.
  if (bytes.empty()) return true;
  Reader reader(bytes);
  uint32_t version = 0;
  uint32_t key_count = 0;
  bool ok =
      reader.Magic() && reader.U32(&version) && version == kFormatVersion && reader.U32(&key_count);
  // The counts come from the file, so a count beyond the data fails at the first short read
  // instead of looping on garbage.
  for (uint32_t k = 0; ok && k < key_count; ++k) {
    std::wstring path;
    uint32_t value_count = 0;
    ok = reader.Text(&path) && reader.U32(&value_count);
    if (!ok) break;
    // CreateKey also adds every parent level, so a file that lists only "a\b" still yields "a" as
    // a key.
    CreateKey(path);
    Key& key = keys_[Folded(path)];
    for (uint32_t v = 0; ok && v < value_count; ++v) {
      Value value;
      ok = reader.Text(&value.name) && reader.U32(&value.type) && reader.Bytes(&value.data);
      // A key listed twice merges its values, and value names that differ only in case collapse to
      // the last one read.
      if (ok) key.values[base::ToLower(value.name)] = std::move(value);
    }
  }
  if (!ok || !reader.AtEnd()) {
    keys_.clear();
    return false;
  }
  return true;
}

std::string HiveTree::Serialize() const {
  // Keys are written in folded-path order and values in folded-name order, each with its original
  // spelling.
  std::string out(kMagic, sizeof(kMagic));
  PutU32(kFormatVersion, &out);
  PutU32(static_cast<uint32_t>(keys_.size()), &out);
  for (const auto& [folded, key] : keys_) {
    PutText(key.path, &out);
    PutU32(static_cast<uint32_t>(key.values.size()), &out);
    for (const auto& [folded_name, value] : key.values) {
      PutText(value.name, &out);
      PutU32(value.type, &out);
      PutU32(static_cast<uint32_t>(value.data.size()), &out);
      out += value.data;
    }
  }
  return out;
}

bool HiveTree::HasKey(const std::wstring& path) const {
  std::wstring folded = Folded(path);
  // The empty folded path is the root, which counts as present even without an entry in the map.
  return folded.empty() || keys_.count(folded) != 0;
}

bool HiveTree::CreateKey(const std::wstring& path) {
  std::vector<std::wstring> levels = Levels(path);
  bool added = false;
  // For "A\B\C" this visits "A", "A\B" and "A\B\C"; levels that already exist keep their first
  // spelling, and only new ones take this call's.
  for (size_t count = 1; count <= levels.size(); ++count) {
    std::wstring spelled = Join(levels, count);
    std::wstring folded = base::ToLower(spelled);
    if (keys_.count(folded) != 0) continue;
    keys_[folded].path = spelled;
    added = true;
  }
  return added;
}

uint32_t HiveTree::DeleteKey(const std::wstring& path) {
  std::wstring folded = Folded(path);
  // The root is refused rather than emptied.
  if (folded.empty()) return platform::kErrorAccessDenied;
  auto it = keys_.find(folded);
  if (it == keys_.end()) return platform::kErrorFileNotFound;
  keys_.erase(it);
  // Every key whose path continues this one past a "\"; they sort together.
  const std::wstring below = folded + L'\\';
  for (it = keys_.lower_bound(below);
       it != keys_.end() && it->first.compare(0, below.size(), below) == 0;) {
    it = keys_.erase(it);
  }
  return platform::kErrorSuccess;
}

uint32_t HiveTree::SetValue(const std::wstring& path, const std::wstring& name, uint32_t type,
                            const std::string& data) {
  // HasKey accepts the root without a map entry; operator[] below then creates one.
  std::wstring folded = Folded(path);
  if (!HasKey(path)) return kErrorKeyDeleted;
  Key& key = keys_[folded];  // the root comes into being with its first value
  Value& value = key.values[base::ToLower(name)];
  // The first spelling of a name is kept; later writes in another case change only the type and
  // data.
  if (value.name.empty()) value.name = name;
  value.type = type;
  value.data = data;
  return platform::kErrorSuccess;
}

uint32_t HiveTree::QueryValue(const std::wstring& path, const std::wstring& name, uint32_t* type,
                              std::string* data) const {
  if (!HasKey(path)) return kErrorKeyDeleted;
  auto key = keys_.find(Folded(path));
  // The root has no map entry until it gets a value, so a query on it then returns 2, the same as
  // a missing value.
  if (key == keys_.end()) return platform::kErrorFileNotFound;
  auto value = key->second.values.find(base::ToLower(name));
  if (value == key->second.values.end()) return platform::kErrorFileNotFound;
  *type = value->second.type;
  *data = value->second.data;
  return platform::kErrorSuccess;
}

uint32_t HiveTree::DeleteValue(const std::wstring& path, const std::wstring& name) {
  if (!HasKey(path)) return kErrorKeyDeleted;
  auto key = keys_.find(Folded(path));
  if (key == keys_.end()) return platform::kErrorFileNotFound;
  // erase returns how many entries it removed, here 0 or 1.
  return key->second.values.erase(base::ToLower(name)) != 0 ? platform::kErrorSuccess
                                                            : platform::kErrorFileNotFound;
}

HiveFolders HiveFoldersUnder(const std::wstring& user_app_data,
                             const std::wstring& all_users_app_data) {
  // Appends the same fixed two-level tail to both folders. The inputs have no trailing separator,
  // and each result ends in one, as FileOf needs.
  return HiveFolders{user_app_data + L"\\MorVanta\\Hive\\",
                     all_users_app_data + L"\\MorVanta\\Hive\\"};
}

// The destructor is private, so the object can be freed only through Release.
IHive* NewFileHive(const HiveFolders& folders) { return new FileHive(folders); }

}  // namespace hive
