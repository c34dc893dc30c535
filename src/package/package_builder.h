// The release-package builder: turns a product's source tree into a package
// container.
//
// Source tree:
//   <Product>.ini              the product description
//   Setup_<Product>.ini        the product setup file
//   compose/<Compose>.ini      a description for every compose of Type 1
//   files/<Compose>/[<SubDir>/]<Name>   the file of each file line
//   ZrUpdatePack/              optional, carried as the "zrupdatepack" tree
// Descriptions may be UTF-8 or UTF-16LE; the package carries UTF-16LE. Each
// file line gets its Size and Crc (sampled, or whole with FileFlags 0x100),
// files marked Packed are packed, and FileSize is stamped where present.
// Entries are written as: product description, setup file, then per compose
// its description and its files, then the ZrUpdatePack tree.
#ifndef PACKAGE_PACKAGE_BUILDER_H_
#define PACKAGE_PACKAGE_BUILDER_H_

#include <functional>
#include <string>

namespace package {

struct BuildProgress {
  int done = 0;   // composes finished
  int total = 0;  // composes to build
  std::wstring compose;
};

// Builds the package at `output` (host or Windows paths). On failure returns
// false with `error` naming the file and, for a description, the line; no
// output is left behind (the package is written beside it and moved into
// place at the end).
[[nodiscard]] bool BuildReleasePackage(const std::wstring& source_dir, const std::wstring& output,
                                       const std::function<void(const BuildProgress&)>& progress,
                                       std::wstring* error);

// Description bytes as UTF-16LE with a byte-order mark: UTF-16LE input (with
// its mark) is kept, anything else is read as UTF-8 (an optional UTF-8 mark
// dropped).
std::string DescriptionToUtf16(const std::string& bytes);

}  // namespace package

#endif  // PACKAGE_PACKAGE_BUILDER_H_
