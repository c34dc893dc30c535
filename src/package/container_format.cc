/*
 * Turns the package's container header and entry headers into fixed-size byte blocks and back, and
 * builds the names entries are stored under. Writers zero the whole block, then place the magic,
 * integers and UTF-16 fields at the offsets given in container_format.h. Readers check the magic
 * first, and for the container header also the version, before decoding any field. The name
 * builders join product, compose, folder and file parts with fixed separators and prefixes.
 */
#include "package/container_format.h"

#include <cstring>

#include "base/format.h"
#include "config/description_paths.h"
#include "package/byte_order.h"

namespace package {

bool WriteContainerHeader(const ContainerHeader& header, uint8_t* out) {
  // Zeroing first keeps the padding and reserved bytes zero whatever the fields hold.
  std::memset(out, 0, kContainerHeaderSize);
  std::memcpy(out, kContainerMagic, sizeof(kContainerMagic));
  out[4] = kContainerVersion;
  PutU32(out + kPackageTypeOffset, header.package_type);
  // Returns false when either list does not fit its field. Because && short-circuits, a product
  // list that does not fit leaves the compose list field zero.
  return PutUtf16Field(out + kProductListOffset, kProductListBytes, header.product_list) &&
         PutUtf16Field(out + kComposeListOffset, kComposeListBytes, header.compose_list);
}

// On a magic or version mismatch, nothing is written to `header`.
bool ReadContainerHeader(const uint8_t* data, ContainerHeader* header) {
  if (std::memcmp(data, kContainerMagic, sizeof(kContainerMagic)) != 0 ||
      data[4] != kContainerVersion) {
    return false;
  }
  header->product_list = GetUtf16Field(data + kProductListOffset, kProductListBytes);
  header->compose_list = GetUtf16Field(data + kComposeListOffset, kComposeListBytes);
  header->package_type = GetU32(data + kPackageTypeOffset);
  return true;
}

bool WriteEntryHeader(const EntryHeader& entry, uint8_t* out) {
  std::memset(out, 0, kEntryHeaderSize);
  std::memcpy(out, kEntryMagic, sizeof(kEntryMagic));
  PutU32(out + 4, entry.data_size);
  PutU32(out + 8, entry.data_offset);
  return PutUtf16Field(out + kEntryNameOffset, kEntryNameBytes, entry.name);
}

// Only the magic is checked here; entry headers carry no version.
bool ReadEntryHeader(const uint8_t* data, EntryHeader* entry) {
  if (std::memcmp(data, kEntryMagic, sizeof(kEntryMagic)) != 0) return false;
  entry->data_size = GetU32(data + 4);
  entry->data_offset = GetU32(data + 8);
  entry->name = GetUtf16Field(data + kEntryNameOffset, kEntryNameBytes);
  return true;
}

// Example: product "ABC" and number 2 give "FIX_ABC_2".
std::wstring FixEntryName(const std::wstring& product, int number) {
  return base::FormatW(L"FIX_%ls_%d", product.c_str(), number);
}

std::wstring FileEntryName(const wchar_t* prefix, const std::wstring& compose,
                           const std::wstring& sub_dir, const std::wstring& dest,
                           const std::wstring& name) {
  // The prefix is joined directly to the compose name, and the other parts follow separated by
  // underscores. Example: P, C, S, D, N give "PC_S_D_N".
  return base::FormatW(L"%ls%ls_%ls_%ls_%ls", prefix, compose.c_str(), sub_dir.c_str(),
                       dest.c_str(), name.c_str());
}

std::wstring ComposeIniEntryName(const std::wstring& compose) {
  // The name is kCniPrefix followed by whatever config::ComposeKey returns for the compose name.
  return kCniPrefix + config::ComposeKey(compose);
}

std::wstring DirectoryEntryName(const std::wstring& root, const std::wstring& relative) {
  // The root and the relative path are separated by '|' after kDirPrefix.
  return base::FormatW(L"%ls%ls|%ls", kDirPrefix, root.c_str(), relative.c_str());
}

}  // namespace package
