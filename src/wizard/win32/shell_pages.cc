// Empty shells of pages that belong to later work: the maintenance page
// (template 144) comes with maintenance, the offline-installer page
// (template 151) with the offline builder. They are made with the others so
// that the frame's page set is complete; they have no controls yet.
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {

CRepairDlg::CRepairDlg(CMainInstall* frame)
    : CPage(frame, PageId::kRepair, IDD_REPAIR, {}, {}) {}

CReSetupDlg::CReSetupDlg(CMainInstall* frame)
    : CPage(frame, PageId::kReSetup, IDD_RESETUP, {}, {}) {}

}  // namespace wizard
