// The two comma-list splitters of the descriptions. Items are separated by
// ',' and empty items dropped; both stop at the first item of
// kMaxListItemLength or more characters and drop it and everything after it.
#ifndef CONFIG_LISTS_H_
#define CONFIG_LISTS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace config {

inline constexpr size_t kMaxListItemLength = 512;

// The engine's splitter: items are taken as written, so " b" in "a, b" does
// not match the name "b".
std::vector<std::wstring> SplitEngineList(const std::wstring& list);

// The wizard's splitter: each item is trimmed of spaces, carriage returns
// and line feeds at both ends before empty items are dropped.
std::vector<std::wstring> SplitWizardList(const std::wstring& list);

// True when `names` holds `name`, compared without case.
bool ListContainsNoCase(const std::vector<std::wstring>& names, const std::wstring& name);

// The names joined with `separator` (a comma list by default).
std::wstring JoinList(const std::vector<std::wstring>& names, const wchar_t* separator = L",");

}  // namespace config

#endif  // CONFIG_LISTS_H_
