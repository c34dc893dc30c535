// The setup bundle (bundle_format.h): the marker test, the reader that
// unpacks every file of the bundle into a folder, the writer, and the
// packaging mode that writes ZrInstall.exe from a list file.
#ifndef PACKAGE_BUNDLE_H_
#define PACKAGE_BUNDLE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/bundle_format.h"

namespace package {

// Called after each unpacked file with (files done, files in the bundle, 0).
using BundleProgress = std::function<void(int done, int total, int reserved)>;
// Shows a failure text to a person (a message box in the setup; the package
// tool prints it).
using BundleReport = std::function<void(const std::wstring& text, const std::wstring& caption)>;

// The default report: a message box without owner.
void MessageBoxReport(const std::wstring& text, const std::wstring& caption);

// True when the file ends, at its BundleLength (or its physical end when
// that is 0), with the bundle marker. False when it cannot be opened.
bool IsBundle(const std::wstring& path);

// Unpacks every file of the bundle in `bundle_path` into `folder` (which
// ends in "\"): file by file, in table order; a file whose name contains
// ".jvs" is also copied into the folder's "style" sub-folder and one with
// ".lng" into "lang". A file that cannot be created is skipped. False when
// the bundle cannot be opened or read, or its table is refused (marker,
// BundleLength, count, chunk counts or sizes that do not fit the file, a
// name that is not a bare file name; an engine-log line says which) — in
// that case nothing is written. Files written before a failed read stay.
[[nodiscard]] bool ExtractBundleFrom(const std::wstring& bundle_path, const std::wstring& folder,
                                     const BundleProgress& progress);
// The checked records of the bundle in `bundle_path`; false (engine-log line
// for a refused table) as ExtractBundleFrom.
[[nodiscard]] bool ReadBundleRecords(const std::wstring& bundle_path,
                                     std::vector<BundleRecord>* records);

// ExtractBundleFrom of the running executable.
[[nodiscard]] bool ExtractBundle(const std::wstring& folder, const BundleProgress& progress);

struct BundleItem {
  std::wstring file_name;   // the unpack name, no folder
  std::wstring source;      // the file to store
  uint32_t declared_size = 0;  // low 32 bits of its size; 0 when it cannot be opened
};

// The declared size of a source (low 32 bits), 0 when it cannot be opened.
uint32_t DeclaredSize(const std::wstring& source);

// Writes a bundle of the items. A source that cannot be opened is reported
// (its path, caption "Read File Error") and stored without data. False when
// the output cannot be created; when an item's name is not a bare file name
// of at most 259 characters, its declared size exceeds 100 MiB (200 chunks
// of 512 KiB), or the first item is shorter than 38 bytes (BundleLength
// lives at offset 30 of it) — these are refused before the output is made.
[[nodiscard]] bool WriteBundle(const std::wstring& output, const std::vector<BundleItem>& items,
                               const BundleReport& report = MessageBoxReport);

// The bundle items a list file names: [SetupFile] FileNum, then
// [ZrFileLocalName] and [ZrFileLocalPath] file1, file2, ... (an empty
// folder is the running program's folder). The list file may be UTF-16LE
// with a byte-order mark, or UTF-8/ASCII. False when it cannot be read.
[[nodiscard]] bool ReadBundleList(const std::wstring& list_file, std::vector<BundleItem>* items);

// Writes ZrInstall.exe beside the list file from the files it names.
// Reports "读取<list>失败！" when the list cannot be read; returns the
// result of WriteBundle otherwise.
[[nodiscard]] bool BuildBundleFromList(const std::wstring& list_file,
                                       const BundleReport& report = MessageBoxReport);

}  // namespace package

#endif  // PACKAGE_BUNDLE_H_
