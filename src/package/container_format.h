// The package container file, shared by its reader and its writer.
//
// Container header, 6844 bytes at offset 0:
//   0     4     Magic "ZRBX"
//   4     1     Version, 1
//   5     1     reserved
//   6     512   ProductList: UTF-16LE, at most 255 characters, zero-terminated
//   518   6144  ComposeList: UTF-16LE, at most 3071 characters
//   6662  2     reserved
//   6664  4     PackageType: 0 release, 1 compose packet, 2 offline installer
//   6668  176   reserved
// Entries follow back to back, each a 524-byte header and its data:
//   0     4     EntryMagic "DATH"
//   4     4     DataSize
//   8     4     DataOffset: offset of this header + 524
//   12    512   EntryName: UTF-16LE, at most 255 characters
// The file ends exactly after the last entry's data. Integers little-endian.
#ifndef PACKAGE_CONTAINER_FORMAT_H_
#define PACKAGE_CONTAINER_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace package {

inline constexpr size_t kContainerHeaderSize = 6844;
inline constexpr size_t kEntryHeaderSize = 524;
inline constexpr uint8_t kContainerMagic[4] = {'Z', 'R', 'B', 'X'};
inline constexpr uint8_t kEntryMagic[4] = {'D', 'A', 'T', 'H'};
inline constexpr uint8_t kContainerVersion = 1;
inline constexpr size_t kProductListOffset = 6;
inline constexpr size_t kProductListBytes = 512;
inline constexpr size_t kComposeListOffset = 518;
inline constexpr size_t kComposeListBytes = 6144;
inline constexpr size_t kPackageTypeOffset = 6664;
inline constexpr size_t kEntryNameOffset = 12;
inline constexpr size_t kEntryNameBytes = 512;
// Text limits in UTF-16 units, terminator not counted.
inline constexpr size_t kMaxProductListLength = 255;
inline constexpr size_t kMaxComposeListLength = 3071;
inline constexpr size_t kMaxEntryNameLength = 255;

inline constexpr uint32_t kPackageTypeRelease = 0;
inline constexpr uint32_t kPackageTypeComposePacket = 1;
inline constexpr uint32_t kPackageTypeOffline = 2;

struct ContainerHeader {
  std::wstring product_list;
  std::wstring compose_list;
  uint32_t package_type = 0;
};

struct EntryHeader {
  uint32_t data_size = 0;
  uint32_t data_offset = 0;
  std::wstring name;
};

// Writes the 6844 header bytes; false when a list is too long for its field.
[[nodiscard]] bool WriteContainerHeader(const ContainerHeader& header, uint8_t* out);
// Reads a header from exactly 6844 bytes; false for a wrong magic or version.
[[nodiscard]] bool ReadContainerHeader(const uint8_t* data, ContainerHeader* header);

// Writes the 524 entry-header bytes; false when the name is too long.
[[nodiscard]] bool WriteEntryHeader(const EntryHeader& entry, uint8_t* out);
// Reads an entry header from 524 bytes; false for a wrong magic.
[[nodiscard]] bool ReadEntryHeader(const uint8_t* data, EntryHeader* entry);

// Entry names.
// "FIX_<product>_<number>": 1 the product description, 0 its setup file.
std::wstring FixEntryName(const std::wstring& product, int number);
// "<prefix><compose>_<SubDir>_<Dest>_<Name>" with prefix "COM-" or "PCH-".
std::wstring FileEntryName(const wchar_t* prefix, const std::wstring& compose,
                           const std::wstring& sub_dir, const std::wstring& dest,
                           const std::wstring& name);
// "CNI-" and the compose key (the name cut at its first '.').
std::wstring ComposeIniEntryName(const std::wstring& compose);
// "DIR-<root>|<relative path>".
std::wstring DirectoryEntryName(const std::wstring& root, const std::wstring& relative);

inline constexpr wchar_t kComPrefix[] = L"COM-";
inline constexpr wchar_t kPchPrefix[] = L"PCH-";
inline constexpr wchar_t kCniPrefix[] = L"CNI-";
inline constexpr wchar_t kDirPrefix[] = L"DIR-";

}  // namespace package

#endif  // PACKAGE_CONTAINER_FORMAT_H_
