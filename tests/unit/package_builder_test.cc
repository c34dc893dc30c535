#include "package/package_builder.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "config/config_results.h"
#include "config/descriptions.h"
#include "package/deed_box.h"
#include "platform/posix/sim_machine.h"

namespace package {
namespace {

// The builder reads a compose description as the engine's loader does: what
// the engine would install, the builder packs.
class PackageBuilderTest : public ::testing::Test {
 protected:
  void Put(const std::wstring& path, const std::string& text) { machine_.PutFile(path, text); }
  void Product(const std::string& have_section) {
    Put(L"C:\\src\\Prod.ini", "[Version]\r\nCurrentVer=1\r\n[HaveCompose]\r\nall=Core\r\n"
                              "[Core]\r\nType=1\r\n");
    Put(L"C:\\src\\Setup_Prod.ini", "[Main]\r\nLangID=0\r\n");
    Put(L"C:\\src\\compose\\Core.ini",
        "[Version]\r\nPath=Core\r\nCurVersion=1\r\nSize=1\r\n[HaveSection]\r\n" + have_section +
            "[Files]\r\na.dll=,,0,0,0,10,1,0,0,0,,,0,Build_0001,0,0\r\n");
    Put(L"C:\\src\\files\\Core\\a.dll", "library bytes");
  }
  platform::sim::Machine machine_;
};

TEST_F(PackageBuilderTest, FileSectionNamedTwiceIsPackedOnce) {
  const char* cases[] = {
      "Core=Files\r\nMore=Files\r\n",  // two keys, one section
      "Core=Files,files\r\n",          // one list naming it twice, in another case
      "Core=,Files\r\n",               // an empty name is passed over
  };
  for (const char* have : cases) {
    Product(have);
    std::wstring error;
    ASSERT_TRUE(BuildReleasePackage(L"C:\\src", L"C:\\out\\pack.dat", nullptr, &error))
        << have << base::WideToUtf8(error);
    DeedBoxPtr box(CreateDeedBox());
    ASSERT_EQ(box->Open(L"C:\\out\\pack.dat"), 1);
    ASSERT_EQ(box->ExtractComposeIni(L"Core", L"C:\\x\\Core.ini"), 1);
    // The engine loads what was packed, with the one file.
    config::ComposeRecord compose;
    compose.name = L"Core";
    compose.path = L"C:\\x\\Core.ini";
    ASSERT_EQ(config::LoadZRFile(&compose), config::kConfigOk) << have;
    EXPECT_EQ(compose.files.size(), 1u) << have;
    ASSERT_EQ(box->ExtractComposeFiles(L"Core", L"C:\\root"), 1) << have;
    EXPECT_EQ(machine_.FileText(L"C:\\root\\a.dll"), "library bytes") << have;
  }
}

}  // namespace
}  // namespace package
