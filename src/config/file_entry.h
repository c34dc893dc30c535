// The file entry of a compose description: one key of a file section, whose
// value holds sixteen comma-separated fields, e.g.
//   ScanPS.dll=,,1,1,0,1000,1,1,0,0,ScanPS.dll,,8087F2EB,,65536,00000000
// The engine adds its working fields to this record later (install state,
// scratch paths); here are the fields a description carries.
#ifndef CONFIG_FILE_ENTRY_H_
#define CONFIG_FILE_ENTRY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace config {

inline constexpr size_t kFileLineFields = 16;    // fields a line must have
inline constexpr size_t kFileLineMaxFields = 20;  // fields looked at; more are ignored
inline constexpr size_t kMaxFieldLength = 255;
inline constexpr size_t kMaxFileNameLength = 259;
inline constexpr size_t kOptionPluginSlots = 10;
inline constexpr size_t kMaxClsidLength = 41;

// FileFlags bits.
inline constexpr int kFileFlagPackedNameHasFolders = 0x1;
inline constexpr int kFileFlagAlwaysRegister = 0x2;
inline constexpr int kFileFlagRunLocalMachine = 0x4;
inline constexpr int kFileFlagRunCurrentUser = 0x8;
inline constexpr int kFileFlagRunOnceLocalMachine = 0x10;
inline constexpr int kFileFlagRunOnceCurrentUser = 0x20;
inline constexpr int kFileFlagWholeChecksum = 0x100;

// One option plug-in of a library: the class of the parent option page (may
// be empty) and the class of the plug-in. A slot is free while `plugin` is
// empty; an entry holds at most kOptionPluginSlots of them.
struct OptionPluginSlot {
  std::wstring parent;
  std::wstring plugin;
};

struct FileEntry {
  std::wstring name;           // the key: the file name
  std::wstring sub_dir;        // 0: sub-folder inside the compose's files
  std::wstring dest;           // 1: destination folder, path macro or %variable%
  int packed = 0;              // 2: 1 = carried packed
  int register_kind = 0;       // 3: 0 none, 1 self-registering, 2 -RegServer, 3+ close protocol
  int file_flags = 0;          // 4: kFileFlag* bits
  int order_id = 0;            // 5: sort key of all file work
  int option6 = 0;             // 6: only compared
  int rename_allowed = 0;      // 7: may be installed under a numbered name
  int restart_property = 0;    // 8: a change needs a restart
  int option9 = 0;             // 9: not used
  std::wstring register_with;  // 10: reference or file name
  std::wstring used_by;        // 11: '|'-joined references
  uint32_t crc = 0;            // 12: CRC-32 of the file (hexadecimal)
  std::wstring build;          // 13: build label
  int size = 0;                // 14: bytes
  uint32_t os_mask = 0;        // 15: systems the file is meant for, 0 = all

  // Filled by the compose loader.
  std::wstring section;       // the file section the line came from
  std::wstring compose;       // the owning compose
  std::wstring compose_path;  // the compose's [Version] Path
  bool unique_name = false;   // the packed name carries SubDir and Dest (set by the engine)
  std::vector<OptionPluginSlot> plugins;  // the slots taken so far, in order
};

// Fills `entry` from one file line. Fields are split at every ',' (at most
// kFileLineMaxFields are looked at); a field longer than kMaxFieldLength
// ends the split. Name, SubDir, Dest, RegisterWith, UsedBy and Build are
// trimmed of spaces; Packed, RegisterKind, FileFlags, OrderID and Size are
// decimal numbers with any fraction cut off, fields 6 to 9 decimal integers,
// Crc and OsMask hexadecimal (HexToInt). The name is cut to
// kMaxFileNameLength. Other fields of `entry` are left alone.
//
// Fails (false) when fewer than fifteen commas were counted; the text
// "   error ! Item Count error,current count is %d ,request %d.\n ..." then
// goes to standard output (the package tool's console), or into
// `*item_count_error` when that is given.
[[nodiscard]] bool ParseFileLine(const std::wstring& key, const std::wstring& value,
                                 FileEntry* entry, std::wstring* item_count_error = nullptr);

// True when any compared field differs: Crc, Size, Packed, RenameAllowed,
// Option6, RegisterKind, OsMask, then without case SubDir, Dest, Compose
// and ComposePath.
bool FileEntryChanged(const FileEntry& a, const FileEntry& b);

// A decimal number with its fraction cut off: sign, digits, an optional
// fraction and exponent; held at INT_MIN/INT_MAX; text that is not a number
// gives 0.
int ParseDecimalTruncated(std::wstring_view text);

}  // namespace config

#endif  // CONFIG_FILE_ENTRY_H_
