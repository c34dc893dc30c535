// The engine's records of a product and its composes, and the loaders that
// build them from the product description and the compose descriptions.
//
// A product description lists the product's composes ([HaveCompose] all)
// and holds one section of attributes per compose; a compose description
// lists its file sections ([HaveSection]), whose lines are file entries,
// and its option plug-ins ([OptionPlugin]). Results are the codes of
// config_results.h. A failed load leaves the record with whatever was read
// so far; callers discard it.
#ifndef CONFIG_DESCRIPTIONS_H_
#define CONFIG_DESCRIPTIONS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/description_paths.h"
#include "config/file_entry.h"
#include "config/ini_reader.h"

namespace config {

// The five languages whose titles and details the engine carries, in
// record order, as the four-digit suffixes of Title/Detail keys.
inline constexpr size_t kEngineLanguageCount = 5;
inline constexpr std::array<const wchar_t*, kEngineLanguageCount> kEngineLanguageSuffixes = {
    L"0804", L"0409", L"0411", L"0404", L"000A"};

inline constexpr size_t kMaxDependsLength = 255;
inline constexpr size_t kMaxResourceLength = 259;
inline constexpr size_t kMaxComposeNameLength = 127;
inline constexpr size_t kMaxTitleLength = 255;
inline constexpr size_t kMaxDetailLength = 511;

// ComposeRecord::flags: a member of a language group (its parent's section
// has LangGroup=1).
inline constexpr uint32_t kComposeFlagLangGroupMember = 0x2;
inline constexpr uint16_t kDefaultUiLanguage = 2052;

// What the update core decides for a compose.
enum class ComposeState : int {
  kNone = 0,
  kRemove = 1,
  kUpdate = 3,  // installed and being updated
  kNew = 4,
};

struct ComposeTexts {
  std::wstring title;   // at most kMaxTitleLength
  std::wstring detail;  // at most kMaxDetailLength
};

struct ComposeRecord {
  // Bookkeeping of the update core.
  int first_path_kind = 0;
  int second_path_kind = 0;
  bool installed = false;
  std::wstring new_ini;
  std::wstring installed_ini;
  bool uses_installed = false;

  std::wstring path;  // the compose description
  std::wstring name;  // its file name without extension
  std::vector<FileEntry> files;
  ComposeState state = ComposeState::kNone;
  std::vector<std::wstring> loaded_sections;
  CIniReader document;
  int cur_version = 1;  // [Version] CurVersion, at least 1
  int size = 0;         // [Version] Size
  std::wstring install_path;  // [Version] Path, relative to the install root
  PathKind path_kind = PathKind::kInstall;
  bool loaded = false;

  // Attributes from the compose's section of the product description.
  int type = 0;
  int base = 0;
  int update = 0;
  int hide = 0;
  int lang_group = 0;
  int new_show = 0;
  int must_update = 0;
  uint32_t support_os = 0;
  std::wstring depends;        // at most kMaxDependsLength
  std::wstring resource;       // at most kMaxResourceLength
  std::wstring attribute_name;  // the compose name again, at most kMaxComposeNameLength
  std::wstring parent;          // at most kMaxComposeNameLength
  std::array<ComposeTexts, kEngineLanguageCount> texts;  // kEngineLanguageSuffixes order
  uint32_t flags = 0;                                    // kComposeFlag* bits
  uint16_t ui_language = kDefaultUiLanguage;  // the engine sets the current one
  std::vector<std::wstring> names;  // used by the update core
};

struct ProductRecord {
  std::wstring name;  // description file name without extension
  PathKind compose_path_kind = PathKind::kInstall;
  std::wstring path;      // the product description
  std::wstring conflict;  // [Version] Conflict
  CIniReader document;
  std::wstring explicit_composes;  // the list it was loaded with; empty when from the description
  std::vector<std::unique_ptr<ComposeRecord>> composes;
  int product_id = 0;  // [Version] ProductID
};

// Loads a product description into `product` and adds its composes:
// the explicit list when one is given (split as written, nothing added),
// else [HaveCompose] all completed with parents and resources
// (ExpandComposeList). Composes the running system does not support
// (`system_os_mask`) are left out. Returns 0; kConfigMissingArgument (2)
// for a null record or an empty path; kConfigCannotLoad (18) when the
// description cannot be loaded; kConfigNoComposeList (300) without an
// explicit list and without a non-empty [HaveCompose] all; or the first
// non-zero result of AddCompose.
[[nodiscard]] int LoadProduct(ProductRecord* product, const std::wstring& path,
                              const std::wstring& explicit_composes, uint32_t system_os_mask);

// Creates the record of one compose for the product's path kind
// (ComposeDescriptionPath; the record's name is the key of `name`), reads its
// attributes from the product description's section of that name and
// appends it. A compose whose SupportOS shares no bit with
// `system_os_mask` is left out. Returns 0 (also for an empty name and a
// left-out compose); kConfigMissingArgument (2) for a null name or record;
// kConfigOutOfMemory (8) when the record cannot be created.
[[nodiscard]] int AddCompose(const wchar_t* name, ProductRecord* product,
                             uint32_t system_os_mask);

// The compose names of `list` (engine splitter) in order, each followed by
// its parent chain, then by each name of its Resource list with that name's
// parent chain; first appearances kept, names compared without case. A
// chain ends at an empty parent, at a parent written as two double quotes,
// at a compose that names itself and at any compose already met in the same
// chain, so parent cycles of any length end.
std::vector<std::wstring> ExpandComposeList(const ProductRecord& product,
                                            const std::wstring& list);

// Loads the compose description at compose->path into the record: titles
// and details from [Info] (unless Type is 2), CurVersion, Size, Path, the
// file entries of every section named in [HaveSection] and the option
// plug-ins. Returns 0; kConfigCannotLoad (18) when the description cannot be
// loaded; kConfigNoHaveSection (20) without [HaveSection];
// kConfigEmptyHaveSection (21) when it has no keys; kConfigBadFileSection
// (23) when a file section is missing, holds a line with too few fields, or
// repeats a file name of this compose. Each failure writes its engine-log
// line (the item-count text goes to standard output).
[[nodiscard]] int LoadZRFile(ComposeRecord* compose);

}  // namespace config

#endif  // CONFIG_DESCRIPTIONS_H_
