// The installed-state registry: which products, composes and language groups
// are installed (<root>Install\install.ini) and which composes are updated
// separately (<root>Install\update.ini).
//
// Lists are comma lists: split at every comma, empty items dropped, items of
// at most 511 characters, no white space trimmed, items compared without
// case. Adding appends "," and the item to the stored text as it stands (no
// comma when it was empty); removing drops every occurrence and joins the
// remaining items with commas in their order.
#ifndef ENGINE_LOCAL_INSTALL_H_
#define ENGINE_LOCAL_INSTALL_H_

#include <memory>
#include <string>

#include "config/ini_reader.h"

namespace engine {

// Comma-list rules. True when the list holds the item.
bool ListHas(const std::wstring& list, const std::wstring& item);
// The stored text with the item appended.
std::wstring ListAppend(const std::wstring& list, const std::wstring& item);
// The remaining items, joined with commas.
std::wstring ListRemove(const std::wstring& list, const std::wstring& item);

// <root>Install\install.ini and <root>Install\update.ini.
std::wstring GetInstallIniPath();
std::wstring GetUpdateIniPath();

// The operations, in slot order. Every change of install.ini is saved at once;
// update.ini is read afresh by each operation that uses it. An empty argument
// returns false and changes nothing. A failed save is returned as false; the
// loaded copy keeps the change.
class ILocalInstall {
 public:
  virtual ~ILocalInstall() = default;
  // Appends to [InstallCompose] ComposeList unless it holds the name. True
  // when present or saved.
  [[nodiscard]] virtual bool AddCompose(const std::wstring& name) = 0;
  // Drops the name from ComposeList (when held), drops it from the update
  // composes (RemoveUpdateComposes) in every case, and saves. The save's result.
  [[nodiscard]] virtual bool RemoveCompose(const std::wstring& name) = 0;
  // As AddCompose, on [InstallProduct] ProductList.
  [[nodiscard]] virtual bool AddProduct(const std::wstring& name) = 0;
  // Not held: true, nothing saved. Else drops it and saves: the save's result.
  [[nodiscard]] virtual bool RemoveProduct(const std::wstring& name) = 0;
  virtual std::wstring GetProductList() const = 0;
  virtual std::wstring GetComposeList() const = 0;
  // Loads install.ini; always true, a missing file gives empty lists.
  virtual bool Load() = 0;
  // [Update] Composes of update.ini; ComposeList when that is empty.
  virtual std::wstring GetUpdateComposes() const = 0;
  // Appends each item of a comma list that LangGroup does not hold and saves
  // when anything was added: the save's result; true when nothing was added.
  [[nodiscard]] virtual bool AddLangGroups(const std::wstring& list) = 0;
  // Drops each item of a comma list from LangGroup and saves: the save's
  // result; true, nothing saved, when LangGroup is empty.
  [[nodiscard]] virtual bool RemoveLangGroups(const std::wstring& list) = 0;
  virtual std::wstring GetLangGroup() const = 0;
  // GetUpdateComposes without each item of a comma list, through SetUpdateComposes.
  [[nodiscard]] virtual bool RemoveUpdateComposes(const std::wstring& list) = 0;
  // GetUpdateComposes with each item of a comma list it does not hold, through
  // SetUpdateComposes; false when nothing was added.
  [[nodiscard]] virtual bool AddUpdateComposes(const std::wstring& list) = 0;
  // Sets [Update] Composes of update.ini to the text (may be empty) and saves:
  // the save's result.
  [[nodiscard]] virtual bool SetUpdateComposes(const std::wstring& text) = 0;
};

class CLocalInstall : public ILocalInstall {
 public:
  CLocalInstall() = default;
  ~CLocalInstall() override = default;

  [[nodiscard]] bool AddCompose(const std::wstring& name) override;
  [[nodiscard]] bool RemoveCompose(const std::wstring& name) override;
  [[nodiscard]] bool AddProduct(const std::wstring& name) override;
  [[nodiscard]] bool RemoveProduct(const std::wstring& name) override;
  std::wstring GetProductList() const override;
  std::wstring GetComposeList() const override;
  bool Load() override;
  std::wstring GetUpdateComposes() const override;
  [[nodiscard]] bool AddLangGroups(const std::wstring& list) override;
  [[nodiscard]] bool RemoveLangGroups(const std::wstring& list) override;
  std::wstring GetLangGroup() const override;
  [[nodiscard]] bool RemoveUpdateComposes(const std::wstring& list) override;
  [[nodiscard]] bool AddUpdateComposes(const std::wstring& list) override;
  [[nodiscard]] bool SetUpdateComposes(const std::wstring& text) override;

 private:
  [[nodiscard]] bool Add(const wchar_t* section, const wchar_t* key, const std::wstring& name);
  [[nodiscard]] bool Save();

  config::CIniReader install_ini_;
};

// A loaded registry for a caller that only looks.
std::unique_ptr<ILocalInstall> OpenLocalInstall();

// True when ComposeList holds the name; false for an empty name.
bool IsComposeInstalled(const std::wstring& name);

// True when fewer than two products are installed, or when no two installed
// products' descriptions (loaded with config::LoadProduct) hold the compose;
// false for an empty name.
bool IsComposeOfOneProduct(const std::wstring& name);

}  // namespace engine

#endif  // ENGINE_LOCAL_INSTALL_H_
