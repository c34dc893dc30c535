/*
 * Reads comma lists from an install list and from product descriptions, splitting each with
 * SplitWizardList. IsComposeOfInstalledProduct loads the installed description of each listed
 * product from disk on every call and stops at the first product whose list holds the compose.
 */
#include "config/install_list.h"

#include "config/description_paths.h"
#include "config/lists.h"

namespace config {

std::vector<std::wstring> GetInstalledComposes(const CIniReader& install_list) {
  return SplitWizardList(install_list.GetValue(L"InstallCompose", L"ComposeList"));
}

std::vector<std::wstring> GetInstalledLanguages(const CIniReader& install_list) {
  return SplitWizardList(install_list.GetValue(L"InstallCompose", L"LangGroup"));
}

bool IsComposeOfInstalledProduct(const CIniReader& install_list, const std::wstring& compose) {
  for (const std::wstring& product :
       SplitWizardList(install_list.GetValue(L"InstallProduct", L"ProductList"))) {
    CIniReader description;
    if (!description.LoadFile(InstalledProductIniPath(product))) continue;
    if (ListContainsNoCase(SplitWizardList(description.GetValue(L"HaveCompose", L"all")),
                           compose)) {
      return true;
    }
  }
  return false;
}

std::vector<std::wstring> GetLeastOneGroups(const CIniReader& product_description) {
  std::vector<std::wstring> groups;
  const IniSection* section = product_description.FindSection(L"LeastOneGroups");
  // A missing section gives null, whose key count is 0, so the result is then empty; only values
  // are returned, never key names.
  for (size_t i = 0; i < CIniReader::GetKeyCount(section); ++i) {
    groups.push_back(CIniReader::GetKeyAt(section, i)->value);
  }
  return groups;
}

}  // namespace config
