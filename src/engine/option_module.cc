/*
 * Parses braced class identifier text into the Guid record and loads the option host library,
 * resolving its four exports into function pointers. COptionModule::Load first frees any earlier
 * library through the virtual FreeLibrary, which nulls the pointers before the base releases the
 * library, so no pointer outlives the code it points into.
 */
#include "engine/option_module.h"

#include "engine/paths.h"

namespace engine {

namespace {

// The value of one hexadecimal digit, or -1.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits of `text` from *at into *value.
bool ReadHex(const std::wstring& text, size_t* at, size_t digits, uint32_t* value) {
  *value = 0;
  for (size_t i = 0; i < digits; ++i, ++*at) {
    int digit = HexDigit(text[*at]);
    if (digit < 0) return false;
    *value = (*value << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

bool ParseBraced(const std::wstring& text, Guid* guid) {
  // {8-4-4-4-12}: 38 characters.
  if (text.size() != 38 || text[0] != L'{' || text[37] != L'}') return false;
  // With the length and the four dash positions checked up front, every ReadHex below stays inside
  // the text and only has to check digits.
  if (text[9] != L'-' || text[14] != L'-' || text[19] != L'-' || text[24] != L'-') return false;
  size_t at = 1;
  uint32_t value = 0;
  if (!ReadHex(text, &at, 8, &value)) return false;
  guid->data1 = value;
  ++at;
  if (!ReadHex(text, &at, 4, &value)) return false;
  guid->data2 = static_cast<uint16_t>(value);
  ++at;
  if (!ReadHex(text, &at, 4, &value)) return false;
  guid->data3 = static_cast<uint16_t>(value);
  ++at;
  for (size_t i = 0; i < 8; ++i) {
    // After bytes 0 and 1 at is 24, the fourth dash; skipping it lets the last six bytes end at
    // 37, the closing brace.
    if (i == 2) ++at;  // the dash before the last group
    if (!ReadHex(text, &at, 2, &value)) return false;
    guid->data4[i] = static_cast<uint8_t>(value);
  }
  return true;
}

}  // namespace

bool ClsidFromString(const std::wstring& text, Guid* guid) {
  Guid parsed;
  bool ok = ParseBraced(text, &parsed);
  *guid = ok ? parsed : Guid();
  return ok;
}

namespace Common {

void COptionModule::FreeLibrary() {
  insert_module_ = nullptr;
  remove_module_ = nullptr;
  save_to_xml_ = nullptr;
  set_user_level_ = nullptr;
  CMappedDllModule::FreeLibrary();
}

bool COptionModule::Load(const std::wstring& path) {
  FreeLibrary();
  const std::wstring& from = path.empty() ? DefaultPath() : path;
  if (library_.Load(from, platform::kLoadWithAlteredSearchPath) != 0) return false;
  insert_module_ = library_.GetFunction<InsertModuleFunction>("InsertModule");
  remove_module_ = library_.GetFunction<RemoveModuleFunction>("RemoveModule");
  save_to_xml_ = library_.GetFunction<SaveToXmlFunction>("SaveToXML");
  set_user_level_ = library_.GetFunction<SetUserLevelFunction>("SetUserLevel");
  // True once the library is loaded, even when some exports are missing; callers check each
  // pointer before calling.
  return IsLoaded();
}

std::wstring COptionModule::DefaultPath() const { return GetOptionHostPath(); }

}  // namespace Common
}  // namespace engine
