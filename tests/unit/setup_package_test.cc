/*
 * Builds a package with the DeedBox writer and checks how SetupPackage and CInstallDataObtain read
 * it back on the test machine. SetUp stores UTF-16 ini sources and plain files under C:\src. It
 * then registers two products, two compose inis, one compose file and one directory into
 * C:\work\zrbigpack.dat. The tests open that package and extract it into a work folder. They check
 * which files appear, which names are skipped, and which result codes the data source gives
 * before, while and after a package is loaded.
 */
#include "package/setup_package.h"

#include <gtest/gtest.h>

#include <string>

#include "config/utf16.h"
#include "package/data_obtain.h"
#include "package/package_results.h"
#include "platform/posix/sim_machine.h"
#include "platform/registry.h"

namespace package {
namespace {

// Starts with the UTF-16 little-endian byte order mark FF FE and appends the text as UTF-16LE, so
// the ini readers are given a Unicode file.
std::string Utf16File(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  config::AppendUtf16Le(text, &bytes);
  return bytes;
}

class SetupPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.PutFile(L"C:\\src\\a.ini", Utf16File(L"[Version]\r\nName=A\r\n"));
    machine_.PutFile(L"C:\\src\\setup_a.ini", Utf16File(L"[Main]\r\nIsSilent=0\r\n"));
    machine_.PutFile(L"C:\\src\\b.ini", Utf16File(L"[Version]\r\nName=B\r\n"));
    machine_.PutFile(L"C:\\src\\kernel.ini", Utf16File(L"[Version]\r\nFileSize=0\r\n"));
    machine_.PutFile(L"C:\\src\\skin.ini",
                     Utf16File(L"[HaveSection]\r\nl=F\r\n[F]\r\nSkin.dll=,,0,0,0,1,0,0,0,0,,,0,,4,0\r\n"));
    machine_.PutFile(L"C:\\src\\Skin.dll", "skin");
    machine_.PutFile(L"C:\\src\\pack\\readme.txt", "upd");
    DeedBoxPtr box(CreateDeedBox());
    ASSERT_EQ(box->Create(L"ProdA,ProdB", L"C:\\work\\zrbigpack.dat", L"Kernel,Skinlet", 0), 1);
    // A first argument of 1 adds the product's own ini and 0 adds its setup ini. Extraction names
    // them ProdA.ini and Setup_ProdA.ini, as the first test expects.
    ASSERT_EQ(box->AddFixFile(1, L"ProdA", L"C:\\src\\a.ini"), 1);
    ASSERT_EQ(box->AddFixFile(0, L"ProdA", L"C:\\src\\setup_a.ini"), 1);
    ASSERT_EQ(box->AddFixFile(1, L"ProdB", L"C:\\src\\b.ini"), 1);
    ASSERT_EQ(box->AddFixFile(0, L"ProdB", L"C:\\src\\setup_a.ini"), 1);
    ASSERT_EQ(box->AddComposeIni(L"Kernel", L"C:\\src\\kernel.ini"), 1);
    ASSERT_EQ(box->AddComposeIni(L"Skinlet", L"C:\\src\\skin.ini"), 1);
    ASSERT_EQ(box->AddComFile(L"Skinlet", L"", L"", L"Skin.dll", L"C:\\src\\Skin.dll"), 1);
    ASSERT_EQ(box->AddDirectory(L"zrupdatepack", L"C:\\src\\pack"), 1);
  }
  platform::sim::Machine machine_;
};

TEST_F(SetupPackageTest, ExtractsTheSetupFiles) {
  SetupPackage package;
  package.set_work_folder(L"C:\\work\\");
  std::vector<std::wstring> composes;
  // Every extraction call fails while no package is open.
  EXPECT_FALSE(package.ExtractSetupFiles());
  EXPECT_FALSE(package.GetPackageComposes(&composes));
  EXPECT_FALSE(package.ExtractComposeGroup(L"Skinlet"));
  std::wstring copied_from;
  package.set_system_folder_copies([&](const std::wstring& work) { copied_from = work; });

  // With no argument the package is looked for in the work folder, which gives
  // C:\work\zrbigpack.dat.
  ASSERT_TRUE(package.OpenPackage());
  EXPECT_EQ(package.package_path(), L"C:\\work\\zrbigpack.dat");
  ASSERT_TRUE(package.ExtractSetupFiles());
  for (const wchar_t* path : {L"C:\\work\\ProdA.ini", L"C:\\work\\Setup_ProdA.ini",
                              L"C:\\work\\ProdB.ini", L"C:\\work\\Setup_ProdB.ini",
                              L"C:\\work\\Compose\\Kernel.ini", L"C:\\work\\Compose\\Skinlet.ini",
                              L"C:\\work\\ZrUpdatePack\\readme.txt", L"C:\\work\\Skin.dll"}) {
    EXPECT_TRUE(machine_.Exists(path)) << path;
  }
  // During extraction the copy hook received the work folder.
  EXPECT_EQ(copied_from, L"C:\\work\\");
  ASSERT_TRUE(package.GetPackageComposes(&composes));
  EXPECT_EQ(composes, (std::vector<std::wstring>{L"Kernel", L"Skinlet"}));
  // Names in the comma list that the package lacks do not make the call fail.
  ASSERT_TRUE(package.ExtractComposeGroup(L"Skinlet,Missing"));

  // A failed open of a missing file also closes the package that was open, so extraction fails
  // again.
  EXPECT_FALSE(package.OpenPackage(L"C:\\nothing.dat"));
  EXPECT_FALSE(package.package_open());
  EXPECT_FALSE(package.ExtractSetupFiles());
}

TEST_F(SetupPackageTest, NamesThatWouldLeaveTheWorkFolderAreNotExtracted) {
  DeedBoxPtr box(CreateDeedBox());
  ASSERT_EQ(box->Create(L"ProdA,..\\Evil", L"C:\\work\\bad.dat", L"..\\Up,Kernel", 0), 1);
  ASSERT_EQ(box->AddFixFile(1, L"ProdA", L"C:\\src\\a.ini"), 1);
  ASSERT_EQ(box->AddFixFile(1, L"..\\Evil", L"C:\\src\\b.ini"), 1);
  ASSERT_EQ(box->AddComposeIni(L"..\\Up", L"C:\\src\\kernel.ini"), 1);
  ASSERT_EQ(box->AddComposeIni(L"Kernel", L"C:\\src\\kernel.ini"), 1);
  ASSERT_EQ(box->Close(), 1);

  SetupPackage package;
  package.set_work_folder(L"C:\\work\\");
  ASSERT_TRUE(package.OpenPackage(L"C:\\work\\bad.dat"));
  ASSERT_TRUE(package.ExtractSetupFiles());
  EXPECT_TRUE(machine_.Exists(L"C:\\work\\ProdA.ini"));
  EXPECT_TRUE(machine_.Exists(L"C:\\work\\Compose\\Kernel.ini"));
  EXPECT_FALSE(machine_.Exists(L"C:\\Evil.ini"));
  EXPECT_FALSE(machine_.Exists(L"C:\\work\\Up.ini"));
}

TEST_F(SetupPackageTest, DataSourceCodes) {
  CInstallDataObtain source;
  EXPECT_EQ(source.LoadPackage(L""), kObtainNullArgument);
  EXPECT_EQ(source.GetProductIni(L"ProdA", L"C:\\t\\a.ini"), kObtainNoPackage);
  EXPECT_EQ(source.LoadPackage(L"C:\\missing.dat"), kObtainNoFile);
  machine_.PutFile(L"C:\\junk.dat", "junk");
  EXPECT_EQ(source.LoadPackage(L"C:\\junk.dat"), kObtainOpenFailed);
  ASSERT_EQ(source.LoadPackage(L"C:\\work\\zrbigpack.dat"), kObtainOk);
  EXPECT_EQ(source.product_list(), L"ProdA,ProdB");
  EXPECT_EQ(source.GetProductIni(nullptr, L"C:\\t\\a.ini"), kObtainNullArgument);
  // Product names are matched without regard to case.
  EXPECT_EQ(source.GetProductIni(L"proda", L"C:\\t\\a.ini"), 0);
  EXPECT_EQ(source.GetProductIni(L"ProdC", L"C:\\t\\c.ini"), kObtainNoProductIni);
  EXPECT_EQ(source.GetComposeIni(L"Kernel", L"C:\\t\\k.ini"), 0);
  EXPECT_EQ(source.GetComposeIni(L"Other", L"C:\\t\\o.ini"), kObtainNoComposeIni);

  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta",
                       platform::kKeyAllAccess),
            0u);
  ASSERT_EQ(key.SetString(L"InstallPath", L"C:\\Prog\\Morvanta"), 0u);
  config::FileEntry entry;
  entry.compose = L"Skinlet";
  entry.name = L"Skin.dll";
  std::wstring path;
  // Creates the Temp folder under the registered install path, where the extracted file is
  // written.
  machine_.PutFile(L"C:\\Prog\\Morvanta\\Temp\\keep", "");
  EXPECT_EQ(source.GetComposeFile(entry, &path), 0);
  EXPECT_EQ(path, L"C:\\Prog\\Morvanta\\Temp\\Skinlet_Skin.dll.yip");
  EXPECT_EQ(machine_.FileText(path), "skin");
  // A unique name carries its destination's folders below Temp, never out of it.
  entry.unique_name = true;
  entry.dest = L"$SYSTEM32\\drivers\\";
  EXPECT_EQ(source.GetComposeFile(entry, &path), 0);
  EXPECT_EQ(path, L"C:\\Prog\\Morvanta\\Temp\\Skinlet__$SYSTEM32\\drivers\\_Skin.dll.yip");
  entry.dest = L"\\..\\..\\x";
  EXPECT_EQ(source.GetComposeFile(entry, &path), 0);
  // The call still returns 0 for a destination that would leave Temp. Only the empty path shows
  // that nothing was written, so callers must check the path as well as the code.
  EXPECT_EQ(path, L"");
  source.ReleasePackage();
  // Once the package is released, calls report no package again.
  EXPECT_EQ(source.GetComposeFile(entry, &path), kObtainNoPackage);
}

}  // namespace
}  // namespace package
