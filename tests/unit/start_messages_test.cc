/*
 * Checks how start-up messages pick their language. StartLanguageFor maps a system language id to
 * one of the start languages, as listed in the table. Each message function reads the simulated
 * machine's system_language at call time, so changing it between calls switches the text.
 */
#include "app/start_messages.h"

#include <gtest/gtest.h>

#include "platform/posix/sim_machine.h"

namespace app {
namespace {

TEST(StartMessages, LanguageFollowsSystemDefault) {
  struct Case {
    uint16_t id;
    StartLanguage language;
  } cases[] = {
      {0x0409, StartLanguage::English},          {0x0804, StartLanguage::SimplifiedChinese},
      {0x0404, StartLanguage::TraditionalChinese}, {0x0C04, StartLanguage::English},
      {0x1004, StartLanguage::English},          {0x0C0A, StartLanguage::Spanish},
      {0x080A, StartLanguage::Spanish},          {0x0411, StartLanguage::Japanese},
      {0x0407, StartLanguage::English},
  };
  // The id is streamed in hex, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(StartLanguageFor(c.id), c.language) << std::hex << c.id;
}

TEST(StartMessages, TextsComeInTheSystemLanguage) {
  platform::sim::Machine machine;
  // Before any system_language is set, the English text comes back.
  EXPECT_EQ(PackageMissingMessage(), L"Installation of the package is not complete!");
  machine.system_language = 0x0804;
  EXPECT_EQ(NoAdminRightsMessage(), L"你没有管理员权限！是否以管理员用户继续安装？");
  machine.system_language = 0x0411;
  EXPECT_EQ(DecompressingMessage(), L"インストーラは解凍しています。お待ちください...");
  // 0x040A is not in the table above, yet it gives Spanish text, as 0x0C0A and 0x080A do.
  machine.system_language = 0x040A;
  EXPECT_EQ(PackageMissingMessage(), L"Paquete de instalacion incompleto");
}

}  // namespace
}  // namespace app
