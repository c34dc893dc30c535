/*
 * Splits comma lists through one shared routine; the other functions search or join the resulting
 * vectors.
 */
#include "config/lists.h"

#include "base/text.h"

namespace config {

namespace {

std::vector<std::wstring> SplitList(const std::wstring& list, bool trim) {
  std::vector<std::wstring> items;
  size_t start = 0;
  // Using <= lets the text after a last comma be visited: "a," yields "a" and then an empty item
  // that is dropped, and an empty list gives an empty vector.
  while (start <= list.size()) {
    size_t comma = list.find(L',', start);
    size_t end = comma == std::wstring::npos ? list.size() : comma;
    // The length is checked before trimming, so blanks around an item count toward the limit; the
    // break drops this item and all that follow.
    if (end - start >= kMaxListItemLength) break;
    std::wstring item = list.substr(start, end - start);
    if (trim) item = base::Trim(item, L" \r\n");
    if (!item.empty()) items.push_back(std::move(item));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return items;
}

}  // namespace

std::vector<std::wstring> SplitEngineList(const std::wstring& list) {
  return SplitList(list, false);
}

std::vector<std::wstring> SplitWizardList(const std::wstring& list) {
  return SplitList(list, true);
}

bool ListContainsNoCase(const std::vector<std::wstring>& names, const std::wstring& name) {
  for (const std::wstring& item : names) {
    if (base::EqualsNoCase(item, name)) return true;
  }
  return false;
}

std::wstring JoinList(const std::vector<std::wstring>& names, const wchar_t* separator) {
  std::wstring joined;
  for (const std::wstring& name : names) {
    // A separator is added only once `joined` holds text, so {"", "b"} joins to "b".
    if (!joined.empty()) joined += separator;
    joined += name;
  }
  return joined;
}

}  // namespace config
