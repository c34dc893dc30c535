/*
 * Checks the unpack stages of setup on the simulated machine. MakeSetupBundle writes a bundle of
 * setup.exe, a package and a language file to the module path. The stages then find that bundle,
 * unpack it into the work folder and open the package to report its type and products. A module
 * without a bundle fails each step. BuildBundleFromList writes ZrInstall.exe beside a UTF-16 file
 * list, or shows a message box when the list cannot be read.
 */
#include "app/unpack_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/setup_stages.h"
#include "config/utf16.h"
#include "package/bundle.h"
#include "package/deed_box.h"
#include "platform/posix/sim_machine.h"

namespace app {
namespace {

// The work folder every stage receives, given with its trailing separator.
constexpr wchar_t kWork[] = L"C:\\windows\\temp\\MORVANTA\\";

class UnpackStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // MakeSetupBundle writes the bundle to this module path.
    machine_.module_path = L"C:\\dist\\ZrInstall.exe";
    machine_.PutFile(L"C:\\dist\\readme.txt", "");
  }
  // setup.exe carrying a package of product "ProdA" of the given type, and a
  // language file.
  void MakeSetupBundle(uint32_t package_type) {
    // The description starts with a UTF-16 LE byte-order mark, and UTF-16 LE text follows it.
    std::string ini = "\xFF\xFE";
    config::AppendUtf16Le(L"[Version]\r\nName=ProdA\r\n", &ini);
    machine_.PutFile(L"C:\\build\\ProdA.ini", ini);
    {
      package::DeedBoxPtr box(package::CreateDeedBox());
      // The box calls return 1 on success. The box is released at the end of the block, before its
      // package file is put into the bundle.
      ASSERT_EQ(box->Create(L"ProdA", L"C:\\build\\zrbigpack.dat", L"Kernel", package_type), 1);
      ASSERT_EQ(box->AddFixFile(1, L"ProdA", L"C:\\build\\ProdA.ini"), 1);
    }
    machine_.PutFile(L"C:\\build\\setup.exe", std::string(4096, 'M'));
    machine_.PutFile(L"C:\\build\\english.lng", "english");
    std::vector<package::BundleItem> items;
    for (const wchar_t* name : {L"setup.exe", L"zrbigpack.dat", L"english.lng"}) {
      std::wstring source = std::wstring(L"C:\\build\\") + name;
      // Each item is stored under its bare name, with the declared size of its source file.
      items.push_back({name, source, package::DeclaredSize(source)});
    }
    ASSERT_TRUE(package::WriteBundle(L"C:\\dist\\ZrInstall.exe", items));
  }
  platform::sim::Machine machine_;
};

TEST_F(UnpackStageTest, StagesUnpackOpenAndExtract) {
  MakeSetupBundle(2);
  // This leftover entry checks that unpacking first empties the work folder.
  machine_.PutFile(L"C:\\windows\\temp\\MORVANTA\\stale\\old.txt", "old");
  std::unique_ptr<SetupStages> stages = MakeSetupStages();
  EXPECT_TRUE(stages->FindAttachedPackage(L"C:\\dist\\ZrInstall.exe"));
  // A plain executable with nothing attached is not taken as a package.
  EXPECT_FALSE(stages->FindAttachedPackage(L"C:\\build\\setup.exe"));
  ASSERT_TRUE(stages->UnpackWithDialog(kWork, L"decompressing"));
  EXPECT_FALSE(machine_.Exists(L"C:\\windows\\temp\\MORVANTA\\stale"));
  EXPECT_TRUE(machine_.Exists(L"C:\\windows\\temp\\MORVANTA\\style"));
  EXPECT_EQ(machine_.FileText(L"C:\\windows\\temp\\MORVANTA\\lang\\english.lng"), "english");
  // With a work folder left behind, the stage sleeps at least 600 ms, against 100 ms when none
  // existed.
  EXPECT_GE(machine_.slept_ms, 600u);

  int type = -1;
  std::wstring products;
  ASSERT_TRUE(stages->OpenPackage(kWork, &type, &products));
  EXPECT_EQ(type, 2);
  EXPECT_EQ(products, L"ProdA");
  // Opening the package also extracts the product description into the work folder.
  EXPECT_TRUE(machine_.Exists(L"C:\\windows\\temp\\MORVANTA\\ProdA.ini"));
}

TEST_F(UnpackStageTest, SilentUnpack) {
  MakeSetupBundle(0);
  std::unique_ptr<SetupStages> stages = MakeSetupStages();
  EXPECT_TRUE(stages->UnpackSilently(kWork));
  int type = -1;
  std::wstring products;
  EXPECT_TRUE(stages->OpenPackage(kWork, &type, &products));
  EXPECT_EQ(type, 0);
}

// A run after one that deleted its work folder at exit has nothing to wait for.
TEST_F(UnpackStageTest, OnlyAWorkFolderLeftBehindIsWaitedFor) {
  MakeSetupBundle(0);
  std::unique_ptr<SetupStages> stages = MakeSetupStages();
  ASSERT_TRUE(stages->UnpackSilently(kWork));
  // No work folder existed before, so only 100 ms is slept.
  EXPECT_EQ(machine_.slept_ms, 100u);
}

TEST_F(UnpackStageTest, SetupWithoutBundle) {
  machine_.PutFile(L"C:\\dist\\ZrInstall.exe", std::string(4096, 'M'));
  std::unique_ptr<SetupStages> stages = MakeSetupStages();
  EXPECT_FALSE(stages->FindAttachedPackage(L"C:\\dist\\ZrInstall.exe"));
  EXPECT_FALSE(stages->UnpackSilently(kWork));
  // The lang subfolder of the work folder is created even though unpacking fails.
  EXPECT_TRUE(machine_.Exists(L"C:\\windows\\temp\\MORVANTA\\lang"));
  int type = 0;
  std::wstring products;
  EXPECT_FALSE(stages->OpenPackage(kWork, &type, &products));
}

TEST_F(UnpackStageTest, BuildPackageModeWritesZrInstall) {
  machine_.PutFile(L"C:\\build\\setup.exe", std::string(4096, 'M'));
  // The list is UTF-16 LE with a byte-order mark. FileNum and the local name and local path
  // sections describe one entry.
  std::string list = "\xFF\xFE";
  config::AppendUtf16Le(
      L"[SetupFile]\r\nFileNum=1\r\n[ZrFileLocalName]\r\nfile1=setup.exe\r\n"
      L"[ZrFileLocalPath]\r\nfile1=C:\\build\r\n",
      &list);
  machine_.PutFile(L"C:\\out\\files.ini", list);
  std::unique_ptr<SetupStages> stages = MakeSetupStages();
  EXPECT_TRUE(stages->BuildBundleFromList(L"C:\\out\\files.ini"));
  // The bundle is written next to the list, as ZrInstall.exe in the list's folder.
  EXPECT_TRUE(package::IsBundle(L"C:\\out\\ZrInstall.exe"));
  EXPECT_FALSE(stages->BuildBundleFromList(L"C:\\out\\none.ini"));
  ASSERT_EQ(machine_.message_boxes.size(), 1u);
  // The failure is shown as exactly one message box that names the list file.
  EXPECT_EQ(machine_.message_boxes[0].text, L"读取C:\\out\\none.ini失败！");
}

}  // namespace
}  // namespace app
