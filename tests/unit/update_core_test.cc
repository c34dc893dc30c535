/*
 * Drives the update engine end to end on the simulated machine. ProductSource writes product and
 * compose descriptions and their files, then builds them into a package with the package builder.
 * The tests install, update, cancel, damage and uninstall against that package, while
 * RecordingView logs every call the engine makes to its view. Snapshots of the install folders
 * taken before and after a run show that cancelled or damaged runs change nothing. install.ini,
 * update.ini and the registry show what was recorded, and a second product that shares Kernel
 * shows that shared composes survive an uninstall.
 */
#include "engine/update_core.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "config/ini_reader.h"
#include "engine/engine_results.h"
#include "engine/install_worker.h"
#include "engine_test_util.h"
#include "package/container_format.h"
#include "package/deed_box.h"
#include "package/package_builder.h"
#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::kRoot;

// Kept as a std::wstring so that At can join it to a relative path with operator+.
const std::wstring kRootPath = kRoot;

std::wstring At(const std::wstring& relative) { return kRootPath + relative; }

// What the engine told its view.
class RecordingView : public IUpdateView {
 public:
  // Counts every check; from call number cancel_at on it reports a cancel, so a run can be stopped
  // at any chosen check point.
  int IsCancelled() override {
    ++cancel_checks;
    return cancel_at != 0 && cancel_checks >= cancel_at;
  }
  // Goes through SetProgressPos, so steps land in positions just like absolute sets do.
  void StepProgress(int amount) override { SetProgressPos(position + amount); }
  int GetProgressPos() override { return position; }
  int SetProgressPos(int value) override {
    position = value;
    positions.push_back(value);
    return 1;
  }
  void ShowStatus(int code) override { statuses.push_back(code); }
  // Only the path is kept; the action code is dropped.
  void ShowFileAction(int, const wchar_t* path) override { file_actions.push_back(path); }
  void OnOperationBegin() override { ++begins; }
  void OnOperationEnd() override { ++ends; }
  void OnOperationResult(int result, int restart) override { results.push_back({result, restart}); }
  void SetFileCount(int count) override { file_count = count; }
  void SetCoreUpdated(int flag) override { core_updated = flag; }

  int cancel_at = 0;  // the IsCancelled call (from 1) from which on the view cancels; 0 never
  // After an uncancelled run this holds the number of check points the engine passed.
  int cancel_checks = 0;
  int position = 0;
  // Every position set, in order, for the progress test.
  std::vector<int> positions;
  std::vector<int> statuses;
  std::vector<std::wstring> file_actions;
  std::vector<std::pair<int, int>> results;
  int begins = 0;
  int ends = 0;
  // -1 means SetFileCount was never called.
  int file_count = -1;
  int core_updated = 0;
};

// A product source tree on the simulated machine, built into a package with
// the package tool's builder.
class ProductSource {
 public:
  // Stores a raw pointer to the machine, which must outlive the source.
  ProductSource(platform::sim::Machine* machine, std::wstring dir)
      : machine_(machine), dir_(std::move(dir)) {}

  // The product description: composes "Name" (Type 1), "Name+" (Type 1 with
  // Update), "Name*" (Type 2).
  void Product(const std::wstring& name, const std::vector<std::wstring>& composes) {
    std::wstring all;
    std::wstring sections;
    // The spec is taken by value so that pop_back leaves the caller's list alone.
    for (std::wstring spec : composes) {
      std::wstring attributes = L"Type=1\r\n";
      if (spec.back() == L'+') attributes += L"Update=1\r\n";
      // A '*' replaces the attributes with Type=2, so "Extra+" gives [Extra] with Type=1 and
      // Update=1, while "Group*" gives [Group] with Type=2 only.
      if (spec.back() == L'*') attributes = L"Type=2\r\n";
      if (spec.back() == L'+' || spec.back() == L'*') spec.pop_back();
      // Joins names without a leading comma, for example Kernel,Extra,Group.
      all += (all.empty() ? L"" : L",") + spec;
      sections += L"[" + spec + L"]\r\n" + attributes;
    }
    Put(dir_ + L"\\" + name + L".ini",
        L"[Version]\r\nCurrentVer=1\r\nProductID=1\r\n[HaveCompose]\r\nall=" + all + L"\r\n" +
            sections);
    // Each product also gets a Setup_<name>.ini with LangID 0.
    Put(dir_ + L"\\Setup_" + name + L".ini", L"[Main]\r\nLangID=0\r\n");
  }

  // A compose description with one file section; `lines` are "key=value"
  // file lines whose Crc and Size the builder fills in.
  void Compose(const std::wstring& name, const std::wstring& path, const std::wstring& lines,
               const std::wstring& extra = std::wstring()) {
    // The single file section is named Files and is listed under HaveSection. The extra text goes
    // after the file lines, as UninstallTest does for its [Uninstall] section.
    Put(dir_ + L"\\compose\\" + name + L".ini",
        L"[Version]\r\nPath=" + path + L"\r\nCurVersion=1\r\nSize=1\r\n[HaveSection]\r\n" + name +
            L"=Files\r\n[Files]\r\n" + lines + extra);
  }

  void File(const std::wstring& compose, const std::wstring& relative, const std::string& bytes) {
    // Files sit under files\\<compose>\\<relative>, where Build picks them up.
    machine_->PutFile(dir_ + L"\\files\\" + compose + L"\\" + relative, bytes);
  }

  void Remove(const std::wstring& relative) {
    ASSERT_EQ(platform::RemoveFile(dir_ + L"\\" + relative), 0u);
  }

  // Builds the package and returns its path.
  std::wstring Build(const std::wstring& package) {
    std::wstring error;
    // A failed build is reported with the builder's error text. The path is still returned, so the
    // following install fails instead of the test stopping here.
    EXPECT_TRUE(package::BuildReleasePackage(dir_, package, nullptr, &error))
        << base::WideToUtf8(error);
    return package;
  }

 private:
  void Put(const std::wstring& path, const std::wstring& text) {
    // Descriptions are stored as UTF-8 bytes.
    machine_->PutFile(path, base::WideToUtf8(text));
  }

  platform::sim::Machine* machine_;
  std::wstring dir_;
};

// A file line: SubDir, Dest, Packed, RegisterKind, FileFlags, OrderID.
std::wstring Line(const std::wstring& name, const std::wstring& sub_dir, int packed, int order) {
  // Line(L"readme.txt", L"doc", 0, 20) gives
  // readme.txt=doc,doc,0,0,0,20,1,1,0,0,,,0,Build_0001,0,0 with CR LF. The sub-folder serves as
  // both SubDir and Dest, and RegisterKind and FileFlags are 0.
  return name + L"=" + sub_dir + L"," + sub_dir + L"," + std::to_wstring(packed) + L",0,0," +
         std::to_wstring(order) + L",1,1,0,0,,,0,Build_0001,0,0\r\n";
}

class UpdateCoreTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // These flags are global engine state, cleared before each test and again in TearDown so that
    // no run leaks into the next.
    SetNeedRestart(false);
    SetLibChanged(false);
    // Version 1 of the product: Kernel (a packed library and a plain text in
    // a sub-folder), Extra (separately updated), and a Type 2 group.
    source_.Product(L"Prod", {L"Kernel", L"Extra+", L"Group*"});
    source_.Compose(L"Kernel", L"Kernel",
                    Line(L"core.dll", L"", 1, 10) + Line(L"readme.txt", L"doc", 0, 20));
    source_.Compose(L"Extra", L"Extra", Line(L"extra.dll", L"", 0, 30));
    source_.File(L"Kernel", L"core.dll", std::string(3000, 'c'));
    source_.File(L"Kernel", L"doc\\readme.txt", "read me, version 1");
    source_.File(L"Extra", L"extra.dll", "extra, version 1");
  }
  void TearDown() override {
    SetNeedRestart(false);
    EngineTest::TearDown();
  }

  int Install(const std::wstring& package, const wchar_t* products = L"",
              const wchar_t* composes = L"") {
    // A fresh view for each install, so the recorded vectors describe only the latest run.
    view_ = RecordingView();
    // The core is a temporary and is destroyed at the end of this statement.
    return CreateUpdateCore(&view_)->Install(package.c_str(), products, composes);
  }

  std::wstring InstalledValue(const wchar_t* section, const wchar_t* key) {
    config::CIniReader ini;
    // "(none)" marks a missing or unreadable install.ini, so it differs from an empty value.
    if (!ini.LoadFile(At(L"Install\\install.ini"))) return L"(none)";
    return ini.GetValue(section, key);
  }

  // The files of a folder tree, as "relative=bytes" lines.
  std::string Snapshot(const std::wstring& folder) {
    std::string text;
    std::vector<platform::FindEntry> entries;
    // A missing folder gives an empty snapshot, so absent and empty folders look the same.
    if (platform::ListFolder(folder, &entries) != 0) return text;
    for (const platform::FindEntry& entry : entries) {
      const std::wstring path = folder + L"\\" + entry.name;
      if ((entry.attributes & platform::kAttrDirectory) != 0) {
        text += Snapshot(path);
      } else {
        // Lines carry full paths, so a comparison covers both names and bytes.
        text += base::WideToUtf8(path) + "=" + machine_.FileText(path) + "\n";
      }
    }
    return text;
  }

  // The product's folders, its records and the scratch folder (not the logs).
  std::string RootSnapshot() {
    std::string text;
    // The logs are left out because every run writes to them.
    for (const wchar_t* folder : {L"Kernel", L"Extra", L"New", L"Install", L"Temp"}) {
      text += Snapshot(At(folder));
    }
    return text;
  }

  std::vector<std::pair<std::wstring, std::string>> SaveFiles(const std::wstring& folder = L"") {
    std::vector<std::pair<std::wstring, std::string>> files;
    // With no folder given, the root without its trailing separator is listed, so every file under
    // the root is saved.
    const std::wstring base = folder.empty() ? kRootPath.substr(0, kRootPath.size() - 1) : folder;
    std::vector<platform::FindEntry> entries;
    if (platform::ListFolder(base, &entries) != 0) return files;
    for (const platform::FindEntry& entry : entries) {
      const std::wstring path = base + L"\\" + entry.name;
      if ((entry.attributes & platform::kAttrDirectory) != 0) {
        for (auto& file : SaveFiles(path)) files.push_back(std::move(file));
      } else {
        files.emplace_back(path, machine_.FileText(path));
      }
    }
    return files;
  }

  // SetUp fills this source with version 1 before each test body.
  ProductSource source_{&machine_, L"C:\\src"};
  RecordingView view_;
};

TEST_F(UpdateCoreTest, FirstInstallLaysEveryFileAndRecordsTheState) {
  const std::wstring package = source_.Build(L"C:\\pkg\\v1.dat");
  ASSERT_EQ(Install(package), kCoreOk);

  EXPECT_EQ(machine_.FileText(At(L"Kernel\\core.dll")), std::string(3000, 'c'));
  EXPECT_EQ(machine_.FileText(At(L"Kernel\\doc\\readme.txt")), "read me, version 1");
  EXPECT_EQ(machine_.FileText(At(L"Extra\\extra.dll")), "extra, version 1");
  EXPECT_EQ(InstalledValue(L"InstallProduct", L"ProductList"), L"Prod");
  // Group, the Type 2 compose, is not in the list, and its description is not written either.
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Extra,Kernel");
  // The committed descriptions, at the package's version (not the version-0 mark).
  config::CIniReader kernel;
  ASSERT_TRUE(kernel.LoadFile(At(L"Install\\Compose\\Kernel.ini")));
  EXPECT_EQ(kernel.GetValue(L"Version", L"CurVersion"), L"1");
  EXPECT_TRUE(machine_.Exists(At(L"Install\\Product\\Prod.ini")));
  EXPECT_FALSE(machine_.Exists(At(L"Install\\Compose\\Group.ini")));
  // Only Extra is updated separately.
  config::CIniReader update;
  ASSERT_TRUE(update.LoadFile(At(L"Install\\update.ini")));
  EXPECT_EQ(update.GetValue(L"Update", L"Composes"), L"Extra");
  // No scratch copy is left behind.
  EXPECT_EQ(Snapshot(At(L"Temp")), "");
  EXPECT_FALSE(machine_.Exists(At(L"Temp\\Compose")));

  EXPECT_EQ(view_.begins, 1);
  EXPECT_EQ(view_.ends, 1);
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(view_.core_updated, 1);  // Kernel is part of the install
  // The three files are core.dll, readme.txt and extra.dll, since Group has none.
  EXPECT_EQ(view_.file_count, 3);
  EXPECT_EQ(view_.file_actions.size(), 3u);
}

// Files laid but not recorded would never be uninstalled: the run says so.
TEST_F(UpdateCoreTest, AnInstallThatCannotBeRecordedIsNotASuccess) {
  // Another program holds install.ini open without sharing.
  machine_.PutFile(At(L"Install\\install.ini"), "");
  // locked_files holds lower-cased paths.
  machine_.locked_files.insert(base::ToLower(At(L"Install\\install.ini")));
  // The files are still laid, as the next check shows, yet the result is kCoreNotRecorded.
  EXPECT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreNotRecorded);
  EXPECT_EQ(machine_.FileText(At(L"Extra\\extra.dll")), "extra, version 1");
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{kCoreNotRecorded, 0}}));
  // Both the product and its compose are logged as not recorded.
  EXPECT_NE(EngineLogText().find("error, product not recorded in install.ini, product=Prod"),
            std::string::npos);
  EXPECT_NE(EngineLogText().find("error, compose not recorded in install.ini, compose=Kernel"),
            std::string::npos);
}

TEST_F(UpdateCoreTest, AProductMayShareItsNameWithOneOfItsComposes) {
  ProductSource same(&machine_, L"C:\\src3");
  // Product and compose share the name Kernel, and their descriptions must not overwrite each
  // other in Install\\Product and Install\\Compose.
  same.Product(L"Kernel", {L"Kernel"});
  same.Compose(L"Kernel", L"Kernel", Line(L"core.dll", L"", 0, 10));
  same.File(L"Kernel", L"core.dll", "core");
  ASSERT_EQ(Install(same.Build(L"C:\\pkg\\same.dat")), kCoreOk);
  config::CIniReader product;
  ASSERT_TRUE(product.LoadFile(At(L"Install\\Product\\Kernel.ini")));
  EXPECT_EQ(product.GetValue(L"HaveCompose", L"all"), L"Kernel");
  config::CIniReader compose;
  ASSERT_TRUE(compose.LoadFile(At(L"Install\\Compose\\Kernel.ini")));
  EXPECT_EQ(compose.GetValue(L"Version", L"Path"), L"Kernel");
  EXPECT_EQ(compose.GetValue(L"Version", L"CurVersion"), L"1");
  EXPECT_EQ(machine_.FileText(At(L"Kernel\\core.dll")), "core");
}

// Links come from the product description the install commits; on a first
// install there was none before.
TEST_F(UpdateCoreTest, FirstInstallMakesTheLinksOfTheCommittedDescription) {
  const std::wstring description = L"C:\\src\\Prod.ini";
  // The shortcut sections are added to the source description before the build, so the installed
  // copy carries them.
  machine_.PutFile(description,
                   machine_.FileText(description) +
                       "[ShortcutFolder]\r\nmain=Kernel\\core.dll\r\n"
                       "[Shortcut]\r\napp=Kernel-core.dll\r\n"
                       "[ShortcutTitle]\r\nmain0409=Prod Folder\r\nmain0804=Prod Folder\r\n"
                       "app0409=Prod App\r\napp0804=Prod App\r\n"
                       "[ShortcutPosition]\r\napp=Desktop,Programes\r\n"
                       "[ShortcutParent]\r\napp=main\r\n");
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  const std::wstring menu = L"C:\\Documents and Settings\\All Users\\Start Menu\\Programs";
  // The app link sits inside the menu folder of its parent main, with the title given in
  // ShortcutTitle, and a second copy goes on the desktop.
  EXPECT_TRUE(machine_.Exists(menu + L"\\Prod Folder\\Prod App.lnk"));
  EXPECT_TRUE(machine_.Exists(L"C:\\Documents and Settings\\All Users\\Desktop\\Prod App.lnk"));
}

TEST_F(UpdateCoreTest, ProgressPassesThePlanningPositionsAndPhaseWeights) {
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  // Init (1, 3), planning (5 to 22), compose descriptions (+50), compare
  // (+50), extract (+150), in this order and never backwards.
  std::vector<int> anchors = {1, 3, 5, 10, 15, 20, 22, 72, 122, 272};
  size_t next = 0;
  for (size_t i = 0; i < view_.positions.size(); ++i) {
    // The index advances only on an exact match with the next anchor, so an anchor seen out of
    // order leaves next short.
    if (next < anchors.size() && view_.positions[i] == anchors[next]) ++next;
    if (i > 0) {
      EXPECT_GE(view_.positions[i], view_.positions[i - 1]) << "at call " << i;
    }
  }
  EXPECT_EQ(next, anchors.size()) << "anchor " << (next < anchors.size() ? anchors[next] : 0);
  // Stop 150, replace 300, step 50, register and start 200 follow.
  EXPECT_LE(view_.position, 1000);
  // At least the extract total plus the 300 of the replace phase.
  EXPECT_GE(view_.position, 272 + 300);
}

TEST_F(UpdateCoreTest, SecondInstallReplacesOnlyTheChangedFile) {
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  source_.File(L"Kernel", L"doc\\readme.txt", "read me, version 2");
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v2.dat")), kCoreOk);
  // Only the changed readme is acted on, and the file count drops to 1.
  EXPECT_EQ(view_.file_actions, std::vector<std::wstring>{At(L"Kernel\\doc\\readme.txt")});
  EXPECT_EQ(view_.file_count, 1);
  EXPECT_EQ(machine_.FileText(At(L"Kernel\\doc\\readme.txt")), "read me, version 2");
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Extra,Kernel");
}

TEST_F(UpdateCoreTest, AFileNotRecordedValidIsRegisteredAgainButNotCopied) {
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::kHkeyLocalMachine, L"Software\\Morvanta\\FileValid",
                       platform::kKeyAllAccess),
            0u);
  // Marks extra.dll as not valid under FileValid, in a value named compose-file.
  ASSERT_EQ(key.SetDword(L"Extra-extra.dll", 0), 0u);
  key.Close();
  // The same content is rebuilt, so no file differs from what is installed.
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1b.dat")), kCoreOk);
  EXPECT_TRUE(view_.file_actions.empty());
  EXPECT_EQ(view_.file_count, 1);  // listed, so that it is registered and marked again
  uint32_t valid = 0;
  ASSERT_EQ(key.Open(platform::kHkeyLocalMachine, L"Software\\Morvanta\\FileValid",
                     platform::kKeyRead),
            0u);
  ASSERT_EQ(key.QueryDword(L"Extra-extra.dll", &valid), 0u);
  // The reinstall sets the mark back to 1.
  EXPECT_EQ(valid, 1u);
}

TEST_F(UpdateCoreTest, ANewerPackageWithoutAComposeRemovesIt) {
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  // Version 2 drops Extra.
  source_.Product(L"Prod", {L"Kernel", L"Group*"});
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v2.dat")), kCoreOk);
  EXPECT_FALSE(machine_.Exists(At(L"Extra\\extra.dll")));
  EXPECT_FALSE(machine_.Exists(At(L"Extra")));  // its emptied folder goes too
  EXPECT_FALSE(machine_.Exists(At(L"Install\\Compose\\Extra.ini")));
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Kernel");
  EXPECT_TRUE(machine_.Exists(At(L"Kernel\\core.dll")));
  config::CIniReader update;
  ASSERT_TRUE(update.LoadFile(At(L"Install\\update.ini")));
  // With Extra gone, no separately updated compose remains.
  EXPECT_EQ(update.GetValue(L"Update", L"Composes"), L"");
}

TEST_F(UpdateCoreTest, OnlyTheRequestedProductsAndComposesAreInstalled) {
  const std::wstring package = source_.Build(L"C:\\pkg\\v1.dat");
  // A product list that names nothing in the package ends with kCoreEmptyProductList and reports
  // it.
  EXPECT_EQ(Install(package, L"Other"), kCoreEmptyProductList);
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{kCoreEmptyProductList, 0}}));
  // Names match without regard to case. The product list keeps the caller's spelling "prod", while
  // the compose list keeps the package's "Kernel".
  ASSERT_EQ(Install(package, L"Other,prod", L"kernel"), kCoreOk);
  EXPECT_EQ(InstalledValue(L"InstallProduct", L"ProductList"), L"prod");
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Kernel");
  EXPECT_FALSE(machine_.Exists(At(L"Extra\\extra.dll")));
  EXPECT_FALSE(machine_.Exists(At(L"Install\\Compose\\Extra.ini")));
}

// Every check point of an install: cancelling there returns 1, still sends
// OnOperationResult, and no installed file or record has changed.
TEST_F(UpdateCoreTest, CancellingAtAnyCheckPointReturnsOneAndReportsIt) {
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  source_.File(L"Kernel", L"doc\\readme.txt", "read me, version 2");
  const std::wstring package = source_.Build(L"C:\\pkg\\v2.dat");
  // Every file under the root is saved, so each cancelled run starts from the same state.
  const std::vector<std::pair<std::wstring, std::string>> saved = SaveFiles();
  const std::string before = RootSnapshot();
  // A whole run counts the check points; then version 1 is put back.
  RecordingView counting;
  // A separate view counts the check points of a run that is not cancelled.
  ASSERT_EQ(CreateUpdateCore(&counting)->Install(package.c_str(), L"", L""), kCoreOk);
  const int checks = counting.cancel_checks;
  ASSERT_GT(checks, 10);
  // Writing every saved file back undoes the counting run, as the snapshot check then proves.
  for (const auto& [path, bytes] : saved) machine_.PutFile(path, bytes);
  ASSERT_EQ(RootSnapshot(), before);

  for (int at = 1; at <= checks; ++at) {
    view_ = RecordingView();
    // The at-th IsCancelled call is the first one to report a cancel.
    view_.cancel_at = at;
    ASSERT_EQ(CreateUpdateCore(&view_)->Install(package.c_str(), L"", L""), kCoreCancelled)
        << "cancelled at check " << at;
    EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{kCoreCancelled, 0}}))
        << "check " << at;
    // A cancelled run sends OnOperationResult but not OnOperationEnd.
    EXPECT_EQ(view_.ends, 0);
    EXPECT_EQ(RootSnapshot(), before) << "check " << at;
  }
}

// A package damaged on purpose: the bytes of one file entry changed in the
// container. The install stops in the extract phase, names the file, and the
// machine keeps the installed product as it was.
struct DamageCase {
  const char* label;
  const wchar_t* compose;
  const wchar_t* sub_dir;
  const wchar_t* name;
  size_t offset_from_end;  // which byte of the entry's data is changed
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

class DamagedPackageTest : public UpdateCoreTest,
                           public ::testing::WithParamInterface<DamageCase> {
 protected:
  void Damage(const std::wstring& package, const DamageCase& c) {
    package::DeedBoxPtr box(package::CreateDeedBox());
    ASSERT_EQ(box->Open(package.c_str()), 1);
    // The cast reaches FindEntry on the concrete box, and the entry name is built the same way the
    // builder built it.
    const package::EntryHeader* entry = static_cast<package::CDeedBox*>(box.get())->FindEntry(
        package::FileEntryName(package::kComPrefix, c.compose, c.sub_dir, c.sub_dir, c.name));
    ASSERT_NE(entry, nullptr);
    // at is an absolute offset into the package file: the entry's data start plus its size minus
    // offset_from_end. An offset_from_end of 3 hits the third byte from the end of readme.txt's
    // data.
    const size_t at = entry->data_offset + entry->data_size - c.offset_from_end;
    // The box is released before the package file is read and rewritten.
    box.reset();
    std::string bytes = machine_.FileText(package);
    // XOR with the nonzero 0x5A always changes the byte.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    machine_.PutFile(package, bytes);
  }
};

TEST_P(DamagedPackageTest, StopsBeforeAnyInstalledFileIsTouched) {
  const DamageCase& c = GetParam();
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  // Version 2 changes every file and adds a compose, so all would be replaced.
  source_.Product(L"Prod", {L"Kernel", L"Extra+", L"New"});
  source_.Compose(L"New", L"New", Line(L"new.dll", L"", 0, 40));
  source_.File(L"New", L"new.dll", "new");
  source_.File(L"Kernel", L"core.dll", std::string(3000, 'C'));
  source_.File(L"Kernel", L"doc\\readme.txt", "read me, version 2");
  source_.File(L"Extra", L"extra.dll", "extra, version 2");
  const std::wstring package = source_.Build(L"C:\\pkg\\v2.dat");
  Damage(package, c);
  // Taken after the damage and before the failing install, so it holds the version 1 state.
  const std::string before = RootSnapshot();

  EXPECT_EQ(Install(package), kCoreDamagedFile);
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{kCoreDamagedFile, 0}}));
  // No file action means nothing was replaced before the damage was found.
  EXPECT_TRUE(view_.file_actions.empty());
  EXPECT_EQ(RootSnapshot(), before);
  EXPECT_NE(EngineLogText().find("error,damaged package file,file=" + base::WideToUtf8(c.name)),
            std::string::npos)
      << EngineLogText();
}

INSTANTIATE_TEST_SUITE_P(
    Package, DamagedPackageTest,
    ::testing::Values(DamageCase{"a plain file with a wrong byte", L"Kernel", L"doc",
                                 L"readme.txt", 3},
                      DamageCase{"a packed file whose stream breaks", L"Kernel", L"", L"core.dll",
                                 12},
                      DamageCase{"the last file of the list", L"New", L"", L"new.dll", 1}));

TEST_F(UpdateCoreTest, ADamagedFirstInstallLeavesNoRecord) {
  const std::wstring package = source_.Build(L"C:\\pkg\\v1.dat");
  std::string bytes = machine_.FileText(package);
  package::DeedBoxPtr box(package::CreateDeedBox());
  ASSERT_EQ(box->Open(package.c_str()), 1);
  const package::EntryHeader* entry = static_cast<package::CDeedBox*>(box.get())->FindEntry(
      package::FileEntryName(package::kComPrefix, L"Extra", L"", L"", L"extra.dll"));
  ASSERT_NE(entry, nullptr);
  // Overwriting the first data byte of extra.dll damages the package before its first install.
  bytes[entry->data_offset] = 'X';
  box.reset();
  machine_.PutFile(package, bytes);

  EXPECT_EQ(Install(package), kCoreDamagedFile);
  // Neither records nor scratch copies remain, and Kernel's core.dll is not laid either.
  EXPECT_EQ(Snapshot(At(L"Install")), "");
  EXPECT_EQ(Snapshot(At(L"Temp")), "");
  EXPECT_FALSE(machine_.Exists(At(L"Temp\\Compose")));
  EXPECT_FALSE(machine_.Exists(At(L"Kernel\\core.dll")));
}

struct ArgumentCase {
  const char* label;
  // Each case runs one call on a fresh core and names the result it expects.
  int (*run)(IUpdateCore* core);
  int expected;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.label; }

class ArgumentTest : public UpdateCoreTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentTest, IsReportedAsTheResult) {
  RecordingView view;
  std::unique_ptr<IUpdateCore> core = CreateUpdateCore(&view);
  EXPECT_EQ(GetParam().run(core.get()), GetParam().expected);
  // Even a call refused for its arguments sends OnOperationBegin and reports its result with
  // restart 0.
  EXPECT_EQ(view.begins, 1);
  EXPECT_EQ(view.results, (std::vector<std::pair<int, int>>{{GetParam().expected, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Core, ArgumentTest,
    ::testing::Values(
        ArgumentCase{"install without a package",
                     [](IUpdateCore* core) { return core->Install(nullptr, L"", L""); },
                     kCoreMissingArgument},
        ArgumentCase{"install from a missing package",
                     [](IUpdateCore* core) { return core->Install(L"C:\\none.dat", L"", L""); },
                     41},
        ArgumentCase{"uninstall without a product",
                     [](IUpdateCore* core) { return core->UnInstallProducts(nullptr); },
                     kCoreMissingArgument},
        ArgumentCase{"uninstall an empty product name",
                     [](IUpdateCore* core) { return core->UnInstallProducts(L""); },
                     kCoreEmptyUninstallList},
        ArgumentCase{"uninstall composes without a list",
                     [](IUpdateCore* core) { return core->UnInstallCompose(nullptr); },
                     kCoreMissingArgument}));

TEST_F(UpdateCoreTest, LanguageGroupCallsKeepTheInstalledState) {
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat")), kCoreOk);
  // A core without a view still runs the language-group calls.
  std::unique_ptr<IUpdateCore> core = CreateUpdateCore(nullptr);
  EXPECT_EQ(core->AddLangGroups(nullptr), kCoreMissingArgument);
  EXPECT_EQ(core->AddLangGroups(L"Lang0409,Lang0804"), kCoreOk);
  EXPECT_EQ(core->RemoveLangGroups(L"Lang0804"), kCoreOk);
  // Adding both groups and removing 0804 leaves Lang0409, and the product list is untouched.
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"LangGroup"), L"Lang0409");
  EXPECT_EQ(InstalledValue(L"InstallProduct", L"ProductList"), L"Prod");
}

// --- uninstall ---

int DriverUninstall() { return 1; }

class UninstallTest : public UpdateCoreTest {
 protected:
  void SetUp() override {
    UpdateCoreTest::SetUp();
    // Extra carries a library whose uninstall export asks for a restart.
    source_.Compose(L"Extra", L"Extra", Line(L"extra.dll", L"", 0, 30),
                    L"[Uninstall]\r\nextra.dll=\r\n");
    // The machine's extra.dll exports UnInstall as DriverUninstall, which returns 1. Because the
    // [Uninstall] section lists extra.dll, the uninstall then reports a restart.
    machine_.libraries[L"extra.dll"].exports["UnInstall"] =
        reinterpret_cast<platform::ProcAddress>(&DriverUninstall);
    // Every uninstall test starts with Prod installed from this package.
    ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\prod.dat")), kCoreOk);
  }

  // A second product that shares Kernel.
  void InstallSecondProduct() {
    // A separate source folder keeps the two packages from mixing.
    ProductSource other(&machine_, L"C:\\src2");
    other.Product(L"Tools", {L"Kernel", L"Tool"});
    other.Compose(L"Kernel", L"Kernel",
                  Line(L"core.dll", L"", 1, 10) + Line(L"readme.txt", L"doc", 0, 20));
    other.Compose(L"Tool", L"Tool", Line(L"tool.exe", L"", 0, 50));
    other.File(L"Kernel", L"core.dll", std::string(3000, 'c'));
    other.File(L"Kernel", L"doc\\readme.txt", "read me, version 1");
    other.File(L"Tool", L"tool.exe", "tool");
    ASSERT_EQ(Install(other.Build(L"C:\\pkg\\tools.dat")), kCoreOk);
  }
};

TEST_F(UninstallTest, UninstallingTheOnlyProductLeavesNothingBehind) {
  view_ = RecordingView();
  ASSERT_EQ(CreateUpdateCore(&view_)->UnInstallProducts(L"Prod"), kCoreOk);
  EXPECT_EQ(Snapshot(At(L"Kernel")), "");
  EXPECT_FALSE(machine_.Exists(At(L"Kernel")));
  EXPECT_FALSE(machine_.Exists(At(L"Extra")));
  EXPECT_EQ(Snapshot(At(L"Install\\Compose")), "");
  EXPECT_FALSE(machine_.Exists(At(L"Install\\Product\\Prod.ini")));
  EXPECT_EQ(InstalledValue(L"InstallProduct", L"ProductList"), L"");
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"");
  // Extra's uninstall export asked for a restart.
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(view_.ends, 1);
  EXPECT_NE(EngineLogText().find("UnInstallProducts start List=Prod"), std::string::npos);
  EXPECT_NE(EngineLogText().find("UnInstallProducts end"), std::string::npos);
}

// On a full disk install.ini cannot drop the product: the files go, but the
// uninstall does not end as a success.
TEST_F(UninstallTest, AnUninstallThatCannotBeRecordedIsNotASuccess) {
  view_ = RecordingView();
  // With no disk space left, install.ini cannot be rewritten.
  machine_.disk_bytes_left = 0;
  EXPECT_EQ(CreateUpdateCore(&view_)->UnInstallProducts(L"Prod"), kCoreNotRecorded);
  // The space is restored before the checks, so the machine can be used again.
  machine_.disk_bytes_left = UINT64_MAX;
  EXPECT_FALSE(machine_.Exists(At(L"Kernel")));
  // The restart flag from extra.dll's export is still reported, alongside kCoreNotRecorded.
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{kCoreNotRecorded, 1}}));
}

TEST_F(UninstallTest, UninstallingOneOfTwoProductsKeepsTheSharedCompose) {
  InstallSecondProduct();
  ASSERT_EQ(CreateUpdateCore(nullptr)->UnInstallProducts(L"Prod"), kCoreOk);
  EXPECT_TRUE(machine_.Exists(At(L"Kernel\\core.dll")));
  EXPECT_TRUE(machine_.Exists(At(L"Install\\Compose\\Kernel.ini")));
  EXPECT_FALSE(machine_.Exists(At(L"Extra\\extra.dll")));
  EXPECT_EQ(InstalledValue(L"InstallProduct", L"ProductList"), L"Tools");
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Kernel,Tool");
  EXPECT_NE(EngineLogText().find(
                "msg, compose have other product use, so can not delete composename=Kernel"),
            std::string::npos);

  // Once Tools goes too, Kernel has no product left that uses it and is removed.
  ASSERT_EQ(CreateUpdateCore(nullptr)->UnInstallProducts(L"Tools"), kCoreOk);
  EXPECT_FALSE(machine_.Exists(At(L"Kernel")));
  EXPECT_FALSE(machine_.Exists(At(L"Tool")));
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"");
}

TEST_F(UninstallTest, UninstallingComposesSkipsSharedOnes) {
  InstallSecondProduct();
  view_ = RecordingView();
  // Kernel is skipped as shared and Extra goes, and the result is still kCoreOk.
  ASSERT_EQ(CreateUpdateCore(&view_)->UnInstallCompose(L"Kernel,Extra"), kCoreOk);
  EXPECT_TRUE(machine_.Exists(At(L"Kernel\\core.dll")));
  EXPECT_FALSE(machine_.Exists(At(L"Extra")));
  EXPECT_FALSE(machine_.Exists(At(L"Install\\Compose\\Extra.ini")));
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Kernel,Tool");
  EXPECT_NE(EngineLogText().find("this compose have other product use,so can not delete "
                                 ".compose name=Kernel"),
            std::string::npos);
  EXPECT_EQ(view_.results, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_NE(EngineLogText().find("UnInstallCompose  end"), std::string::npos);
}

TEST_F(UninstallTest, TheEmptyFolderSweepStaysInsideTheInstallFolder) {
  // An installed description whose Path leads above the install folder.
  config::CIniReader description;
  ASSERT_TRUE(description.LoadFile(At(L"Install\\Compose\\Extra.ini")));
  description.SetValue(L"Version", L"Path", L"..\\");
  ASSERT_TRUE(description.SaveFile());
  const std::wstring above = At(L"..\\Empty");
  ASSERT_EQ(platform::MakeFolder(above), 0u);
  ASSERT_EQ(CreateUpdateCore(nullptr)->UnInstallCompose(L"Extra"), kCoreOk);
  // The empty folder above stays, while the description itself is still removed.
  EXPECT_TRUE(machine_.Exists(above));
  EXPECT_FALSE(machine_.Exists(At(L"Install\\Compose\\Extra.ini")));
}

TEST_F(UninstallTest, NamesThatLeaveTheDescriptionsFolderAreRefused) {
  machine_.PutFile(At(L"Install\\x.ini"), "not a description");
  // A product name with a folder part is refused as a missing argument, and the file it points at
  // stays.
  EXPECT_EQ(CreateUpdateCore(nullptr)->UnInstallProducts(L"..\\x"), kCoreMissingArgument);
  EXPECT_NE(EngineLogText().find("error, product name refused: ..\\x"), std::string::npos);
  // In a compose list the refused name is logged and skipped, and the remaining Extra is still
  // uninstalled.
  ASSERT_EQ(CreateUpdateCore(nullptr)->UnInstallCompose(L"..\\..\\Install\\x,Extra"), kCoreOk);
  EXPECT_NE(EngineLogText().find("error, compose name refused: ..\\..\\Install\\x"),
            std::string::npos);
  EXPECT_TRUE(machine_.Exists(At(L"Install\\x.ini")));
  EXPECT_FALSE(machine_.Exists(At(L"Extra")));
}

TEST_F(UninstallTest, WithOneProductEveryNamedComposeGoes) {
  // With a single product no compose is shared, so a named compose goes.
  ASSERT_EQ(CreateUpdateCore(nullptr)->UnInstallCompose(L"Kernel"), kCoreOk);
  EXPECT_FALSE(machine_.Exists(At(L"Kernel")));
  EXPECT_TRUE(machine_.Exists(At(L"Extra\\extra.dll")));
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Extra");
}

// --- offline compose packet ---

TEST_F(UpdateCoreTest, AnOfflinePacketInstallsItsComposes) {
  // Only Kernel is installed, so Extra can come from the packet.
  ASSERT_EQ(Install(source_.Build(L"C:\\pkg\\v1.dat"), L"", L"Kernel"), kCoreOk);
  // The packet: Extra's description and file from a release package, in a
  // container of type 1.
  const std::wstring release = source_.Build(L"C:\\pkg\\v1b.dat");
  package::DeedBoxPtr reader(package::CreateDeedBox());
  ASSERT_EQ(reader->Open(release.c_str()), 1);
  ASSERT_EQ(reader->ExtractComposeIni(L"Extra", L"C:\\packet\\Extra.ini"), 1);
  ASSERT_EQ(reader->ExtractComFile(L"Extra", L"", L"", L"extra.dll", L"C:\\packet\\extra.dll"), 1);
  reader.reset();
  package::DeedBoxPtr writer(package::CreateDeedBox());
  // The packet names no product and carries only Extra, as type kPackageTypeComposePacket.
  ASSERT_EQ(writer->Create(L"", L"C:\\pkg\\packet.dat", L"Extra",
                           package::kPackageTypeComposePacket),
            1);
  ASSERT_EQ(writer->AddComposeIni(L"Extra", L"C:\\packet\\Extra.ini"), 1);
  ASSERT_EQ(writer->AddComFile(L"Extra", L"", L"", L"extra.dll", L"C:\\packet\\extra.dll"), 1);
  writer.reset();

  // A packet installed without naming its composes is refused as a missing argument.
  EXPECT_EQ(Install(L"C:\\pkg\\packet.dat", L"", L""), kCoreMissingArgument);
  // A packet whose compose cannot be recorded is not a success either.
  machine_.locked_files.insert(base::ToLower(At(L"Install\\install.ini")));
  EXPECT_EQ(Install(L"C:\\pkg\\packet.dat", L"", L"Extra"), kCoreNotRecorded);
  machine_.locked_files.clear();
  ASSERT_EQ(Install(L"C:\\pkg\\packet.dat", L"", L"Extra"), kCoreOk);
  EXPECT_EQ(machine_.FileText(At(L"Extra\\extra.dll")), "extra, version 1");
  // Extra is added after Kernel in the list.
  EXPECT_EQ(InstalledValue(L"InstallCompose", L"ComposeList"), L"Kernel,Extra");
  EXPECT_NE(EngineLogText().find("begin offline packet compose composeList=Extra"),
            std::string::npos);
}

}  // namespace
}  // namespace engine
