// CWelcomeDlg (template 131).
#include "integration/product_hooks.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {
namespace {

// No protection flag set: the protection switches off.
constexpr int kProtectionOff = 0;

}  // namespace

CWelcomeDlg::CWelcomeDlg(CMainInstall* frame)
    : CPage(frame, PageId::kWelcome, IDD_WELCOME, {IDC_WELCOME_TITLE, IDC_WELCOME_SUBTITLE},
            {IDC_WELCOME_PREVIOUS, IDC_WELCOME_NEXT, IDC_WELCOME_ABORT}) {}

void CWelcomeDlg::OnAbort() {
  if (integration::ProtectControl(kProtectionOff) == 0) {
    // Refused: the run ends all the same.
  }
  CPage::OnAbort();
}

}  // namespace wizard
