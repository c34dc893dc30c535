/*
 * Tests the local install record kept in install.ini and update.ini under the engine root. The
 * first tests cover the comma-list helpers; the rest cover CLocalInstall, whose add and remove
 * calls change its lists and save at once, and the free checks that read the record and product
 * descriptions. The fixture creates the Install folder so saves can succeed, and Stored reloads a
 * file from disk to show what was really written.
 */
#include "engine/local_install.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "base/text.h"
#include "config/ini_reader.h"
#include "engine_test_util.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;
using testing::kRoot;

const std::wstring kInstallIni = std::wstring(kRoot) + L"Install\\install.ini";
const std::wstring kUpdateIni = std::wstring(kRoot) + L"Install\\update.ini";

// --- the comma-list rules ---

struct ListCase {
  const wchar_t* list;
  const wchar_t* item;
  bool has;
  const wchar_t* appended;
  const wchar_t* removed;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << "[" << base::WideToUtf8(c.list) << "] " << base::WideToUtf8(c.item);
}

class CommaListTest : public ::testing::TestWithParam<ListCase> {};

// The rows show the rules. Items match whole and without case, so Kernel is found in kernel,Scan
// but B is not found in A, B. Append always adds at the end, even when the item is held, and keeps
// empty items. Remove drops every match and every empty item, so ,A,,B minus C gives A,B.
TEST_P(CommaListTest, Rules) {
  const ListCase& c = GetParam();
  EXPECT_EQ(ListHas(c.list, c.item), c.has);
  EXPECT_EQ(ListAppend(c.list, c.item), c.appended);
  EXPECT_EQ(ListRemove(c.list, c.item), c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CommaListTest,
    ::testing::Values(ListCase{L"", L"A", false, L"A", L""},
                      ListCase{L"kernel,Scan", L"Kernel", true, L"kernel,Scan,Kernel", L"Scan"},
                      ListCase{L",A,,B", L"B", true, L",A,,B,B", L"A"},
                      ListCase{L",A,,B", L"C", false, L",A,,B,C", L"A,B"},
                      ListCase{L"A,B,a,C", L"A", true, L"A,B,a,C,A", L"B,C"},
                      ListCase{L"A, B", L"B", false, L"A, B,B", L"A, B"},
                      ListCase{L",,,", L"A", false, L",,,,A", L""}));

// --- the registry ---

class LocalInstallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testing::MakeFolders(std::wstring(kRoot) + L"Install\\");
  }
  // Reloads the file rather than asking the object, so a test sees what was saved; <no file> tells
  // a missing file apart from an empty value.
  std::wstring Stored(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
    config::CIniReader document;
    if (!document.LoadFile(path)) return L"<no file>";
    return document.GetValue(section, key);
  }
};

TEST_F(LocalInstallTest, MissingFileGivesEmptyLists) {
  std::unique_ptr<ILocalInstall> local = OpenLocalInstall();
  EXPECT_EQ(local->GetProductList(), L"");
  EXPECT_EQ(local->GetComposeList(), L"");
  EXPECT_EQ(local->GetLangGroup(), L"");
  EXPECT_EQ(local->GetUpdateComposes(), L"");
  EXPECT_FALSE(IsComposeInstalled(L"Kernel"));
}

// Adding c succeeds without a second entry because the list already holds C without case, and an
// empty name is refused. Removing an absent product still succeeds. The last line shows that
// IsComposeInstalled reads the saved list without case.
TEST_F(LocalInstallTest, AddAndRemoveSaveAtOnce) {
  machine_.PutFile(kInstallIni, IniFile(L"[InstallCompose]\r\nComposeList=,A,,B\r\n"));
  CLocalInstall local;
  ASSERT_TRUE(local.Load());
  EXPECT_TRUE(local.AddCompose(L"C"));
  EXPECT_EQ(Stored(kInstallIni, L"InstallCompose", L"ComposeList"), L",A,,B,C");
  EXPECT_TRUE(local.AddCompose(L"c"));  // held already, without case
  EXPECT_EQ(local.GetComposeList(), L",A,,B,C");
  EXPECT_FALSE(local.AddCompose(L""));

  EXPECT_TRUE(local.AddProduct(L"zr2008"));
  EXPECT_TRUE(local.AddProduct(L"zr2009"));
  EXPECT_TRUE(local.RemoveProduct(L"ZR2008"));
  EXPECT_EQ(Stored(kInstallIni, L"InstallProduct", L"ProductList"), L"zr2009");
  EXPECT_TRUE(local.RemoveProduct(L"absent"));
  EXPECT_FALSE(local.RemoveProduct(L""));
  EXPECT_TRUE(IsComposeInstalled(L"b"));
}

// With no update.ini, removing scan from ComposeList also writes update.ini, holding the list that
// remains.
TEST_F(LocalInstallTest, RemoveComposeAlsoLeavesTheUpdateList) {
  machine_.PutFile(kInstallIni, IniFile(L"[InstallCompose]\r\nComposeList=Kernel,Scan,Mail\r\n"));
  CLocalInstall local;
  local.Load();
  // No update.ini yet: the update list starts from every installed compose.
  EXPECT_EQ(local.GetUpdateComposes(), L"Kernel,Scan,Mail");
  EXPECT_TRUE(local.RemoveCompose(L"scan"));
  EXPECT_EQ(Stored(kInstallIni, L"InstallCompose", L"ComposeList"), L"Kernel,Mail");
  EXPECT_EQ(Stored(kUpdateIni, L"Update", L"Composes"), L"Kernel,Mail");
  // A compose not in ComposeList still leaves the update list.
  ASSERT_TRUE(local.SetUpdateComposes(L"Kernel,Mail,Extra"));
  EXPECT_TRUE(local.RemoveCompose(L"Extra"));
  EXPECT_EQ(Stored(kUpdateIni, L"Update", L"Composes"), L"Kernel,Mail");
  EXPECT_FALSE(local.RemoveCompose(L""));
}

// When every name is held, AddUpdateComposes returns false and writes no file. New names are
// appended after the current list in the order given, and held ones are skipped.
TEST_F(LocalInstallTest, UpdateComposes) {
  machine_.PutFile(kInstallIni, IniFile(L"[InstallCompose]\r\nComposeList=Kernel,Scan\r\n"));
  CLocalInstall local;
  local.Load();
  EXPECT_FALSE(local.AddUpdateComposes(L"kernel,Scan"));  // nothing new
  EXPECT_EQ(Stored(kUpdateIni, L"Update", L"Composes"), L"<no file>");
  EXPECT_TRUE(local.AddUpdateComposes(L"Mail,kernel,Web"));
  EXPECT_EQ(local.GetUpdateComposes(), L"Kernel,Scan,Mail,Web");
  EXPECT_TRUE(local.RemoveUpdateComposes(L"scan,web,absent"));
  EXPECT_EQ(local.GetUpdateComposes(), L"Kernel,Mail");
  // Emptied, the list reads as ComposeList again.
  EXPECT_TRUE(local.RemoveUpdateComposes(L"Kernel,Mail"));
  EXPECT_EQ(Stored(kUpdateIni, L"Update", L"Composes"), L"");
  EXPECT_EQ(local.GetUpdateComposes(), L"Kernel,Scan");
  EXPECT_FALSE(local.AddUpdateComposes(L""));
  EXPECT_FALSE(local.RemoveUpdateComposes(L""));
}

// Removing from an empty list succeeds without creating install.ini. Additions drop empty items
// and skip names already held, without case.
TEST_F(LocalInstallTest, LanguageGroups) {
  CLocalInstall local;
  local.Load();
  EXPECT_TRUE(local.RemoveLangGroups(L"Lang0804"));  // empty: nothing to do
  EXPECT_EQ(Stored(kInstallIni, L"InstallCompose", L"LangGroup"), L"<no file>");
  EXPECT_TRUE(local.AddLangGroups(L"Lang0804,,Lang0409"));
  EXPECT_EQ(Stored(kInstallIni, L"InstallCompose", L"LangGroup"), L"Lang0804,Lang0409");
  EXPECT_TRUE(local.AddLangGroups(L"LANG0409"));  // held: nothing written
  EXPECT_TRUE(local.AddLangGroups(L"Lang0411,lang0804"));
  EXPECT_EQ(local.GetLangGroup(), L"Lang0804,Lang0409,Lang0411");
  EXPECT_TRUE(local.RemoveLangGroups(L"lang0409,Lang0804"));
  EXPECT_EQ(Stored(kInstallIni, L"InstallCompose", L"LangGroup"), L"Lang0411");
  EXPECT_FALSE(local.AddLangGroups(L""));
}

// With the Install folder removed, every save fails: the calls return false, yet the list in
// memory already holds the change.
TEST_F(LocalInstallTest, FailedSaveIsReportedAndTheChangeKept) {
  ASSERT_EQ(platform::RemoveFolder(std::wstring(kRoot) + L"Install"), 0u);
  CLocalInstall local;
  local.Load();
  EXPECT_FALSE(local.AddCompose(L"Kernel"));
  EXPECT_FALSE(local.AddProduct(L"zr2008"));
  EXPECT_EQ(local.GetComposeList(), L"Kernel");
  EXPECT_FALSE(local.RemoveCompose(L"Kernel"));
  EXPECT_FALSE(local.SetUpdateComposes(L"x"));
}

// The check is true when at most one listed product's all list names the compose, compared without
// case. Kernel in P1 and P2 gives false, while Scan in P1 alone and Other in none give true. An
// empty name gives false.
TEST_F(LocalInstallTest, ComposeOfOneProduct) {
  const std::wstring products = std::wstring(kRoot) + L"Install\\Product\\";
  auto product = [](const wchar_t* all) {
    return IniFile(std::wstring(L"[HaveCompose]\r\nall=") + all + L"\r\n[Kernel]\r\nType=1\r\n");
  };
  machine_.PutFile(products + L"P1.ini", product(L"Kernel,Scan"));
  machine_.PutFile(products + L"P2.ini", product(L"Kernel,Mail"));
  machine_.PutFile(products + L"P3.ini", product(L"Web"));

  machine_.PutFile(kInstallIni, IniFile(L"[InstallProduct]\r\nProductList=P1\r\n"));
  EXPECT_TRUE(IsComposeOfOneProduct(L"Kernel"));  // one product: always
  machine_.PutFile(kInstallIni, IniFile(L"[InstallProduct]\r\nProductList=P1,P2,P3\r\n"));
  EXPECT_FALSE(IsComposeOfOneProduct(L"kernel"));
  EXPECT_TRUE(IsComposeOfOneProduct(L"Scan"));
  EXPECT_TRUE(IsComposeOfOneProduct(L"Other"));
  EXPECT_FALSE(IsComposeOfOneProduct(L""));
  // A product whose description is missing does not count.
  machine_.PutFile(kInstallIni, IniFile(L"[InstallProduct]\r\nProductList=P1,Gone\r\n"));
  EXPECT_TRUE(IsComposeOfOneProduct(L"Kernel"));
}

}  // namespace
}  // namespace engine
