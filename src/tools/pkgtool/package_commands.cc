/*
 * Implements the pkgtool commands over packed files, package containers, setup bundles and release
 * packages. Each Run function checks its argument count and command word, calls the package
 * library, and on failure writes one "error N: text" line through Fail and returns 1. Output is
 * collected in a string and written with a single fwrite at the end, so a command that fails
 * partway leaves `out` untouched. Pack and unpack report the library's own result code as N; the
 * other commands use the Windows-style codes below. The container commands share OpenBox, and the
 * bundle commands share a report callback that keeps only the first message.
 */
#include "tools/pkgtool/package_commands.h"

#ifdef _WIN32
#include <io.h>
// The POSIX and MSVC spellings of isatty and fileno are mapped to one name so RunPackageCommand
// can test stderr for a terminal on both systems.
#define SETUP_ISATTY _isatty
#define SETUP_FILENO _fileno
#else
#include <unistd.h>
#define SETUP_ISATTY isatty
#define SETUP_FILENO fileno
#endif

#include "base/text.h"
#include "package/bundle.h"
#include "package/checksum.h"
#include "package/deed_box.h"
#include "package/file_support.h"
#include "package/package_builder.h"
#include "package/packed_file.h"
#include "package/package_results.h"
#include "platform/files.h"

namespace pkgtool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// Codes of the error line where no package operation gives one: the
// Windows codes for the situation.
constexpr int kNotFound = 2;       // ERROR_FILE_NOT_FOUND
constexpr int kInvalidData = 13;   // ERROR_INVALID_DATA
constexpr int kCannotMake = 82;    // ERROR_CANNOT_MAKE
constexpr int kUsageError = 87;    // ERROR_INVALID_PARAMETER

// Always returns kExitFailure, so a caller can write `return Fail(...)` and exit in one step.
int Fail(std::FILE* err, int code, const std::string& text) {
  std::fprintf(err, "error %d: %s\n", code, text.c_str());
  return kExitFailure;
}

std::string Utf8(const std::wstring& text) { return base::WideToUtf8(text); }

// Takes the folder by value, so the caller's string is unchanged; only the returned copy has
// package::AppendBackslash applied.
std::wstring WithSlash(std::wstring folder) {
  package::AppendBackslash(&folder);
  return folder;
}

// The result of CreateParentFolders is ignored and only the folder's existence afterwards decides,
// so a folder that already existed counts as success.
bool EnsureFolder(const std::wstring& folder) {
  (void)package::CreateParentFolders(WithSlash(folder));
  return platform::IsFolder(folder);
}

// Unknown codes give "failed"; the caller still prints the numeric code as N, so the code is never
// lost.
const char* PackText(int code) {
  switch (code) {
    case package::kPackNullPath: return "a path is missing";
    case package::kPackNoMemory: return "out of memory";
    case package::kPackCannotRead: return "cannot read the input, or it is empty";
    case package::kPackCannotWrite: return "cannot write the output";
    case package::kPackCompressFailed: return "compression failed (a file of a few bytes does not pack)";
    case package::kPackDecompressFailed: return "damaged packed file";
    case package::kPackNotPacked: return "not a packed file";
    default: return "failed";
  }
}

// Existence is checked before Open so that a missing file reports code 2 and an unreadable
// container reports code 13. Open must return exactly 1. If creation returns null, the code is 8.
int OpenBox(const std::wstring& path, package::DeedBoxPtr* box, std::FILE* err) {
  box->reset(package::CreateDeedBox());
  if (!*box) return Fail(err, 8, "out of memory");
  if (!platform::PathExists(path)) return Fail(err, kNotFound, "cannot open " + Utf8(path));
  if ((*box)->Open(path.c_str()) != 1) {
    return Fail(err, kInvalidData, "not a package container: " + Utf8(path));
  }
  return kExitOk;
}

}  // namespace

// main inserts this text into its help through "%s", so each row carries its own two-space indent
// and line end.
const char* PackageHelpText() {
  return "  checksum FILE...                 whole and sampled checksums, size, path\n"
         "  pack SRC DST                     write a packed file\n"
         "  unpack SRC DST                   unpack a packed file\n"
         "  box list CONTAINER               header and entries (size, name)\n"
         "  box extract CONTAINER ENTRY DEST\n"
         "  box extract-dir CONTAINER ROOT DESTDIR\n"
         "  box extract-compose CONTAINER COMPOSE DESTDIR\n"
         "  bundle build LISTFILE            ZrInstall.exe beside the list file\n"
         "  bundle create OUT FILE...        each file under its own name\n"
         "  bundle list EXE                  stored bytes and name per file\n"
         "  bundle extract EXE DESTDIR       unpack (DESTDIR, style and lang are made)\n"
         "  package build SRCDIR OUT         release package of a product source tree\n";
}

// Each path is first opened for reading only as a probe, so a missing or locked file fails with
// code 2 before any checksum is computed. FileChecksum also fills `size`. With whole 0x1a2b,
// sampled 0x7 and size 5, the line is "00001a2b 00000007 5 a.txt".
int RunChecksumCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  if (args.empty()) return Fail(err, kUsageError, "usage: pkgtool checksum FILE...");
  std::string text;
  for (const std::wstring& path : args) {
    platform::File probe;
    if (probe.Open(path, platform::kGenericRead, platform::kShareRead,
                   platform::kOpenExisting) != platform::kErrorSuccess) {
      return Fail(err, kNotFound, "cannot open " + Utf8(path));
    }
    probe.Close();
    uint64_t size = 0;
    uint32_t whole = package::FileChecksum(path, &size);
    uint32_t sampled = package::FileSampleChecksum(path);
    // 64 bytes hold the widest case: 8 + 1 + 8 + 1 + 20 digits + 1 space + NUL = 40.
    char line[64];
    std::snprintf(line, sizeof(line), "%08x %08x %llu ", whole, sampled,
                  static_cast<unsigned long long>(size));
    // The path is appended after snprintf, so a long path is never cut short by the buffer.
    text += line + Utf8(path) + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), out);
  return kExitOk;
}

int RunPackCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  if (args.size() != 2) return Fail(err, kUsageError, "usage: pkgtool pack SRC DST");
  // The library result is used both as N and to choose the text; `out` is not written.
  int result = package::PackFile(args[0], args[1]);
  if (result != package::kPackOk) {
    return Fail(err, result, std::string(PackText(result)) + ": " + Utf8(args[0]));
  }
  return kExitOk;
}

int RunUnpackCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  if (args.size() != 2) return Fail(err, kUsageError, "usage: pkgtool unpack SRC DST");
  int result = package::UnpackFile(args[0], args[1]);
  if (result != package::kPackOk) {
    return Fail(err, result, std::string(PackText(result)) + ": " + Utf8(args[0]));
  }
  return kExitOk;
}

int RunBoxCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  // With no arguments the command is empty, and it falls through to the usage error.
  const std::wstring command = args.empty() ? L"" : args[0];
  package::DeedBoxPtr box;
  if (command == L"list" && args.size() == 2) {
    if (OpenBox(args[1], &box, err) != kExitOk) return kExitFailure;
    std::string text = "products: " + Utf8(box->GetProductList()) + "\n";
    text += "composes: " + Utf8(box->GetComposeList()) + "\n";
    text += "type: " + std::to_string(box->GetPackageType()) + "\n";
    // Each entry is written as its data size, a tab and its name.
    for (const package::EntryHeader& entry : static_cast<package::CDeedBox*>(box.get())->entries()) {
      text += std::to_string(entry.data_size) + "\t" + Utf8(entry.name) + "\n";
    }
    std::fwrite(text.data(), 1, text.size(), out);
    return kExitOk;
  }
  if (command == L"extract" && args.size() == 4) {
    if (OpenBox(args[1], &box, err) != kExitOk) return kExitFailure;
    // Looking the entry up first gives a distinct "no entry" error with code 2, rather than the
    // generic extraction failure with code 82.
    if (static_cast<package::CDeedBox*>(box.get())->FindEntry(args[2]) == nullptr) {
      return Fail(err, kNotFound, "no entry " + Utf8(args[2]));
    }
    if (box->ExtractFile(args[2].c_str(), args[3].c_str()) != 1) {
      return Fail(err, kCannotMake, "cannot extract to " + Utf8(args[3]));
    }
    return kExitOk;
  }
  if ((command == L"extract-dir" || command == L"extract-compose") && args.size() == 4) {
    if (OpenBox(args[1], &box, err) != kExitOk) return kExitFailure;
    // The destination folder is made before either kind of extraction.
    if (!EnsureFolder(args[3])) return Fail(err, kCannotMake, "cannot make " + Utf8(args[3]));
    if (command == L"extract-dir") {
      if (box->ExtractDirectory(args[2].c_str(), args[3].c_str()) != 1) {
        return Fail(err, kCannotMake, "directory " + Utf8(args[2]) + " not extracted (see the engine log)");
      }
      return kExitOk;
    }
    // Trailing separators are trimmed but at least one character is kept: "out\\" becomes "out",
    // while "\\" stays as it is.
    std::wstring root = args[3];
    while (root.size() > 1 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    if (box->ExtractComposeFiles(args[2].c_str(), root.c_str()) != 1) {
      return Fail(err, kCannotMake, "compose " + Utf8(args[2]) + " not extracted (see the engine log)");
    }
    return kExitOk;
  }
  return Fail(err, kUsageError,
              "usage: pkgtool box list CONTAINER | extract CONTAINER ENTRY DEST | "
              "extract-dir CONTAINER ROOT DESTDIR | extract-compose CONTAINER COMPOSE DESTDIR");
}

int RunBundleCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  const std::wstring command = args.empty() ? L"" : args[0];
  // Holds the first message only, as "caption: text", or just the text when the caption is empty.
  // Later reports are ignored.
  std::string reported;
  auto report = [&](const std::wstring& text, const std::wstring& caption) {
    if (reported.empty()) reported = Utf8(caption.empty() ? text : caption + L": " + text);
  };
  if (command == L"build" && args.size() == 2) {
    // A false result fails with code 82. A true result with any reported message still fails, with
    // code 2, even though the bundle was written.
    if (!package::BuildBundleFromList(args[1], report)) {
      return Fail(err, kCannotMake,
                  reported.empty() ? "bundle not written (see the engine log)" : reported);
    }
    if (!reported.empty()) return Fail(err, kNotFound, reported);
    return kExitOk;
  }
  if (command == L"create" && args.size() >= 3) {
    std::vector<package::BundleItem> items;
    // Files start at args[2]. Each is stored under its base name after the last "\\" or "/", so
    // "C:\\x\\a.dll" becomes "a.dll". Folders and missing paths are rejected with code 2.
    for (size_t i = 2; i < args.size(); ++i) {
      const std::wstring& source = args[i];
      if (!platform::PathExists(source) || platform::IsFolder(source)) {
        return Fail(err, kNotFound, "cannot open " + Utf8(source));
      }
      size_t slash = source.find_last_of(L"\\/");
      items.push_back({slash == std::wstring::npos ? source : source.substr(slash + 1), source,
                       package::DeclaredSize(source)});
    }
    if (!package::WriteBundle(args[1], items, report)) {
      return Fail(err, kCannotMake, "bundle not written (see the engine log): " + Utf8(args[1]));
    }
    if (!reported.empty()) return Fail(err, kNotFound, reported);
    return kExitOk;
  }
  if (command == L"list" && args.size() == 2) {
    std::vector<package::BundleRecord> records;
    if (!platform::PathExists(args[1])) return Fail(err, kNotFound, "cannot open " + Utf8(args[1]));
    if (!package::ReadBundleRecords(args[1], &records)) {
      return Fail(err, kInvalidData, "not a setup bundle: " + Utf8(args[1]));
    }
    std::string text;
    for (const package::BundleRecord& record : records) {
      text += std::to_string(record.StoredBytes()) + "\t" + Utf8(record.file_name) + "\n";
    }
    std::fwrite(text.data(), 1, text.size(), out);
    return kExitOk;
  }
  if (command == L"extract" && args.size() == 3) {
    if (!platform::PathExists(args[1])) return Fail(err, kNotFound, "cannot open " + Utf8(args[1]));
    // DESTDIR and its "style" and "lang" subfolders are all made before extracting. The folder is
    // passed with its trailing separator, and no report callback is given.
    const std::wstring folder = WithSlash(args[2]);
    if (!EnsureFolder(args[2]) || !EnsureFolder(folder + L"style") ||
        !EnsureFolder(folder + L"lang")) {
      return Fail(err, kCannotMake, "cannot make " + Utf8(args[2]));
    }
    if (!package::ExtractBundleFrom(args[1], folder, nullptr)) {
      return Fail(err, kInvalidData, "bundle not extracted (see the engine log): " + Utf8(args[1]));
    }
    return kExitOk;
  }
  return Fail(err, kUsageError,
              "usage: pkgtool bundle build LISTFILE | create OUT FILE... | list EXE | "
              "extract EXE DESTDIR");
}

int RunPackageCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  // Only the exact form "build SRCDIR OUT" is accepted.
  if (args.size() != 3 || args[0] != L"build") {
    return Fail(err, kUsageError, "usage: pkgtool package build SRCDIR OUT");
  }
  // Progress only on a terminal, so logs of build servers stay clean.
  const bool terminal = SETUP_ISATTY(SETUP_FILENO(err)) != 0;
  // On a terminal each step rewrites the same line through "\r". A compose step shows done+1, so
  // done 2 of 5 prints "[3/5] name". An empty compose marks the end: it prints "done" plus 40
  // spaces to blank the previous name, then a line end.
  auto progress = [&](const package::BuildProgress& step) {
    if (!terminal) return;
    if (step.compose.empty()) {
      std::fprintf(err, "\r[%d/%d] done%40s\n", step.done, step.total, "");
    } else {
      std::fprintf(err, "\r[%d/%d] %-40s", step.done + 1, step.total, Utf8(step.compose).c_str());
    }
    std::fflush(err);
  };
  std::wstring error;
  if (!package::BuildReleasePackage(args[1], args[2], progress, &error)) {
    // Ends the unfinished progress line so the error line starts on a line of its own.
    if (terminal) std::fputs("\n", err);
    return Fail(err, kInvalidData, Utf8(error));
  }
  return kExitOk;
}

}  // namespace pkgtool
