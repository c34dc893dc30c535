// The texts the pages choose by run mode, choice and result: the progress
// page's header and status lines, the finish page's title, result text and
// restart choice, the agreement text, the component page's information
// panel. Texts come from the product's language table through a TextSource,
// so the choice is plain logic tested as tables.
#ifndef WIZARD_PAGE_TEXTS_H_
#define WIZARD_PAGE_TEXTS_H_

#include <cstdint>
#include <functional>
#include <string>

#include "base/run_mode.h"

namespace wizard {

using base::ExitStatus;
using base::RunMode;

// A language text by id; empty when the table has none.
using TextSource = std::function<std::wstring(uint32_t id)>;

// Language text ids the pages use in code.
inline constexpr uint32_t kTextFrameTitle = 130;
inline constexpr uint32_t kTextTreeHeader = 13201;
inline constexpr uint32_t kTextTreeHeaderUpdate = 13202;
inline constexpr uint32_t kTextLeastOne = 13250;
inline constexpr uint32_t kTextSummaryHeader = 13311;
inline constexpr uint32_t kTextBrowseTitle = 13450;
inline constexpr uint32_t kTextNotFixedDrive = 13451;
inline constexpr uint32_t kTextNoSpace = 13452;
inline constexpr uint32_t kTextPathTooLong = 13453;
inline constexpr uint32_t kTextDriveFree = 13454;
inline constexpr uint32_t kTextBackupBrowseTitle = 13460;
inline constexpr uint32_t kTextAgreementFirst = 12920;  // 12920-12923
inline constexpr uint32_t kTextModeExplainFirst = 13821;  // 13821-13823 by choice

// The progress page's header title and first status line by run mode
// (maintenance choice for Repair); start_build: mode 5 starts the build.
struct ProgressTexts {
  uint32_t title = 0;
  uint32_t status = 0;
  bool start_build = false;
};
ProgressTexts ProgressHeader(RunMode mode, int maintenance_choice);

// The engine's ShowStatus(code): the new status text id, 0 for no change.
// 128: 13555 while installing, 13556 otherwise; 170: 15143; 171: 15144.
uint32_t StatusTextForCode(int code, bool installing);
// ShowWaitStatus: 13552 while removing, 13551 while installing, 0 otherwise.
uint32_t WaitStatusText(bool removing, bool installing);
// ShowFileAction and ShowFileStatus: the text id followed by the file name
// part of `path` (after its last "\").
std::wstring FileStatusText(const std::wstring& prefix, const std::wstring& path);

// What the finish page shows for a run.
struct FinishView {
  uint32_t title = 0;          // a new header title text id; 0 keeps the template's
  std::wstring result_text;    // the result line (13610); empty on success
  bool show_restart_choice = false;  // both radio buttons, "Reboot at moment!" checked
};
// By run mode, maintenance choice, the run's result code and the engine's
// restart answer. A result > 0 gets the mode's failure text, the
// explanation of its code range (42-46 13655, 50-51 13658, 52-55 13659, 27
// 13661) and the code in decimal.
FinishView ComposeFinish(RunMode mode, int maintenance_choice, int result_code,
                         bool restart_needed, const TextSource& text);

// The finish button: ExitStatus by the result, the engine's restart answer
// and the two radio buttons; `current` when a restart is needed and neither
// button is checked.
ExitStatus FinishExitStatus(int result_code, bool restart_needed, bool reboot_now_checked,
                            bool reboot_later_checked, ExitStatus current);

// The agreement text: 12920 + 12921 + 12922 + 12923, or `built_in` (string
// resource 140) when 12920 or 12921 is empty.
std::wstring AgreementText(const TextSource& text, const std::wstring& built_in);

// The component page's information panel for an item.
struct ItemInfo {
  std::wstring title;
  std::wstring detail;  // "||" as CR LF
  std::wstring size;    // "%d KB" of size / 1024 + 1 for Type 1 with a size; else empty
};
ItemInfo ItemInformation(const std::wstring& title, const std::wstring& detail, int type,
                         int size);

// Copies `text` into a buffer of `capacity` characters (with its end): never
// cuts inside a surrogate pair.
std::wstring CutToBuffer(const std::wstring& text, size_t capacity);

}  // namespace wizard

#endif  // WIZARD_PAGE_TEXTS_H_
