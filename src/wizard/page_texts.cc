/*
 * Maps the run mode, the maintenance choice and the run's result code to language text ids, and
 * builds the few composed strings the wizard pages show. Texts are looked up only through the
 * TextSource the caller passes. A text id of 0 means no text, or keep what the page already shows.
 */
#include "wizard/page_texts.h"

#include "base/format.h"
#include "config/utf16.h"
#include "engine/update_view.h"
#include "wizard/page_flow.h"

namespace wizard {

namespace {

constexpr int kStatusCheckingComposes = 170;
constexpr int kStatusMakingPackage = 171;

// Replaces each "||" with CR LF and scans on after the two inserted characters. For example "a||b"
// gives "a\r\nb", and in "|||" only the first pair is replaced.
std::wstring ReplaceLineBreaks(std::wstring text) {
  for (size_t at = text.find(L"||"); at != std::wstring::npos; at = text.find(L"||", at + 2)) {
    text.replace(at, 2, L"\r\n");
  }
  return text;
}

// The explanation the finish page adds for a failure code; 0 for none.
uint32_t FailureExplanation(int result_code) {
  // Codes outside these ranges get no explanation; 44 gives 13655, while 47 gives 0.
  if (result_code >= 42 && result_code <= 46) return 13655;
  if (result_code == 50 || result_code == 51) return 13658;
  if (result_code >= 52 && result_code <= 55) return 13659;
  if (result_code == 27) return 13661;
  return 0;
}

}  // namespace

// Modes not listed keep title and status at 0, so the page keeps its template's texts. Only
// Resetup asks for the build.
ProgressTexts ProgressHeader(RunMode mode, int maintenance_choice) {
  ProgressTexts texts;
  switch (mode) {
    case RunMode::Install:
    case RunMode::OfflinePackageInstall:
      texts.title = 15111;
      texts.status = 15131;
      break;
    case RunMode::Repair:
      if (maintenance_choice == kMaintainUninstall) {
        texts.title = 15112;
        texts.status = 15132;
      } else {
        texts.title = 15113;
        texts.status = 15133;
      }
      break;
    case RunMode::Resetup:
      texts.title = 15141;
      texts.status = 15142;
      texts.start_build = true;
      break;
    case RunMode::ComposePacketInstall:
      texts.title = 15114;
      texts.status = 15134;
      break;
    default:
      break;
  }
  return texts;
}

uint32_t StatusTextForCode(int code, bool installing) {
  switch (code) {
    case engine::kStatusWorkingOnFiles:
      return installing ? 13555 : 13556;
    case kStatusCheckingComposes:
      return 15143;
    case kStatusMakingPackage:
      return 15144;
    default:
      return 0;
  }
}

uint32_t WaitStatusText(bool removing, bool installing) {
  if (removing) return 13552;
  if (installing) return 13551;
  return 0;
}

// Takes the name after the last backslash, or the whole path when it has none. "C:\a\b.txt" with
// prefix P gives "Pb.txt".
std::wstring FileStatusText(const std::wstring& prefix, const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return prefix + (slash == std::wstring::npos ? path : path.substr(slash + 1));
}

FinishView ComposeFinish(RunMode mode, int maintenance_choice, int result_code,
                         bool restart_needed, const TextSource& text) {
  FinishView view;
  // Only a positive code is a failure; 0 and negative codes show as success, with no result text.
  const bool failed = result_code > 0;
  uint32_t failure_text = 0;
  switch (mode) {
    case RunMode::Install:
    case RunMode::OfflinePackageInstall:
      if (failed) failure_text = 13652;
      break;
    case RunMode::Repair:
      if (maintenance_choice == kMaintainUninstall) view.title = 13651;
      if (!failed) {
        view.show_restart_choice = restart_needed;
      } else {
        failure_text = maintenance_choice == kMaintainUninstall ? 13653 : 13654;
      }
      break;
    case RunMode::Resetup:
      view.title = 13660;
      if (failed) failure_text = 13656;
      break;
    case RunMode::ComposePacketInstall:
      if (!failed) {
        view.show_restart_choice = restart_needed;
      } else {
        failure_text = 13657;
      }
      break;
    default:
      break;
  }
  // Success returns before any text lookup. A failure joins the mode's failure text, the range
  // explanation and the code: Install with 44 gives text(13652) + text(13655) + "44".
  if (!failed) return view;
  if (failure_text != 0) view.result_text = text(failure_text);
  const uint32_t explanation = FailureExplanation(result_code);
  if (explanation != 0) view.result_text += text(explanation);
  view.result_text += base::FormatW(L"%d", result_code);
  return view;
}

ExitStatus FinishExitStatus(int result_code, bool restart_needed, bool reboot_now_checked,
                            bool reboot_later_checked, ExitStatus current) {
  // Any non-zero code, negative ones too, ends with NothingToDo. The radio buttons count only
  // after a clean run that needs a restart.
  if (result_code != 0) return ExitStatus::NothingToDo;
  if (!restart_needed) return ExitStatus::Finished;
  if (reboot_now_checked) return ExitStatus::RestartNow;
  if (reboot_later_checked) return ExitStatus::RestartLater;
  return current;
}

std::wstring AgreementText(const TextSource& text, const std::wstring& built_in) {
  const std::wstring first = text(kTextAgreementFirst);
  const std::wstring second = text(kTextAgreementFirst + 1);
  // Only the first two parts must exist; the third and fourth add nothing when they are empty.
  if (first.empty() || second.empty()) return built_in;
  return first + second + text(kTextAgreementFirst + 2) + text(kTextAgreementFirst + 3);
}

// The size text is size / 1024 + 1: 2048 bytes gives "3 KB" and 1 byte gives "1 KB". Only Type 1
// items get it.
ItemInfo ItemInformation(const std::wstring& title, const std::wstring& detail, int type,
                         int size) {
  ItemInfo info;
  info.title = title;
  info.detail = ReplaceLineBreaks(detail);
  // A size below zero is no size; it gets no text rather than a negative one.
  if (type == 1 && size > 0) info.size = base::FormatW(L"%d KB", size / 1024 + 1);
  return info;
}

std::wstring CutToBuffer(const std::wstring& text, size_t capacity) {
  // One unit stays free for the terminating null, so a capacity of 1 gives an empty string.
  if (capacity == 0) return std::wstring();
  return config::CutToUtf16Units(text, capacity - 1);
}

}  // namespace wizard
