/*
 * Builds a release package from a product's source tree: finds the single product description,
 * stages UTF-16LE copies of the descriptions in a scratch folder, stamps each file line with its
 * size and checksum, packs marked files, and hands everything to a container object in a fixed
 * order. Builder::Run drives Build, which calls FindProduct, then Stage for both product files,
 * then AddCompose for each compose of Type 1; each failing step inside Build records its message
 * through Fail and returns false up the chain. The package is written to a ".partial" file that
 * Run moves over the output only on success, and the ".staging" folder is removed either way.
 */
#include "package/package_builder.h"

#include <map>
#include <set>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "config/file_entry.h"
#include "config/ini_check.h"
#include "config/ini_reader.h"
#include "config/lists.h"
#include "config/utf16.h"
#include "package/checksum.h"
#include "package/container_format.h"
#include "package/deed_box.h"
#include "package/file_support.h"
#include "package/packed_file.h"
#include "package/package_results.h"
#include "platform/files.h"

namespace package {
namespace {


// AppendBackslash leaves an existing "\" or "/" alone, so Join("a\", "b") and Join("a", "b") both
// give "a\b".
std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  std::wstring path = folder;
  AppendBackslash(&path);
  return path + name;
}

// Removes a folder tree that the builder made.
void RemoveTree(const std::wstring& folder) {
  // Depth first: the folder's files and subfolders are removed before RemoveFolder is called on
  // it. Failures are not reported, and a folder that cannot be listed is still passed to
  // RemoveFolder.
  std::vector<platform::FindEntry> entries;
  if (platform::ListFolder(folder, &entries) == platform::kErrorSuccess) {
    for (const platform::FindEntry& entry : entries) {
      const std::wstring path = Join(folder, entry.name);
      if ((entry.attributes & platform::kAttrDirectory) != 0) {
        RemoveTree(path);
      } else {
        RemoveLeftover(path);
      }
    }
  }
  (void)platform::RemoveFolder(folder);
}

// The line number of each (section, key) of a description, counted as the
// INI reader splits lines; names lower-cased.
std::map<std::pair<std::wstring, std::wstring>, int> KeyLines(const std::string& utf16) {
  std::map<std::pair<std::wstring, std::wstring>, int> lines;
  std::u16string units;
  // Pairs bytes as little-endian 16-bit units, so 0x5B 0x00 gives 0x005B; an odd last byte is
  // dropped.
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<uint8_t>(utf16[i]) |
                                          static_cast<uint8_t>(utf16[i + 1]) << 8));
  }
  std::wstring text = config::Utf16ToWide(units);
  std::wstring section;
  int number = 0;
  size_t start = 0;
  // The `<=` lets an empty text, or one ending in a line feed, still count a final line.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    std::wstring line = text.substr(start, end == std::wstring::npos ? end : end - start);
    ++number;
    // A byte-order mark at the start of a line is removed so a "[" behind it is still seen as a
    // section.
    if (!line.empty() && line[0] == 0xFEFF) line.erase(0, 1);
    line = base::Trim(line);
    if (!line.empty() && line[0] == L'[') {
      section = base::ToLower(base::Trim(line.substr(1, line.find(L']') - 1)));
    } else if (size_t eq = line.find(L'='); eq != std::wstring::npos) {
      // emplace keeps the first line of a repeated key, so messages point where the key first
      // appears; keys before any section go under the empty section name.
      lines.emplace(std::make_pair(section, base::ToLower(base::Trim(line.substr(0, eq)))),
                    number);
    }
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return lines;
}

class Builder {
 public:
  Builder(const std::wstring& source_dir, const std::wstring& output,
          const std::function<void(const BuildProgress&)>& progress)
      : source_(source_dir), output_(output), partial_(output + L".partial"),
        staging_(output + L".staging"), progress_(progress) {}

  // The container is released and the staging tree removed whatever Build returned; only then is
  // the partial file dropped on failure or moved into place on success.
  bool Run(std::wstring* error) {
    bool ok = Build();
    box_.reset();
    RemoveTree(staging_);
    if (!ok) {
      RemoveLeftover(partial_);
      *error = error_;
      return false;
    }
    // An existing output is deleted before the move, which is also asked to replace.
    RemoveLeftover(output_);
    if (platform::MoveFileTo(partial_, output_, platform::kMoveReplaceExisting) !=
        platform::kErrorSuccess) {
      RemoveLeftover(partial_);
      *error = L"cannot write " + output_;
      return false;
    }
    return true;
  }

 private:
  // Always returns false so callers can write `return Fail(...)`; only the last message is kept.
  bool Fail(const std::wstring& text) {
    error_ = text;
    return false;
  }

  // Reads a description, stores its UTF-16LE form in the staging folder.
  bool Stage(const std::wstring& source, const std::wstring& staged, std::string* utf16) {
    std::string bytes;
    if (!ReadWholeFile(source, &bytes)) return Fail(L"cannot read " + source);
    *utf16 = DescriptionToUtf16(bytes);
    (void)CreateParentFolders(staged);
    if (!WriteWholeFile(staged, reinterpret_cast<const uint8_t*>(utf16->data()), utf16->size())) {
      return Fail(L"cannot write " + staged);
    }
    return true;
  }

  // Takes the one non-folder entry whose lower-cased name is at least five characters, ends in
  // ".ini" and does not start with "setup_": "Demo.ini" gives product "Demo", while
  // "Setup_Demo.ini" is skipped. A second match is an error rather than a choice.
  bool FindProduct() {
    std::vector<platform::FindEntry> entries;
    if (platform::ListFolder(source_, &entries) != platform::kErrorSuccess) {
      return Fail(L"cannot read the folder " + source_);
    }
    for (const platform::FindEntry& entry : entries) {
      const std::wstring lower = base::ToLower(entry.name);
      if ((entry.attributes & platform::kAttrDirectory) != 0 || lower.size() < 5 ||
          lower.compare(lower.size() - 4, 4, L".ini") != 0 || lower.rfind(L"setup_", 0) == 0) {
        continue;
      }
      if (!product_.empty()) {
        return Fail(L"two product descriptions in " + source_ + L": " + product_ + L".ini and " +
                    entry.name);
      }
      product_ = entry.name.substr(0, entry.name.size() - 4);
    }
    if (product_.empty()) return Fail(L"no <Product>.ini in " + source_);
    return true;
  }

  bool Build() {
    if (!FindProduct()) return false;
    // Staging left from an earlier run is cleared before new copies go in.
    RemoveTree(staging_);
    const std::wstring product_path = Join(source_, product_ + L".ini");
    const std::wstring setup_path = Join(source_, L"Setup_" + product_ + L".ini");
    const std::wstring staged_product = Join(staging_, product_ + L".ini");
    const std::wstring staged_setup = Join(staging_, L"Setup_" + product_ + L".ini");
    std::string bytes;
    // Both calls share `bytes`; only the staged files are used afterwards.
    if (!Stage(product_path, staged_product, &bytes) || !Stage(setup_path, staged_setup, &bytes)) {
      return false;
    }
    config::CIniReader product;
    // The product is loaded from its staged UTF-16LE copy, not from the source file.
    if (!product.LoadFile(staged_product)) return Fail(L"cannot load " + product_path);
    const std::wstring all = product.GetValue(L"HaveCompose", L"all");
    const std::vector<std::wstring> composes = config::SplitEngineList(all);
    if (composes.empty()) return Fail(product_path + L": [HaveCompose] all is empty");
    std::set<std::wstring> seen;
    for (const std::wstring& compose : composes) {
      // Names are compared lower-cased, so "Base" and "base" count as the same compose.
      if (!seen.insert(base::ToLower(compose)).second) {
        return Fail(product_path + L": compose " + compose + L" is listed twice");
      }
    }

    box_.reset(CreateDeedBox());
    if (!box_) return Fail(L"out of memory");
    // The container gets the raw `all` text, not the split list.
    if (box_->Create(product_.c_str(), partial_.c_str(), all.c_str(), kPackageTypeRelease) != 1) {
      return Fail(L"cannot create " + output_ + L" (are the product and compose lists short "
                  L"enough?)");
    }
    // The first argument is 1 for the product description and 0 for the setup file; both go under
    // the product name.
    if (box_->AddFixFile(1, product_.c_str(), staged_product.c_str()) != 1 ||
        box_->AddFixFile(0, product_.c_str(), staged_setup.c_str()) != 1) {
      return Fail(L"cannot add the product descriptions");
    }
    std::vector<std::wstring> with_files;
    for (const std::wstring& compose : composes) {
      // Type defaults to 1, so a compose without a Type key gets its description and files;
      // composes of other types get neither here.
      if (product.GetIntValue(compose, L"Type", 1) == 1) with_files.push_back(compose);
    }
    BuildProgress step;
    step.total = static_cast<int>(with_files.size());
    for (const std::wstring& compose : with_files) {
      step.compose = compose;
      // Progress is reported before each compose with the number finished so far, then once more
      // below with an empty compose name and done equal to total.
      if (progress_) progress_(step);
      if (!AddCompose(compose)) return false;
      ++step.done;
    }
    step.compose.clear();
    if (progress_) progress_(step);
    const std::wstring update_pack = Join(source_, L"ZrUpdatePack");
    std::vector<platform::FindEntry> entries;
    // The tree is added only when the folder exists, can be listed and has at least one entry;
    // otherwise it is left out without an error.
    if (platform::IsFolder(update_pack) &&
        platform::ListFolder(update_pack, &entries) == platform::kErrorSuccess &&
        !entries.empty() && box_->AddDirectory(kUpdatePackRoot, update_pack.c_str()) != 1) {
      return Fail(L"cannot add " + update_pack);
    }
    return true;
  }

  bool AddCompose(const std::wstring& compose) {
    // The compose name becomes a file name under both "compose" and "files", so it must be a
    // single plain component.
    if (!base::IsPlainFileName(compose)) return Fail(L"compose name is not a file name: " + compose);
    const std::wstring source_ini = Join(Join(source_, L"compose"), compose + L".ini");
    const std::wstring staged_ini = Join(Join(staging_, L"compose"), compose + L".ini");
    std::string utf16;
    if (!platform::PathExists(source_ini)) return Fail(L"missing " + source_ini);
    if (!Stage(source_ini, staged_ini, &utf16)) return false;
    const auto lines = KeyLines(utf16);
    // Gives "path:line" for messages, or "path:?" when the key was not found; the lookup is
    // lower-cased to match KeyLines.
    auto where = [&](const std::wstring& section, const std::wstring& key) {
      auto found = lines.find({base::ToLower(section), base::ToLower(key)});
      return source_ini + L":" + (found == lines.end() ? L"?" : std::to_wstring(found->second));
    };
    config::CIniReader document;
    if (!document.LoadFile(staged_ini)) return Fail(L"cannot load " + source_ini);
    const config::IniSection* have = document.FindSection(L"HaveSection");
    if (have == nullptr || config::CIniReader::GetKeyCount(have) == 0) {
      return Fail(source_ini + L": no [HaveSection] list");
    }
    struct Item {
      config::FileEntry entry;
      std::wstring source;
    };
    std::vector<Item> items;
    std::set<std::wstring> names;
    const std::wstring files_root = Join(Join(source_, L"files"), compose);
    // The engine loads a file section once however often [HaveSection]
    // names it, and passes over an empty name; the package carries the same.
    std::set<std::wstring> sections_seen;
    // Each key of [HaveSection] holds a list of section names; the key itself is only used to
    // locate messages.
    for (size_t i = 0; i < config::CIniReader::GetKeyCount(have); ++i) {
      for (const std::wstring& section_name :
           config::SplitEngineList(config::CIniReader::GetKeyAt(have, i)->value)) {
        if (section_name.empty() || !sections_seen.insert(base::ToLower(section_name)).second) {
          continue;
        }
        const config::IniSection* section = document.FindSection(section_name);
        if (section == nullptr) {
          return Fail(where(L"HaveSection", config::CIniReader::GetKeyAt(have, i)->key) +
                      L": file section [" + section_name + L"] is missing");
        }
        for (size_t k = 0; k < config::CIniReader::GetKeyCount(section); ++k) {
          const config::IniEntry* line = config::CIniReader::GetKeyAt(section, k);
          Item item;
          std::wstring count_error;
          if (!config::ParseFileLine(line->key, line->value, &item.entry, &count_error)) {
            return Fail(where(section_name, line->key) + L": bad file line for " + line->key +
                        L" (sixteen comma-separated fields are needed)");
          }
          // Name, SubDir and Dest from the description are checked before any of them becomes part
          // of a source path.
          if (!base::IsPlainFileName(item.entry.name) ||
              (!item.entry.sub_dir.empty() && !IsSafeRelativePath(item.entry.sub_dir)) ||
              (!item.entry.dest.empty() && !IsSafeDestination(item.entry.dest))) {
            return Fail(where(section_name, line->key) + L": name, SubDir or Dest of " +
                        line->key + L" leaves its folder");
          }
          // File names must be unique across the whole compose, compared lower-cased, even between
          // different sections and SubDirs.
          if (!names.insert(base::ToLower(item.entry.name)).second) {
            return Fail(where(section_name, line->key) + L": duplicate file name " +
                        item.entry.name);
          }
          item.source = item.entry.sub_dir.empty()
                            ? Join(files_root, item.entry.name)
                            : Join(Join(files_root, item.entry.sub_dir), item.entry.name);
          if (!platform::PathExists(item.source) || platform::IsFolder(item.source)) {
            return Fail(where(section_name, line->key) + L": missing file " + item.source);
          }
          uint64_t size = 0;
          // FileFlags picks a whole-file checksum or a sampled one; either call also sets `size`.
          const uint32_t crc = (item.entry.file_flags & config::kFileFlagWholeChecksum) != 0
                                   ? FileChecksum(item.source, &size)
                                   : FileSampleChecksum(item.source, &size);
          // The line is rebuilt from its raw comma fields: field 12 gets the checksum as eight
          // upper-case hex digits (0x1A2B gives "00001A2B") and field 14 the size in bytes; every
          // other field is kept as written.
          std::vector<std::wstring> fields = base::Split(line->value, L',');
          fields[12] = base::FormatW(L"%08X", crc);
          fields[14] = std::to_wstring(size);
          std::wstring value;
          for (size_t f = 0; f < fields.size(); ++f) value += (f ? L"," : L"") + fields[f];
          if (!document.SetValue(section_name, line->key, value)) {
            return Fail(where(section_name, line->key) + L": cannot update the line");
          }
          // Packed copies are named by compose and item index, so the fourth item of "Base"
          // becomes "Base_3.yip". The item's source then points at that copy, so the container
          // receives packed bytes while the stamped size and checksum describe the original file.
          if (item.entry.packed == 1) {
            const std::wstring packed =
                Join(Join(staging_, L"packed"),
                     compose + L"_" + std::to_wstring(items.size()) + L".yip");
            (void)CreateParentFolders(packed);
            const int result = PackFile(item.source, packed);
            if (result != kPackOk) {
              return Fail(where(section_name, line->key) + L": cannot pack " + item.source +
                          L" (code " + std::to_wstring(result) + L")");
            }
            item.source = packed;
          }
          items.push_back(std::move(item));
        }
      }
    }
    // Both steps must succeed before the staged description is handed to the container.
    if (!document.SaveFile() || !config::UpdateComposeFileSize(&document)) {
      return Fail(L"cannot write " + staged_ini);
    }
    if (box_->AddComposeIni(compose.c_str(), staged_ini.c_str()) != 1) {
      return Fail(L"cannot add " + source_ini);
    }
    // Files are added after their compose description, in the order their lines were read.
    for (const Item& item : items) {
      if (box_->AddComFile(compose.c_str(), item.entry.sub_dir.c_str(), item.entry.dest.c_str(),
                           item.entry.name.c_str(), item.source.c_str()) != 1) {
        return Fail(L"cannot add " + item.source + L" (entry name too long?)");
      }
    }
    return true;
  }

  std::wstring source_;
  std::wstring output_;
  std::wstring partial_;
  std::wstring staging_;
  std::function<void(const BuildProgress&)> progress_;
  std::wstring product_;
  DeedBoxPtr box_;
  std::wstring error_;
};

}  // namespace

// Input starting with 0xFF 0xFE is returned unchanged; anything else is decoded as UTF-8 and
// written behind a new 0xFF 0xFE.
std::string DescriptionToUtf16(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    return bytes;
  }
  std::string text = bytes;
  // Drops a UTF-8 mark so it does not reach the UTF-16 text as a character.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::string utf16 = "\xFF\xFE";
  config::AppendUtf16Le(base::Utf8ToWide(text), &utf16);
  return utf16;
}

bool BuildReleasePackage(const std::wstring& source_dir, const std::wstring& output,
                         const std::function<void(const BuildProgress&)>& progress,
                         std::wstring* error) {
  // A Builder serves one build only; its state lives for this call.
  Builder builder(source_dir, output, progress);
  return builder.Run(error);
}

}  // namespace package
