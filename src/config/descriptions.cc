/*
 * Builds the product and compose records from their INI descriptions. LoadProduct loads the
 * product description and picks the compose names, either the explicit list or ExpandComposeList's
 * expansion of [HaveCompose] all. It passes each name to AddCompose, which fills a record from the
 * product's section of that name and drops composes the system mask rules out. LoadZRFile then
 * loads one compose's own description: texts, version, size and path, then every file section
 * named in [HaveSection], parsed line by line. Duplicate file names are caught through a
 * case-insensitive FileNameIndex, which later also places the option plug-ins. LoadZRFile reads
 * the path and type that AddCompose set, so it must run after it.
 */
#include "config/descriptions.h"

#include <cstdint>
#include <cwctype>
#include <new>
#include <unordered_map>
#include <utility>

#include "base/engine_log.h"
#include "base/text.h"
#include "config/config_results.h"
#include "config/lists.h"
#include "config/os_mask.h"
#include "config/utf16.h"

namespace config {

namespace {

// A missing key gives an empty string, so callers treat absent and empty values alike.
std::wstring ValueIn(const IniSection* section, const wchar_t* key) {
  const IniEntry* entry = CIniReader::FindKey(section, key);
  return entry != nullptr ? entry->value : std::wstring();
}

// A missing key and an empty value both give `default_value`; only a non-empty value goes to
// ParseIniInt.
int IntIn(const IniSection* section, const wchar_t* key, int default_value) {
  const IniEntry* entry = CIniReader::FindKey(section, key);
  if (entry == nullptr || entry->value.empty()) return default_value;
  return ParseIniInt(entry->value);
}

// Reads every attribute of one compose from the product description's section named `name`. A key
// that is absent leaves the field at 0 or empty.
void ReadComposeAttributes(const CIniReader& description, const std::wstring& name,
                           ComposeRecord* record) {
  const IniSection* section = description.FindSection(name);
  record->type = IntIn(section, L"Type", 0);
  record->base = IntIn(section, L"Base", 0);
  record->update = IntIn(section, L"Update", 0);
  record->hide = IntIn(section, L"Hide", 0);
  record->lang_group = IntIn(section, L"LangGroup", 0);
  record->new_show = IntIn(section, L"NewShow", 0);
  record->must_update = IntIn(section, L"MustUpdate", 0);
  // SupportOS is hexadecimal, unlike the decimal keys above.
  record->support_os = HexToInt(ValueIn(section, L"SupportOS"));
  record->depends = CutToUtf16Units(ValueIn(section, L"Depends"), kMaxDependsLength);
  record->resource = CutToUtf16Units(ValueIn(section, L"Resource"), kMaxResourceLength);
  record->attribute_name = CutToUtf16Units(name, kMaxComposeNameLength);
  record->parent = CutToUtf16Units(ValueIn(section, L"Parent"), kMaxComposeNameLength);
  // Keys are built from the suffix table, e.g. suffix "0409" reads "Title0409" and "Detail0409"
  // into texts[1].
  for (size_t i = 0; i < kEngineLanguageCount; ++i) {
    std::wstring suffix = kEngineLanguageSuffixes[i];
    record->texts[i].title =
        CutToUtf16Units(ValueIn(section, (L"Title" + suffix).c_str()), kMaxTitleLength);
    record->texts[i].detail =
        CutToUtf16Units(ValueIn(section, (L"Detail" + suffix).c_str()), kMaxDetailLength);
  }
  // The language-group flag comes from the parent's section, not the compose's own: it is set when
  // the section named by Parent has LangGroup=1.
  if (!record->parent.empty() &&
      IntIn(description.FindSection(record->parent), L"LangGroup", 0) == 1) {
    record->flags |= kComposeFlagLangGroupMember;
  }
}

// The compose's file entries by name without case, holding only indices
// into the entry list, so loading stays linear and allocates no name copies.
class FileNameIndex {
 public:
  // Returned by Find when no entry matches.
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit FileNameIndex(const std::vector<FileEntry>* files) : files_(files) {}
  void Reserve(size_t count) { by_hash_.reserve(count); }

  // Compares the case-insensitive hash first, then checks each candidate with EqualsNoCase,
  // because different names can share a hash value.
  size_t Find(const std::wstring& name) const {
    auto range = by_hash_.equal_range(HashNoCase(name));
    for (auto it = range.first; it != range.second; ++it) {
      if (base::EqualsNoCase((*files_)[it->second].name, name)) return it->second;
    }
    return kNone;
  }
  // Stores an index rather than a pointer, so it stays valid when `files` reallocates as entries
  // are appended. Call this only after the entry has been pushed.
  void Add(size_t index) { by_hash_.emplace(HashNoCase((*files_)[index].name), index); }

 private:
  // FNV-1a over the lower-cased characters, as EqualsNoCase compares them.
  static size_t HashNoCase(const std::wstring& name) {
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : name) {
      hash ^= static_cast<uint64_t>(std::towlower(static_cast<wint_t>(c)));
      hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
  }

  const std::vector<FileEntry>* files_;
  std::unordered_multimap<size_t, size_t> by_hash_;
};

// Loads one file section of a compose; false on a missing section, a bad
// line or a file name the compose already has.
bool LoadFileSection(const std::wstring& section_name, ComposeRecord* compose,
                     FileNameIndex* index) {
  // An empty name, or a section already loaded (compared without case), counts as success. This
  // way a section listed twice in [HaveSection] adds its files only once.
  if (section_name.empty() || ListContainsNoCase(compose->loaded_sections, section_name)) {
    return true;
  }
  const IniSection* section = compose->document.FindSection(section_name);
  if (section == nullptr) {
    base::EngineLogF(L"  error: can not find \"%ls\" section .\n", section_name.c_str());
    return false;
  }
  // Marked as loaded before its lines are parsed, so a failure part-way still counts it as loaded.
  compose->loaded_sections.push_back(section_name);
  const size_t count = CIniReader::GetKeyCount(section);
  for (size_t i = 0; i < count; ++i) {
    const IniEntry* line = CIniReader::GetKeyAt(section, i);
    FileEntry entry;
    // No error text pointer is passed, so a short line's message goes to standard output.
    if (!ParseFileLine(line->key, line->value, &entry)) return false;
    entry.section = section->name();
    entry.compose = compose->name;
    entry.compose_path = compose->install_path;
    // The duplicate check spans every section of this compose already loaded, not just the current
    // one.
    if (index->Find(entry.name) != FileNameIndex::kNone) {
      base::EngineLogF(L"  文件%ls在组件%ls中有多个地方出现，请修改！\n", entry.name.c_str(),
                       compose->name.c_str());
      return false;
    }
    // Pushed before Add, because Add reads the name back through the vector at `size() - 1`.
    compose->files.push_back(std::move(entry));
    index->Add(compose->files.size() - 1);
  }
  return true;
}

// Each [OptionPlugin] line has a file name as its key and "parent,plugin" as its value. Lines
// whose file is unknown, or whose value does not split into exactly two items, are skipped.
void LoadOptionPlugins(ComposeRecord* compose, const FileNameIndex& index) {
  const IniSection* section = compose->document.FindSection(L"OptionPlugin");
  const size_t count = CIniReader::GetKeyCount(section);
  for (size_t i = 0; i < count; ++i) {
    const IniEntry* line = CIniReader::GetKeyAt(section, i);
    size_t found = index.Find(line->key);
    if (found == FileNameIndex::kNone) continue;
    std::vector<std::wstring> items = base::Split(line->value, L',');
    if (items.size() != 2) continue;
    FileEntry& entry = compose->files[found];
    OptionPluginSlot* free_slot = nullptr;
    // An existing slot with an empty plugin is reused before a new one is appended.
    for (OptionPluginSlot& slot : entry.plugins) {
      if (slot.plugin.empty()) {
        free_slot = &slot;
        break;
      }
    }
    // A new slot is appended only while the entry holds fewer than kOptionPluginSlots. With ten
    // filled slots the eleventh line for that file is logged and dropped.
    if (free_slot == nullptr && entry.plugins.size() < kOptionPluginSlots) {
      free_slot = &entry.plugins.emplace_back();
    }
    if (free_slot == nullptr) {
      base::EngineLogW(L"waring!!! option clsid one file must least then 10, clsid=",
                       line->value.c_str());
      continue;
    }
    free_slot->parent = CutToUtf16Units(items[0], kMaxClsidLength);
    free_slot->plugin = CutToUtf16Units(items[1], kMaxClsidLength);
  }
}

}  // namespace

// Sets path, path kind and name before loading, so they stay set even when LoadFile fails.
int LoadProduct(ProductRecord* product, const std::wstring& path,
                const std::wstring& explicit_composes, uint32_t system_os_mask) {
  if (product == nullptr || path.empty()) return kConfigMissingArgument;
  product->path = path;
  product->compose_path_kind = PathKind::kInstall;
  product->name = FileTitleOf(path);
  if (!product->document.LoadFile(path)) return kConfigCannotLoad;
  product->conflict = product->document.GetValue(L"Version", L"Conflict");
  product->product_id = product->document.GetIntValue(L"Version", L"ProductID", 0);
  // Cleared only after the description has loaded.
  product->composes.clear();

  std::vector<std::wstring> names;
  if (!explicit_composes.empty()) {
    product->explicit_composes = explicit_composes;
    names = SplitEngineList(explicit_composes);
  } else {
    product->explicit_composes.clear();
    std::wstring all = product->document.GetValue(L"HaveCompose", L"all");
    if (all.empty()) return kConfigNoComposeList;
    names = ExpandComposeList(*product, all);
  }
  for (const std::wstring& name : names) {
    // Stops at the first failing compose; composes appended before it stay in the product.
    int result = AddCompose(name.c_str(), product, system_os_mask);
    if (result != kConfigOk) return result;
  }
  return kConfigOk;
}

// The record is built fully before it is appended, so a failure never leaves a half-filled record
// in the product.
int AddCompose(const wchar_t* name, ProductRecord* product, uint32_t system_os_mask) {
  if (name == nullptr || product == nullptr) return kConfigMissingArgument;
  if (*name == L'\0') return kConfigOk;
  std::unique_ptr<ComposeRecord> record;
  // Covers every allocation made while the record is filled, so a bad_alloc from any of these
  // steps returns kConfigOutOfMemory.
  try {
    record = std::make_unique<ComposeRecord>();
    record->path = ComposeDescriptionPath(name, product->compose_path_kind);
    record->name = FileTitleOf(record->path);
    record->path_kind = product->compose_path_kind;
    ReadComposeAttributes(product->document, record->name, record.get());
  } catch (const std::bad_alloc&) {
    return kConfigOutOfMemory;
  }
  // Not offered on this system: the compose does not exist here.
  if (!OsMaskAllows(record->support_os, system_os_mask)) return kConfigOk;
  // Only Type 1 composes take the product's path kind as their first path kind at this point.
  if (record->type == 1) {
    record->first_path_kind = static_cast<int>(product->compose_path_kind);
    record->second_path_kind = 0;
  }
  product->composes.push_back(std::move(record));
  return kConfigOk;
}

// `add` keeps the first appearance of each name, compared without case. Chains stop early at any
// name already met, but `add` still skips names another chain already put in the result.
std::vector<std::wstring> ExpandComposeList(const ProductRecord& product,
                                            const std::wstring& list) {
  const CIniReader& description = product.document;
  std::vector<std::wstring> result;
  auto add = [&result](const std::wstring& name) {
    if (!ListContainsNoCase(result, name)) result.push_back(name);
  };
  auto add_parent_chain = [&](const std::wstring& start) {
    std::vector<std::wstring> chain = {start};
    std::wstring current = start;
    for (;;) {
      std::wstring parent = CutToUtf16Units(description.GetValue(current, L"Parent"),
                                            kMaxComposeNameLength);
      // Besides the ends a description may write, a name already met in
      // this chain ends it: parents that point back round would never end.
      if (parent.empty() || parent == L"\"\"" || ListContainsNoCase(chain, parent)) return;
      add(parent);
      chain.push_back(parent);
      current = parent;
    }
  };
  for (const std::wstring& name : SplitEngineList(list)) {
    add(name);
    add_parent_chain(name);
    for (const std::wstring& resource :
         SplitEngineList(description.GetValue(name, L"Resource"))) {
      add(resource);
      add_parent_chain(resource);
    }
  }
  return result;
}

// `loaded` is cleared first and set only on full success, so any early return leaves it false.
int LoadZRFile(ComposeRecord* compose) {
  if (compose == nullptr) return kConfigMissingArgument;
  compose->loaded = false;
  CIniReader& document = compose->document;
  if (!document.LoadFile(compose->path)) {
    base::EngineLogF(L"Error,LoadZRFile file=%ls", compose->path.c_str());
    return kConfigCannotLoad;
  }
  // Type 2 composes keep the titles and details already read from the product description.
  if (compose->type != 2) {
    for (size_t i = 0; i < kEngineLanguageCount; ++i) {
      std::wstring suffix = kEngineLanguageSuffixes[i];
      compose->texts[i].title =
          CutToUtf16Units(document.GetValue(L"Info", L"Title" + suffix), kMaxTitleLength);
      compose->texts[i].detail =
          CutToUtf16Units(document.GetValue(L"Info", L"Detail" + suffix), kMaxDetailLength);
    }
  }
  int cur_version = document.GetVersionValue(L"CurVersion");
  // A CurVersion of 0, a negative one or a missing one is stored as 1.
  compose->cur_version = cur_version < 1 ? 1 : cur_version;
  compose->files.clear();
  compose->loaded_sections.clear();

  const IniSection* have_section = document.FindSection(L"HaveSection");
  if (have_section == nullptr) {
    base::EngineLogF(L"Error,not found HaveSection key in this file=%ls", compose->path.c_str());
    return kConfigNoHaveSection;
  }
  const size_t list_count = CIniReader::GetKeyCount(have_section);
  // Size and Path are read only after [HaveSection] is known to have keys.
  if (list_count == 0) return kConfigEmptyHaveSection;
  compose->size = document.GetIntValue(L"Version", L"Size", 0);
  compose->install_path = document.GetValue(L"Version", L"Path");

  // The duplicate test and the plug-in lookup go through this index.
  FileNameIndex index(&compose->files);
  size_t expected_files = 0;
  // Counts the lines of each listed section, to size the vector and the index once up front.
  for (size_t i = 0; i < list_count; ++i) {
    for (const std::wstring& section_name :
         SplitEngineList(CIniReader::GetKeyAt(have_section, i)->value)) {
      expected_files += CIniReader::GetKeyCount(document.FindSection(section_name));
    }
  }
  // Saves moving the entries while they are appended. A section listed
  // twice is counted twice, so the count is held to the lines the document
  // has: a description repeating one name cannot make this allocate more.
  size_t document_lines = 0;
  for (size_t i = 0; i < document.GetSectionCount(); ++i) {
    document_lines += CIniReader::GetKeyCount(document.GetSectionAt(i));
  }
  // Example: "A,A" naming a 1000-line section counts 2000, but the document has perhaps 1010 lines
  // in all, so 1010 is reserved.
  if (expected_files > document_lines) expected_files = document_lines;
  compose->files.reserve(expected_files);
  index.Reserve(expected_files);
  for (size_t i = 0; i < list_count; ++i) {
    const IniEntry* list = CIniReader::GetKeyAt(have_section, i);
    for (const std::wstring& section_name : SplitEngineList(list->value)) {
      if (!LoadFileSection(section_name, compose, &index)) return kConfigBadFileSection;
    }
  }
  // Runs after every file section has loaded, so a plug-in line can name a file from any section.
  LoadOptionPlugins(compose, index);
  compose->loaded = true;
  return kConfigOk;
}

}  // namespace config
