/*
 * Drives the shortcut engine on the test machine and reads back what it made. That means folders
 * under the common programs menu, their desktop.ini files, .lnk files on the menu and desktop, and
 * the NameTitleMap section of the menu's desktop.ini that ties a folder key to its current title.
 * Product and compose records are built from ini text. In it, [Shortcut] values name a compose and
 * a program, [ShortcutTitle] keys join the key and the UI language in four hex digits, and
 * [ShortcutPosition] and [ShortcutParent] decide where a link goes. Removal is checked to find
 * links by their description, to follow the map across languages and to stay inside the menu.
 */
#include "engine/shortcuts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/text.h"
#include "config/ini_reader.h"
#include "engine_test_util.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/shell_links.h"
#include "platform/special_folders.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::IniFile;

// These are where the common programs menu and desktop lie on the test machine. kAppPath is the
// target that Kernel-App.exe resolves to.
constexpr wchar_t kMenu[] = L"C:\\Documents and Settings\\All Users\\Start Menu\\Programs";
constexpr wchar_t kDesktop[] = L"C:\\Documents and Settings\\All Users\\Desktop";
constexpr wchar_t kAppPath[] = L"C:\\Program Files\\Morvanta\\Kernel\\App.exe";

// What a link file holds.
struct Link {
  // Stays false when the link could not be created or loaded. The strings are then empty, so a
  // failed case compares equal to an empty expected target.
  bool loaded = false;
  std::string target;
  std::string arguments;
  std::string description;
};

Link ReadLink(const std::wstring& path) {
  // COM is initialised only for the span of this call, around the shell link object.
  platform::ScopedComInit com;
  platform::ShellLink link;
  Link result;
  // A negative result from either step counts as a failure.
  if (link.Create() < 0 || link.Load(path) < 0) return result;
  return {true, link.GetPath(), link.GetArguments(), link.GetDescription()};
}

class ShortcutsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The installed compose Kernel with its program App.exe and App-2.exe.
    machine_.PutFile(std::wstring(testing::kRoot) + L"Install\\Compose\\Kernel.ini",
                     IniFile(L"[Version]\r\nPath=Kernel\r\n[HaveSection]\r\nKernel=app\r\n"
                             L"[app]\r\nApp.exe=,,0,0,0,1,0,0,0,0,,,0,,0,0\r\n"
                             L"App-2.exe=,,0,0,0,1,0,0,0,0,,,0,,0,0\r\n"));
  }

  static config::ProductRecord Product(const std::wstring& text) {
    config::ProductRecord product;
    product.name = L"zr2008_mul";
    product.document.Parse(IniFile(text));
    return product;
  }

  static config::ComposeRecord Compose(const std::wstring& text) {
    config::ComposeRecord compose;
    compose.name = L"Kernel";
    compose.install_path = L"Kernel";
    // Titles are looked up as the key plus this language in four hex digits, so k0409 is the title
    // the compose tests use.
    compose.ui_language = 0x0409;
    compose.document.Parse(IniFile(text));
    return compose;
  }

  static std::wstring MenuMap(const std::wstring& key) {
    config::CIniReader map;
    if (!map.LoadFile(std::wstring(kMenu) + L"\\desktop.ini")) return L"<none>";
    return map.GetValue(L"NameTitleMap", key);
  }
};

// Defines one folder key main with its icon, and one shortcut app to Kernel's App.exe with the
// argument -Start, placed on the desktop and under main. Position names are matched without case,
// as the lowercase desktop and programes used in later tests show.
constexpr wchar_t kProduct[] =
    L"[ShortcutFolder]\r\nmain=Kernel\\main.ico\r\n"
    L"[Shortcut]\r\napp=Kernel-App.exe\r\n"
    L"[ShortcutTitle]\r\nmain0409=Morvanta Antivirus\r\nmain0804=MV Chinese\r\n"
    L"app0409=Morvanta App\r\napp0804=App Chinese\r\n"
    L"[ShortcutParam]\r\napp=-Start\r\n"
    L"[ShortcutPosition]\r\napp=Desktop,Programes\r\n"
    L"[ShortcutParent]\r\napp=main\r\n";

TEST_F(ShortcutsTest, ProductShortcutsMakeTheFolderTheMapAndTheLinks) {
  EXPECT_TRUE(CreateProductShortcuts(Product(kProduct)));

  const std::wstring folder = std::wstring(kMenu) + L"\\Morvanta Antivirus";
  EXPECT_TRUE(platform::IsFolder(folder));
  EXPECT_EQ(MenuMap(L"main"), L"Morvanta Antivirus");
  EXPECT_EQ(platform::GetAttributes(std::wstring(kMenu) + L"\\desktop.ini"), 38u);
  config::CIniReader folder_ini;
  ASSERT_TRUE(folder_ini.LoadFile(folder + L"\\desktop.ini"));
  EXPECT_EQ(folder_ini.GetValue(L".ShellClassInfo", L"IconFile"),
            std::wstring(testing::kRoot) + L"Kernel\\main.ico");
  EXPECT_EQ(folder_ini.GetValue(L".ShellClassInfo", L"IconIndex"), L"0");
  EXPECT_EQ(platform::GetAttributes(folder + L"\\desktop.ini"), 38u);

  for (const std::wstring& path :
       {folder + L"\\Morvanta App.lnk", std::wstring(kDesktop) + L"\\Morvanta App.lnk"}) {
    Link link = ReadLink(path);
    ASSERT_TRUE(link.loaded) << platform::WideToAnsi(path);
    EXPECT_EQ(link.target, platform::WideToAnsi(kAppPath));
    EXPECT_EQ(link.arguments, "-Start");
    // The description holds the shortcut key, not its title, and removal looks links up by it.
    EXPECT_EQ(link.description, "app");
  }
}

TEST_F(ShortcutsTest, AnAnsiDesktopIniOfTheMenuKeepsWhatItHolds) {
  machine_.PutFile(std::wstring(kMenu) + L"\\desktop.ini",
                   "[.ShellClassInfo]\r\nLocalizedResourceName=@shell32.dll,-21782\r\n"
                   "[LocalizedFileNames]\r\nOther.lnk=@other.dll,-1\r\n");
  ASSERT_TRUE(CreateShortcutFolder(L"main", L"", L"Morvanta Antivirus"));
  config::CIniReader map;
  // The existing ANSI sections survive the update, and the new map entry is added beside them.
  ASSERT_TRUE(map.LoadFile(std::wstring(kMenu) + L"\\desktop.ini"));
  EXPECT_EQ(map.GetValue(L".ShellClassInfo", L"LocalizedResourceName"), L"@shell32.dll,-21782");
  EXPECT_EQ(map.GetValue(L"LocalizedFileNames", L"Other.lnk"), L"@other.dll,-1");
  EXPECT_EQ(map.GetValue(L"NameTitleMap", L"main"), L"Morvanta Antivirus");
}

TEST_F(ShortcutsTest, AnotherLanguageRenamesTheFolderAndReplacesTheLinks) {
  ASSERT_TRUE(CreateProductShortcuts(Product(kProduct)));
  // A file of the user's in the folder moves with it.
  machine_.PutFile(std::wstring(kMenu) + L"\\Morvanta Antivirus\\notes.txt", "x");

  // With the UI language 0x0804, the titles main0804 and app0804 are picked instead.
  machine_.user_ui_language = 0x0804;
  EXPECT_TRUE(CreateProductShortcuts(Product(kProduct)));

  const std::wstring folder = std::wstring(kMenu) + L"\\MV Chinese";
  // The folder is renamed rather than made anew, so the user's file moves with it and the old
  // links are replaced under the new titles.
  EXPECT_FALSE(platform::PathExists(std::wstring(kMenu) + L"\\Morvanta Antivirus"));
  EXPECT_TRUE(platform::PathExists(folder + L"\\notes.txt"));
  EXPECT_EQ(MenuMap(L"main"), L"MV Chinese");
  EXPECT_TRUE(ReadLink(folder + L"\\App Chinese.lnk").loaded);
  EXPECT_FALSE(platform::PathExists(folder + L"\\Morvanta App.lnk"));
  EXPECT_TRUE(ReadLink(std::wstring(kDesktop) + L"\\App Chinese.lnk").loaded);
  EXPECT_FALSE(platform::PathExists(std::wstring(kDesktop) + L"\\Morvanta App.lnk"));
}

TEST_F(ShortcutsTest, ProductValuesSplitAtEveryDash) {
  struct Case {
    const wchar_t* value;
    bool created;
  };
  const Case cases[] = {
      {L"Kernel-App.exe", true},
      {L"--Kernel---App.exe-", true},  // empty pieces are dropped
      {L"Kernel", false},              // fewer than two pieces
      {L"Kernel-App-2.exe", false},    // only "Kernel" and "App" are used
      {L"Missing-App.exe", false},     // no installed path
  };
  for (const Case& c : cases) {
    (void)platform::RemoveFile(std::wstring(kDesktop) + L"\\T.lnk");
    config::ProductRecord product = Product(std::wstring(L"[Shortcut]\r\nk=") + c.value +
                                            L"\r\n[ShortcutTitle]\r\nk0409=T\r\n"
                                            L"[ShortcutPosition]\r\nk=desktop\r\n");
    // A value that cannot be resolved does not fail the product call; only the missing link shows
    // it.
    EXPECT_TRUE(CreateProductShortcuts(product)) << c.value;
    EXPECT_EQ(platform::PathExists(std::wstring(kDesktop) + L"\\T.lnk"), c.created) << c.value;
  }
}

TEST_F(ShortcutsTest, ComposeValuesSplitAtTheFirstDash) {
  struct Case {
    const wchar_t* value;
    bool created;
    const wchar_t* target;
  };
  const Case cases[] = {
      {L"app-App-2.exe", true, L"C:\\Program Files\\Morvanta\\Kernel\\App-2.exe"},
      {L"app-App.exe", true, kAppPath},
      {L"app", false, L""},
      {L"app-Missing.exe", false, L""},
      {L"app-Other.exe", false, L""},  // meant only for the Windows 95 family
  };
  for (const Case& c : cases) {
    (void)platform::RemoveFile(std::wstring(kDesktop) + L"\\T.lnk");
    config::ComposeRecord compose =
        Compose(std::wstring(L"[app]\r\nApp.exe=,,0,0,0,1,0,0,0,0,,,0,,0,0\r\n"
                             L"App-2.exe=,,0,0,0,1,0,0,0,0,,,0,,0,0\r\n"
                             L"Other.exe=,,0,0,0,1,0,0,0,0,,,0,,0,1\r\n"
                             L"[Shortcut]\r\nk=") +
                c.value + L"\r\n[ShortcutTitle]\r\nk0409=T\r\n[ShortcutPosition]\r\nk=desktop\r\n");
    // Failed values still return true. An unread link leaves loaded false and the target empty,
    // which matches the empty expected target.
    EXPECT_TRUE(CreateComposeShortcuts(compose)) << c.value;
    Link link = ReadLink(std::wstring(kDesktop) + L"\\T.lnk");
    EXPECT_EQ(link.loaded, c.created) << c.value;
    EXPECT_EQ(link.target, platform::WideToAnsi(c.target)) << c.value;
  }
}

TEST_F(ShortcutsTest, PositionAndFolderMapDecideWhereLinksGo) {
  // Empty position: nowhere. Menu link whose folder key was never created: fails.
  config::ProductRecord product =
      Product(L"[Shortcut]\r\nnone=Kernel-App.exe\r\nlost=Kernel-App.exe\r\n"
              L"[ShortcutTitle]\r\nnone0409=None\r\nlost0409=Lost\r\n"
              L"[ShortcutPosition]\r\nlost=programes\r\n[ShortcutParent]\r\nlost=nokey\r\n");
  // The unresolved folder key makes the whole call report false, and no link is written for either
  // key.
  EXPECT_FALSE(CreateProductShortcuts(product));
  EXPECT_FALSE(platform::PathExists(std::wstring(kDesktop) + L"\\None.lnk"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kMenu) + L"\\None.lnk"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kMenu) + L"\\Lost.lnk"));
}

TEST_F(ShortcutsTest, RemovalFindsLinksByKeyEverywhereBelowTheMenu) {
  ASSERT_TRUE(CreateProductShortcuts(Product(kProduct)));
  const std::wstring other = std::wstring(kMenu) + L"\\Other\\Deeper";
  testing::MakeFolders(other + L"\\");
  // The description APP differs only in case from the key app, so removal still finds this link
  // even though the user renamed it.
  ASSERT_TRUE(CreateShortcut(kAppPath, L"", L"APP", other + L"\\Renamed by user.lnk"));
  ASSERT_TRUE(CreateShortcut(kAppPath, L"", L"someone else", other + L"\\Keep.lnk"));
  // A user's file in the product folder does not stop the folder from being removed.
  machine_.PutFile(std::wstring(kMenu) + L"\\Morvanta Antivirus\\readme.txt", "x");

  RemoveProductShortcuts(Product(kProduct));

  EXPECT_FALSE(platform::PathExists(other + L"\\Renamed by user.lnk"));
  EXPECT_TRUE(platform::PathExists(other + L"\\Keep.lnk"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kDesktop) + L"\\Morvanta App.lnk"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kMenu) + L"\\Morvanta Antivirus"));
  EXPECT_EQ(MenuMap(L"main"), L"");
  EXPECT_TRUE(platform::IsFolder(kMenu));
}

TEST_F(ShortcutsTest, RemovalNeverFollowsAJunctionOutOfTheMenu) {
  ASSERT_TRUE(CreateProductShortcuts(Product(kProduct)));
  const std::wstring mine = L"C:\\Mine";
  testing::MakeFolders(mine + L"\\");
  ASSERT_TRUE(CreateShortcut(kAppPath, L"", L"APP", mine + L"\\Mine.lnk"));
  // Links Linked inside the menu to C:\Mine on the host. Mine.lnk carries the matching description
  // APP, so only not following the link keeps it.
  ASSERT_EQ(symlink(machine_.HostPath(mine).c_str(),
                    machine_.HostPath(std::wstring(kMenu) + L"\\Linked").c_str()),
            0);
  RemoveProductShortcuts(Product(kProduct));
  EXPECT_TRUE(platform::PathExists(mine + L"\\Mine.lnk"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kMenu) + L"\\Morvanta Antivirus"));
}

TEST_F(ShortcutsTest, AMenuDesktopIniThatCannotBeReadIsNotSavedOver) {
  const std::wstring map = std::wstring(kMenu) + L"\\desktop.ini";
  machine_.PutFile(map, IniFile(L"[NameTitleMap]\r\nother=Other Product\r\n"));
  // Locking the map makes it unreadable. The call must then fail rather than write a new map that
  // drops the other product's entry.
  machine_.locked_files.insert(base::ToLower(map));
  EXPECT_FALSE(CreateProductShortcuts(Product(kProduct)));
  machine_.locked_files.clear();
  EXPECT_EQ(MenuMap(L"other"), L"Other Product");
}

TEST_F(ShortcutsTest, RemovalInAnotherLanguageFindsTheFolderThroughTheMap) {
  ASSERT_TRUE(CreateProductShortcuts(Product(kProduct)));
  machine_.user_ui_language = 0x0804;
  // The current title would now be MV Chinese. The folder is still found because the map entry for
  // main holds the title it was made with.
  RemoveProductShortcuts(Product(kProduct));
  EXPECT_FALSE(platform::PathExists(std::wstring(kMenu) + L"\\Morvanta Antivirus"));
  EXPECT_EQ(MenuMap(L"main"), L"");
}

TEST_F(ShortcutsTest, ComposeRemovalRemovesItsLinksOnly) {
  ASSERT_TRUE(CreateProductShortcuts(Product(kProduct)));
  config::ComposeRecord compose =
      Compose(L"[app]\r\nApp.exe=,,0,0,0,1,0,0,0,0,,,0,,0,0\r\n[Shortcut]\r\nhelp=app-App.exe\r\n"
              L"[ShortcutTitle]\r\nhelp0409=Help\r\n[ShortcutPosition]\r\nhelp=programes\r\n"
              L"[ShortcutParent]\r\nhelp=main\r\n");
  ASSERT_TRUE(CreateComposeShortcuts(compose));
  const std::wstring folder = std::wstring(kMenu) + L"\\Morvanta Antivirus";
  ASSERT_TRUE(platform::PathExists(folder + L"\\Help.lnk"));
  RemoveComposeShortcuts(compose);
  EXPECT_FALSE(platform::PathExists(folder + L"\\Help.lnk"));
  // The product's own link in the same folder is left in place.
  EXPECT_TRUE(platform::PathExists(folder + L"\\Morvanta App.lnk"));
}

TEST_F(ShortcutsTest, TheWindows95FamilyUsesTheUsersOwnFolders) {
  machine_.version = {4, 10, 2222, platform::kPlatformWin32Windows, 0, 1};
  ASSERT_TRUE(CreateProductShortcuts(Product(kProduct)));
  const std::wstring user = L"C:\\Documents and Settings\\User\\";
  // On this family, links go to the user's own desktop and programs folders, not the All Users
  // ones.
  EXPECT_TRUE(platform::PathExists(user + L"Desktop\\Morvanta App.lnk"));
  EXPECT_TRUE(platform::PathExists(user + L"Start Menu\\Programs\\Morvanta Antivirus\\"
                                          L"Morvanta App.lnk"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kDesktop) + L"\\Morvanta App.lnk"));
}

TEST_F(ShortcutsTest, FailuresAreLoggedAndUnsafeTitlesTouchNothing) {
  EXPECT_FALSE(CreateShortcut(kAppPath, L"", L"app", L"C:\\nowhere\\x.lnk"));
  const std::string log = EngineLogText();
  // A failure logs the link path and an API code.
  EXPECT_NE(log.find("error, CreateShortcut file=C:\\nowhere\\x.lnk"), std::string::npos);
  EXPECT_NE(log.find("APICode"), std::string::npos);

  EXPECT_FALSE(CreateShortcutFolder(L"main", L"", L".."));
  EXPECT_FALSE(CreateShortcutFolder(L"main", L"", L"a\\b"));
  // Removing a folder titled .. reports true but deletes nothing above it: the menu and its parent
  // both remain.
  EXPECT_TRUE(RemoveShortcutFolder(L"..", L"main"));
  EXPECT_TRUE(platform::IsFolder(kMenu));
  EXPECT_TRUE(platform::IsFolder(L"C:\\Documents and Settings\\All Users\\Start Menu"));

  // Without a common programs folder, making a shortcut folder fails and the log names the title.
  machine_.special_folders.erase(static_cast<int>(platform::SpecialFolder::kCommonPrograms));
  EXPECT_FALSE(CreateShortcutFolder(L"main", L"", L"Title"));
  EXPECT_NE(EngineLogText().find("error , GetProgramsDirectory error lpTitle=Title"),
            std::string::npos);
}

}  // namespace
}  // namespace engine
