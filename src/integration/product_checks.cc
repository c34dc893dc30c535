/*
 * Implements the pre-install checks of a product setup file. ParseSupportOs and OsName turn [Main]
 * SupportOS and the system's mask into a bit test and a name for the refusal text. RegistryProbe
 * walks a probe section entry by entry, asking or warning the user through product texts.
 * ConflictsPresent looks up uninstall entries or full key texts. CheckProduct chains the checks in
 * a fixed order and stops at the first refusal. RecordCurrentSystem writes a mask back into the
 * same setup file.
 */
#include "integration/product_checks.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "config/ini_reader.h"
#include "integration/registry_script.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace integration {
namespace {

constexpr uint32_t kMbIconExclamation = 0x30;
constexpr uint32_t kMbDefButton2 = 0x100;
// Yes/No with the exclamation icon and the second button (No) as default, so pressing Enter
// answers No.
constexpr uint32_t kQuestionFlags = platform::kMbYesNo | kMbIconExclamation | kMbDefButton2;
// A conflict's entry name is appended to this text, so the result starts with a root name that
// KeyTextExists can parse.
constexpr wchar_t kUninstallKey[] =
    L"HKEY_LOCAL_"
    L"MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr size_t kMaxSupportOsLength = 16;

// Builds entry names such as "Reg3" or "Yes3" from a prefix and the entry index.
std::wstring Key(const wchar_t* name, int index) { return base::FormatW(L"%ls%d", name, index); }

// Shows a product text with an empty caption and no owner, and returns the button the user
// pressed.
int ShowText(const ProductSetup& product, uint32_t id, uint32_t flags) {
  return platform::ShowMessageBox(product.Text(id), L"", flags);
}

// Reads a decimal text id; wcstoul gives 0 for text without leading digits, so such an entry shows
// product text 0.
uint32_t TextId(const std::wstring& text) {
  return static_cast<uint32_t>(std::wcstoul(text.c_str(), nullptr, 10));
}

// RegOpenKeyExW(HKLM, path, KEY_READ) and RegQueryValueExW(name) succeed.
bool ValueExists(const std::wstring& path, const std::wstring& name) {
  platform::RegKey key;
  if (key.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead) != 0) return false;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  return key.QueryRaw(name, &type, &data) == 0;
}

}  // namespace

std::wstring OsName(uint32_t mask) {
  // Bit 0 is tested before anything else, so any mask with it set is named " Windows ME/98/95 "
  // whatever its other bits are.
  if (mask & 0x1) return L" Windows ME/98/95 ";
  // A 64-bit system's mask carries no version bit; without a name the
  // refusal would read "only used under  OS".
  if (mask == 0x400) return L" 64-bit Windows ";
  if (mask == 0x2000000) return L" 64-bit Windows 2003 ";
  // Only an exact high word matches: 0x200000 gives " Windows XP ", but a mask with two version
  // bits set falls to the empty default.
  switch (mask & 0xFFFF0000) {
    case 0x10000:
      return L" Windows 95 ";
    case 0x20000:
      return L" Windows 98 ";
    case 0x40000:
      return L" Windows Me ";
    case 0x80000:
      return L" Windows NT 4.0 ";
    case 0x100000:
      return L" Windows 2000 ";
    case 0x200000:
      return L" Windows XP ";
    case 0x400000:
      return L" Windows XP SP2 ";
    case 0x800000:
      return L" Windows 2003 ";
    case 0x1000000:
      return L" Windows Vista ";
    default:
      return L"";
  }
}

uint32_t ParseSupportOs(const std::wstring& text) {
  // Example: "0x1F" is read from the right as 'F' then '1', and stops at 'x', giving 0x1F;
  // "3F0000" gives 0x3F0000.
  std::wstring digits = text.substr(0, kMaxSupportOsLength);
  uint32_t value = 0;
  unsigned shift = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, shift += 4) {
    wchar_t c = static_cast<wchar_t>(std::towupper(*it));
    uint32_t digit = 0;
    if (c >= L'0' && c <= L'9') {
      digit = c - L'0';
    } else if (c >= L'A' && c <= L'F') {
      digit = c - L'A' + 10;
    } else {
      break;
    }
    // Shifting a 32-bit value by 32 or more is undefined, so digits beyond the eighth from the
    // right are dropped instead.
    if (shift < 32) value |= digit << shift;
  }
  return value;
}

int RegistryProbe(const ProductSetup& product, const std::wstring& section) {
  const config::CIniReader& file = product.setup_file();
  // Starts at 3 so that an empty or absent section (count 0) reports nothing found.
  int result = 3;
  int count = file.GetIntValue(section, L"count", 0);
  for (int i = 1; i <= count; ++i) {
    bool exists =
        ValueExists(file.GetValue(section, Key(L"Reg", i)), file.GetValue(section, Key(L"Key", i)));
    bool bad = base::EqualsNoCase(file.GetValue(section, Key(L"Bad", i)), L"TRUE");
    // The Yes text is used when the value exists and the No text when it is missing.
    std::wstring text = file.GetValue(section, Key(exists ? L"Yes" : L"No", i));
    if (exists) {
      if (bad) {
        if (!text.empty()) (void)ShowText(product, TextId(text), platform::kMbIconError);
        return 0;
      }
      if (!text.empty() && ShowText(product, TextId(text), kQuestionFlags) == platform::kIdNo) {
        return 0;
      }
      // A later entry whose value is missing without a refusal resets this to 3, so the last such
      // entry decides between 2 and 3.
      result = 2;
    } else if (!bad) {
      if (!text.empty() && ShowText(product, TextId(text), kQuestionFlags) == platform::kIdNo) {
        return 1;
      }
      result = 3;
    } else if (!text.empty()) {
      (void)ShowText(product, TextId(text), platform::kMbIconError);
      return 1;
    }
  }
  return result;
}

bool KeyTextExists(const std::wstring& key_text) {
  size_t slash = key_text.find(L'\\');
  // With no backslash, substr keeps the whole text as the root name and the subkey below is empty,
  // so the root itself is opened.
  platform::RootKey root = ParseRootName(key_text.substr(0, slash));
  if (root == 0) return false;
  std::wstring rest = slash == std::wstring::npos ? L"" : key_text.substr(slash + 1);
  platform::RegKey key;
  return key.Open(root, rest, platform::kKeyQueryValue) == 0;
}

bool ConflictsPresent(const ProductSetup& product, std::vector<std::wstring>* names) {
  const config::IniSection* section = product.setup_file().FindSection(L"Conflict");
  bool found = false;
  for (size_t i = 0; i < config::CIniReader::GetKeyCount(section); ++i) {
    std::vector<std::wstring> fields =
        base::Split(config::CIniReader::GetKeyAt(section, i)->value, L',');
    if (fields.size() <= 3) continue;
    // The uninstall entry is tried first; either field naming an existing key is enough.
    bool matches = (!fields[1].empty() && KeyTextExists(kUninstallKey + fields[1])) ||
                   (!fields[2].empty() && KeyTextExists(fields[2]));
    if (!matches) continue;
    found = true;
    // An empty name field still appends an empty name, so `names` keeps one element per matching
    // entry.
    names->push_back(fields[0].empty() ? L"" : product.Text(TextId(fields[0])));
  }
  return found;
}

int CheckProduct(const ProductSetup& product, uint32_t system_mask,
                 const std::function<bool()>& installed_blocks_run) {
  uint32_t supported = ParseSupportOs(product.MainText(L"SupportOS"));
  // Example: SupportOS 0x300000 with system mask 0x200000 shares a bit and passes; with 0x800000
  // it is refused.
  if (supported != 0 && (supported & system_mask) == 0) {
    std::wstring text =
        base::FillPlaceholders(product.Text(kTextSystemNotSupported), {OsName(system_mask)});
    (void)platform::ShowMessageBox(text, L"", platform::kMbIconError);
    return kCheckRefused;
  }
  // The install probe runs before [VizozaReg] and the conflict check; when it finds the product,
  // those checks are skipped.
  int installed = RegistryProbe(product, L"IsRepairReg");
  if (installed == 0 || installed == 1) return kCheckRefused;
  if (installed == 2) {
    // An empty callback counts as never blocking, so the run becomes maintenance.
    if (!installed_blocks_run || !installed_blocks_run()) return kCheckInstalledAlready;
    (void)ShowText(product, kTextInstalledBlocks, platform::kMbIconError);
    return kCheckRefused;
  }
  int required = RegistryProbe(product, L"VizozaReg");
  if (required == 0 || required == 1) return kCheckRefused;
  std::vector<std::wstring> conflicts;
  if (ConflictsPresent(product, &conflicts) &&
      ShowText(product, kTextConflict, kQuestionFlags) == platform::kIdNo) {
    return kCheckRefused;
  }
  return kCheckInstall;
}

bool RecordCurrentSystem(ProductSetup* product, uint32_t system_mask) {
  // Example: a mask of 0x400 keeps no version bits and is written as "0", which ParseSupportOs
  // later reads as every system.
  uint32_t mask = (system_mask & 0x1) ? system_mask : (system_mask & 0xFFFF0000);
  config::CIniReader& file = product->mutable_setup_file();
  // A failed SetValue returns before saving, so the file on disk is left unchanged.
  if (!file.SetValue(L"Main", L"SupportOS", base::FormatW(L"%x", mask))) return false;
  return file.SaveFile();
}

}  // namespace integration
