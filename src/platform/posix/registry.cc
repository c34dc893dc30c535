// The registry of the simulated machine: a tree in memory. An open key is a
// root and a path, looked up again on every call, so a key whose tree was
// deleted answers ERROR_KEY_DELETED instead of touching freed memory.
//
// Names are listed in the order of their lower-cased form (the order of the
// node's maps), which is also the order Windows lists subkeys in.
#include "platform/registry.h"

#include "platform/errors.h"
#include "platform/posix/sim_machine.h"
#include "platform/posix/sim_text.h"

namespace platform {

namespace {

using sim::Machine;
using sim::RegNode;
using sim::RegValue;

// Windows codes the shared table does not name, used only here.
constexpr uint32_t kErrorInvalidData = 13;
// Returned by KeyNode when an open key's stored path no longer leads to a node, as after
// DeleteKeyTree removed the key or one of its parents.
constexpr uint32_t kErrorKeyDeleted = 1018;

constexpr uint32_t kKeyCreateSubKey = 0x0004;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kDelete = 0x00010000;
constexpr uint32_t kWriteDac = 0x00040000;
constexpr uint32_t kWriteOwner = 0x00080000;
constexpr uint32_t kMaximumAllowed = 0x02000000;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericRead = 0x80000000;
// Any of these bits in a mask makes Denied refuse a non-admin request on HKLM; a mask with none of
// them is let through.
constexpr uint32_t kWriteRights =
    kKeySetValue | kKeyCreateSubKey | kDelete | kWriteDac | kWriteOwner;

// The slot of registry_roots for a predefined root, in the order HKCR, HKCU, HKLM, HKU; -1 for any
// other value, which every caller here turns into kErrorInvalidHandle.
int RootIndex(RootKey root) {
  switch (root) {
    case kHkeyClassesRoot:
      return 0;
    case kHkeyCurrentUser:
      return 1;
    case kHkeyLocalMachine:
      return 2;
    case kHkeyUsers:
      return 3;
    default:
      return -1;
  }
}

// The specific key rights that generic rights stand for.
uint32_t SpecificRights(uint32_t access) {
  // Generic bits are kept and only widened. MAXIMUM_ALLOWED is treated like GENERIC_ALL and gets
  // every key right, so a non-admin asking for it on HKLM is refused rather than given less. For
  // example, kGenericRead alone becomes kGenericRead | kKeyRead.
  if (access & (kGenericAll | kMaximumAllowed)) access |= kKeyAllAccess;
  if (access & kGenericRead) access |= kKeyRead;
  if (access & kGenericWrite) access |= kKeyWrite;
  return access;
}

// A user without administrator rights may read HKLM but not change it.
bool Denied(const Machine& machine, RootKey root, uint32_t access) {
  return !machine.is_admin && root == kHkeyLocalMachine && (access & kWriteRights) != 0;
}

// The names of a subkey path; only "\" separates, and empty names are skipped.
std::vector<std::wstring> SplitPath(const std::wstring& subkey) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // The loop runs while start <= size so that a last name without a trailing separator is still
  // taken; "A\\\\B\\" yields {A, B}, and an empty subkey yields no names, which Find treats as the
  // root itself.
  while (start <= subkey.size()) {
    size_t end = subkey.find(L'\\', start);
    if (end == std::wstring::npos) end = subkey.size();
    if (end > start) parts.push_back(subkey.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Lower-cases each name with FoldCase, giving the map keys of RegNode and the path kept in
// OpenKey.
std::vector<std::wstring> Folded(const std::vector<std::wstring>& parts) {
  std::vector<std::wstring> folded;
  folded.reserve(parts.size());
  for (const std::wstring& part : parts) folded.push_back(sim::FoldCase(part));
  return folded;
}

// Walks the first `count` folded names down from `node`, and any missing step gives null. A count
// of zero returns `node` itself, which is how DeleteKeyTree reaches a top-level key's parent.
RegNode* Find(RegNode* node, const std::vector<std::wstring>& lower_path, size_t count) {
  for (size_t i = 0; i < count && node != nullptr; ++i) {
    auto it = node->subkeys.find(lower_path[i]);
    node = it == node->subkeys.end() ? nullptr : it->second.get();
  }
  return node;
}

// The node behind an open key, checked for the right the call needs.
RegNode* KeyNode(intptr_t handle, uint32_t needed_right, uint32_t* error) {
  Machine& machine = Machine::Current();
  auto it = machine.open_keys.find(handle);
  if (it == machine.open_keys.end()) {
    *error = kErrorInvalidHandle;
    return nullptr;
  }
  const Machine::OpenKey& key = it->second;
  // One bit of needed_right in the stored mask is enough; that mask was already widened by
  // SpecificRights when the key was opened.
  if ((key.access & needed_right) == 0) {
    *error = kErrorAccessDenied;
    return nullptr;
  }
  // The node is found afresh from the root on each call. If any key on the path was deleted, the
  // handle stays in open_keys but every call on it fails with kErrorKeyDeleted until it is closed.
  RegNode* node = Find(&machine.registry_roots[key.root], key.path, key.path.size());
  if (node == nullptr) *error = kErrorKeyDeleted;
  return node;
}

}  // namespace

RegKey::~RegKey() { Close(); }

// Moving hands the handle over and leaves the source at 0, so only one RegKey erases the open_keys
// entry on Close.
RegKey::RegKey(RegKey&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = 0;
  }
  return *this;
}

// Existence is checked before rights, so a missing key reports kErrorFileNotFound even to a user
// Denied would refuse. Open never creates anything, and any earlier handle of this object is
// closed first, even when the open then fails.
uint32_t RegKey::Open(RootKey root, const std::wstring& subkey, uint32_t access) {
  Close();
  Machine& machine = Machine::Current();
  int index = RootIndex(root);
  if (index < 0) return kErrorInvalidHandle;
  access = SpecificRights(access);
  std::vector<std::wstring> path = Folded(SplitPath(subkey));
  if (Find(&machine.registry_roots[index], path, path.size()) == nullptr) {
    return kErrorFileNotFound;
  }
  if (Denied(machine, root, access)) return kErrorAccessDenied;
  handle_ = Machine::NewHandle();
  machine.open_keys[handle_] = Machine::OpenKey{index, std::move(path), access};
  return kErrorSuccess;
}

// A non-admin is refused on HKLM whenever the mask holds a write right. The refusal also comes
// whenever the key does not exist yet, because kKeyCreateSubKey is itself one of kWriteRights.
uint32_t RegKey::Create(RootKey root, const std::wstring& subkey, uint32_t access) {
  Close();
  Machine& machine = Machine::Current();
  int index = RootIndex(root);
  if (index < 0) return kErrorInvalidHandle;
  access = SpecificRights(access);
  std::vector<std::wstring> parts = SplitPath(subkey);
  std::vector<std::wstring> path = Folded(parts);
  RegNode* node = &machine.registry_roots[index];
  bool exists = Find(node, path, path.size()) != nullptr;
  if (Denied(machine, root, access) || (!exists && Denied(machine, root, kKeyCreateSubKey))) {
    return kErrorAccessDenied;
  }
  // Missing keys along the path are made one by one: operator[] inserts an empty slot that is
  // filled at once. A new key keeps the spelling of this call, and an existing one keeps its own.
  for (size_t i = 0; i < path.size(); ++i) {
    std::unique_ptr<RegNode>& child = node->subkeys[path[i]];
    if (!child) {
      child = std::make_unique<RegNode>();
      node->subkey_names[path[i]] = parts[i];  // spelled as first created
    }
    node = child.get();
  }
  handle_ = Machine::NewHandle();
  machine.open_keys[handle_] = Machine::OpenKey{index, std::move(path), access};
  return kErrorSuccess;
}

void RegKey::Close() {
  if (handle_ == 0) return;
  Machine::Current().open_keys.erase(handle_);
  handle_ = 0;
}

// The output is cleared first, so it is empty on any failure. Only REG_SZ and REG_EXPAND_SZ
// qualify; the UTF-16LE bytes are decoded and every trailing NUL is dropped, and expandable
// strings are not expanded.
uint32_t RegKey::QueryString(const std::wstring& name, std::wstring* value) const {
  value->clear();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  uint32_t error = QueryRaw(name, &type, &data);
  if (error != kErrorSuccess) return error;
  if (type != kRegSz && type != kRegExpandSz) return kErrorInvalidData;
  *value = sim::FromUtf16Le(data.data(), data.size());
  while (!value->empty() && value->back() == L'\0') value->pop_back();
  return kErrorSuccess;
}

// Needs REG_DWORD with exactly four bytes and assembles them little-endian, so bytes 78 56 34 12
// give 0x12345678; on failure *value is left as it was.
uint32_t RegKey::QueryDword(const std::wstring& name, uint32_t* value) const {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  uint32_t error = QueryRaw(name, &type, &data);
  if (error != kErrorSuccess) return error;
  if (type != kRegDword || data.size() != 4) return kErrorInvalidData;
  *value = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
           (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  return kErrorSuccess;
}

// The lookup shared by the Query methods: it needs kKeyQueryValue, matches the name without case
// and hands out the stored type and bytes.
uint32_t RegKey::QueryRaw(const std::wstring& name, uint32_t* type,
                          std::vector<uint8_t>* data) const {
  uint32_t error = kErrorSuccess;
  RegNode* node = KeyNode(handle_, kKeyQueryValue, &error);
  if (node == nullptr) return error;
  auto it = node->values.find(sim::FoldCase(name));
  if (it == node->values.end()) return kErrorFileNotFound;
  *type = it->second.type;
  *data = it->second.data;
  return kErrorSuccess;
}

uint32_t RegKey::SetString(const std::wstring& name, const std::wstring& value, uint32_t type) {
  return SetRaw(name, type, sim::ToUtf16Le(value, true));
}

// Four little-endian bytes, the layout QueryDword reads back.
uint32_t RegKey::SetDword(const std::wstring& name, uint32_t value) {
  return SetRaw(name, kRegDword,
                {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

// Replaces the type and data of an existing value. emplace does nothing when the folded name is
// already listed, so writing "Path" after "PATH" still lists PATH.
uint32_t RegKey::SetRaw(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) {
  uint32_t error = kErrorSuccess;
  RegNode* node = KeyNode(handle_, kKeySetValue, &error);
  if (node == nullptr) return error;
  std::wstring lower = sim::FoldCase(name);
  node->values[lower] = RegValue{type, data};
  node->value_names.emplace(lower, name);  // an existing value keeps its spelling
  return kErrorSuccess;
}

// Deleting needs kKeySetValue; a name not present gives kErrorFileNotFound and changes nothing.
uint32_t RegKey::DeleteValue(const std::wstring& name) {
  uint32_t error = kErrorSuccess;
  RegNode* node = KeyNode(handle_, kKeySetValue, &error);
  if (node == nullptr) return error;
  std::wstring lower = sim::FoldCase(name);
  if (node->values.erase(lower) == 0) return kErrorFileNotFound;
  node->value_names.erase(lower);
  return kErrorSuccess;
}

// Names come out sorted by their folded form, in the spelling kept in value_names; a key without
// values gives an empty list.
uint32_t RegKey::ValueNames(std::vector<std::wstring>* names) const {
  names->clear();
  uint32_t error = kErrorSuccess;
  RegNode* node = KeyNode(handle_, kKeyQueryValue, &error);
  if (node == nullptr) return error;
  for (const auto& [lower, name] : node->value_names) names->push_back(name);
  return kErrorSuccess;
}

// Needs kKeyEnumerateSubKeys; "beta" and "Alpha" come out as Alpha, beta, each spelled as first
// created.
uint32_t RegKey::SubkeyNames(std::vector<std::wstring>* names) const {
  names->clear();
  uint32_t error = kErrorSuccess;
  RegNode* node = KeyNode(handle_, kKeyEnumerateSubKeys, &error);
  if (node == nullptr) return error;
  for (const auto& [lower, name] : node->subkey_names) names->push_back(name);
  return kErrorSuccess;
}

// Works on a path, not a handle. It finds the parent of the last name and erases the whole subtree
// through its unique_ptr. Open RegKeys below it stay open and get kErrorKeyDeleted afterwards. As
// in Open, absence is checked before Denied.
uint32_t DeleteKeyTree(RootKey root, const std::wstring& subkey) {
  Machine& machine = Machine::Current();
  int index = RootIndex(root);
  if (index < 0) return kErrorInvalidHandle;
  std::vector<std::wstring> path = Folded(SplitPath(subkey));
  // Never empty a whole root: no caller means that.
  if (path.empty()) return kErrorAccessDenied;
  // path.size() - 1 names the parent: for "A\\B" that is A, and for a single name it is the root
  // node.
  RegNode* parent = Find(&machine.registry_roots[index], path, path.size() - 1);
  if (parent == nullptr || parent->subkeys.count(path.back()) == 0) return kErrorFileNotFound;
  if (Denied(machine, root, kDelete)) return kErrorAccessDenied;
  parent->subkeys.erase(path.back());
  parent->subkey_names.erase(path.back());
  return kErrorSuccess;
}

}  // namespace platform
