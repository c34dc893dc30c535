// The setup actions a product setup object carries around the engine's file
// work. Each logs its steps to the setup log and goes on past a failure; none
// ends a run. The product runs call them in their fixed order:
//   install:   ApplyLanguagePacks(add), CopySetupFile, DeleteIfeo; the
//              engine; then (run modes Install and OfflinePackageInstall)
//              the registry script, SetUserLevel, UpdateComposeList,
//              WritePathMarkers, SetUserLevel again, CopyExtraFiles;
//   uninstall: the registry script, DeletePathMarkers, CopySetupFile(remove);
//   exit:      StartApps.
#ifndef INTEGRATION_SETUP_ACTIONS_H_
#define INTEGRATION_SETUP_ACTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/update_view.h"
#include "integration/product_setup.h"

namespace integration {

// Starts a program: the command line is the path in double quotes, then a
// blank and `arguments` when there are some; with `wait`, waits until the
// program ends. True when the process was started.
bool RunProgram(const std::wstring& path, const std::wstring& arguments, bool wait);

// [StartApp]: for i = 1..count, logs "StartApp <Compose i> <FileName i>" and
// starts the compose's install folder + FileName i with CmdLine i, waiting
// when bWait i is non-zero. An entry whose compose has no install folder is
// passed over. Returns the number of programs started.
int StartApps(const ProductSetup& product);

// [UserLevel]: loads the compose's install folder + FileName, logs
// "SetUserLevel...", and calls its export SetUserLevel with SetLevel. False
// when the library or the export is missing.
bool SetUserLevel(const ProductSetup& product);

// <install path>\install\product\Setup_<name>.ini: copied from the setup
// file (overwriting; its folder is created when missing) or, with `remove`,
// deleted; logs
// "ConfigFile: <source>, <destination>". True when done.
bool CopySetupFile(const ProductSetup& product, const std::wstring& install_path, bool remove);

// Adds (with `add`, when the add list is not empty) or else removes (when the
// remove list is not empty) the product's language packages through an engine
// core reporting to `view` (may be null; the core's Init first creates the
// engine's folders, as a first install has none), inside one COM scope, and logs
// "添加语言包 <list> 返回 <result>" or "删除语言包 <list> 返回 <result>".
// Returns the core's result; 0 when there was nothing to do.
int ApplyLanguagePacks(const ProductSetup& product, bool add, engine::IUpdateView* view);

// The [Main] key of the update compose list for a language:
// "UpdateComposeList" + the last four characters of "000%X" (2052 -> 0804).
std::wstring UpdateComposeListKey(uint16_t language);

// Adds [Main] UpdateComposeList<language> (or plain UpdateComposeList when
// that is empty) to the installed state's update composes and logs
// "Update: <key>=<list>, <result>". Returns 1 when there is no list, else the
// installed state's result (1 added, 0 not).
int UpdateComposeList(const ProductSetup& product);

// The virus-database path markers, when [Main] ISWriteVirusDBPath is
// non-zero: "<drive root>ZRvirusDataBase.dat" for the install folder of the
// compose Kernel and "<drive root>ZRbackPath.dat" for the backup path, each
// holding the folder after its drive root with "/" for "\" as UTF-16 without
// mark or terminator, read-only, hidden and system. A folder that is empty or
// does not begin with a drive root ("X:\") gets no marker. Logs
// "VirusDBPath <marker> <content>". Returns the number of markers written.
int WritePathMarkers(const ProductSetup& product, const std::wstring& backup_path);
// Deletes the two markers at the drive roots of the install and backup
// paths, when the switch is on. Returns the number deleted.
int DeletePathMarkers(const ProductSetup& product, const std::wstring& install_path,
                      const std::wstring& backup_path);

// One install option of [ZROption].
struct OptionRecord {
  std::wstring compose;  // empty: a file carried in the work folder's ZrUpdatePack
  std::wstring file_name;
  int description_id = 0;  // the language text of its check box
  std::wstring function;   // the export to call with the choice; empty: run the file
  int checked = 0;
};

// The options of [ZROption] (count, Compose i, FileName i, FunName i, OpDesc
// i, OpChecked i), in order: one with a compose only when the compose is
// selected; one without a compose only when the first item of its FileName
// list exists in "<work folder>\ZrUpdatePack\".
std::vector<OptionRecord> LoadOptions(const ProductSetup& product, const std::wstring& work_folder);

// [CopyFile]: for i = 1..count copies "<work folder>\ZRUpdatePack\<FileName
// i>" to <install path> + the text after the last "%" of DestPath i + "\" +
// FileName i, when DestPath i holds the macro "%Morvanta%" (any case; the
// text from its first "%" to its last, which must differ). The folder tree is
// created open to everyone; an existing file is not overwritten. Entries with
// another or no macro, a file name that is not a plain name, or a destination
// that climbs out with ".." are passed over. Logs "CopyFile: <from>,<to>".
// Returns the number of files copied.
int CopyExtraFiles(const ProductSetup& product, const std::wstring& install_path,
                   const std::wstring& work_folder);

inline constexpr wchar_t kIfeoKey[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options";

// Deletes the image-file-execution options key of each program named in
// [Main] DeleteIFEO (a comma list; names are trimmed, and a name that is
// empty or holds "\" is passed over). Returns the number of keys deleted.
int DeleteIfeo(const ProductSetup& product);

// [UpdateProduct] in file order, keys and values as two parallel lists.
struct UpdateProducts {
  std::vector<std::wstring> keys;
  std::vector<std::wstring> values;
};
UpdateProducts GetUpdateProducts(const ProductSetup& product);

}  // namespace integration

#endif  // INTEGRATION_SETUP_ACTIONS_H_
