// Registry keys and values with Windows semantics.
#ifndef PLATFORM_REGISTRY_H_
#define PLATFORM_REGISTRY_H_

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using RootKey = uint32_t;  // the value of the predefined HKEY
// The numeric values of the predefined Windows HKEY roots.
inline constexpr RootKey kHkeyClassesRoot = 0x80000000;
inline constexpr RootKey kHkeyCurrentUser = 0x80000001;
inline constexpr RootKey kHkeyLocalMachine = 0x80000002;
inline constexpr RootKey kHkeyUsers = 0x80000003;

// Access masks with the values Windows defines; kKeyWow64_64Key is a separate flag bit beside the
// others.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyWrite = 0x20006;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;
inline constexpr uint32_t kKeyWow64_64Key = 0x0100;

// Value type numbers as Windows stores them; QueryRaw reports them and SetRaw and SetString take
// them.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

// An open registry key; closes itself.
class RegKey {
 public:
  RegKey() = default;
  ~RegKey();
  // Movable but not copyable, so only one object owns a given handle.
  RegKey(RegKey&& other) noexcept;
  RegKey& operator=(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  [[nodiscard]] uint32_t Open(RootKey root, const std::wstring& subkey, uint32_t access);
  [[nodiscard]] uint32_t Create(RootKey root, const std::wstring& subkey, uint32_t access);
  bool IsOpen() const { return handle_ != 0; }
  void Close();

  // RegQueryValueExW. A string value comes back without its terminating zero.
  [[nodiscard]] uint32_t QueryString(const std::wstring& name, std::wstring* value) const;
  [[nodiscard]] uint32_t QueryDword(const std::wstring& name, uint32_t* value) const;
  [[nodiscard]] uint32_t QueryRaw(const std::wstring& name, uint32_t* type,
                                  std::vector<uint8_t>* data) const;
  // kRegExpandSz can be passed as type to store an expandable string through the same path.
  [[nodiscard]] uint32_t SetString(const std::wstring& name, const std::wstring& value,
                                   uint32_t type = kRegSz);
  [[nodiscard]] uint32_t SetDword(const std::wstring& name, uint32_t value);
  [[nodiscard]] uint32_t SetRaw(const std::wstring& name, uint32_t type,
                                const std::vector<uint8_t>& data);
  [[nodiscard]] uint32_t DeleteValue(const std::wstring& name);
  [[nodiscard]] uint32_t ValueNames(std::vector<std::wstring>* names) const;
  [[nodiscard]] uint32_t SubkeyNames(std::vector<std::wstring>* names) const;

 private:
  // Zero means no key is open, which is what IsOpen tests.
  intptr_t handle_ = 0;
};

// SHDeleteKeyW: the key with all its subkeys.
[[nodiscard]] uint32_t DeleteKeyTree(RootKey root, const std::wstring& subkey);

}  // namespace platform

#endif  // PLATFORM_REGISTRY_H_
