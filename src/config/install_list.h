// The wizard's readers of the install list (install.ini: which products,
// composes and language packages are installed) and of a product
// description's [LeastOneGroups]. Lists are split with the wizard's
// splitter, so blanks around the commas do no harm here.
#ifndef CONFIG_INSTALL_LIST_H_
#define CONFIG_INSTALL_LIST_H_

#include <string>
#include <vector>

#include "config/ini_reader.h"

namespace config {

// [InstallCompose] ComposeList of the install list.
std::vector<std::wstring> GetInstalledComposes(const CIniReader& install_list);

// [InstallCompose] LangGroup: the installed language packages.
std::vector<std::wstring> GetInstalledLanguages(const CIniReader& install_list);

// True when a product of [InstallProduct] ProductList has `compose` in the
// [HaveCompose] all list of its installed description (InstalledProductIniPath);
// a product whose description cannot be loaded counts as not having it.
bool IsComposeOfInstalledProduct(const CIniReader& install_list, const std::wstring& compose);

// The values of all keys of [LeastOneGroups], in order: one comma list of
// composes per group.
std::vector<std::wstring> GetLeastOneGroups(const CIniReader& product_description);

}  // namespace config

#endif  // CONFIG_INSTALL_LIST_H_
