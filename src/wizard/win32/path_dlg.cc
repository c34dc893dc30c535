// CPathDlg (template 134): the install path and the backup path, each chosen
// in the shell's folder dialog. The rules (free space, fixed drive, path
// length, the paths made from a choice) are the page logic's; the edits are
// read-only, so a path always comes through those rules.
#include <windows.h>
#include <shlobj.h>

#include "wizard/page_rules.h"
#include "wizard/page_texts.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {
namespace {

constexpr UINT kInstallBrowseFlags = 0x1039;
constexpr UINT kBackupBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;  // 9

std::wstring DriveRoot(const std::wstring& path) {
  return path.size() >= 3 ? path.substr(0, 3) : std::wstring();
}

// Free megabytes of the drive of `path`; 0 when the drive cannot tell.
uint64_t DriveFreeMegabytes(const std::wstring& path) {
  std::wstring root = DriveRoot(path);
  if (root.empty()) return 0;
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceW(root.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                         &clusters)) {
    return 0;
  }
  return FreeMegabytes(sectors_per_cluster, bytes_per_sector, free_clusters);
}

std::wstring PathOfIdList(LPCITEMIDLIST list) {
  wchar_t path[MAX_PATH] = {};
  if (list == nullptr || !SHGetPathFromIDListW(list, path)) return std::wstring();
  return path;
}

// The selection rules for a folder of the install-path dialog.
BrowseAnswer AnswerFor(const std::wstring& path, const TextSource& texts) {
  std::wstring root = DriveRoot(path);
  bool fixed = !root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_FIXED;
  return OnBrowseSelection(path, fixed, fixed ? DriveFreeMegabytes(path) : 0, texts);
}

// What the folder dialogs' callback needs.
struct BrowseContext {
  TextSource texts;
  std::wstring start;  // selected when the dialog opens; empty: none
};

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lparam, LPARAM data) {
  auto* context = reinterpret_cast<BrowseContext*>(data);
  if (message == BFFM_INITIALIZED) {
    HWND edit = GetDlgItem(dialog, IDC_BROWSE_PATH);
    if (edit != nullptr) SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    if (!context->start.empty()) {
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
                   reinterpret_cast<LPARAM>(context->start.c_str()));
    }
    return 0;
  }
  if (message != BFFM_SELCHANGED) return 0;
  std::wstring path = PathOfIdList(reinterpret_cast<LPCITEMIDLIST>(lparam));
  BrowseAnswer answer = AnswerFor(path, context->texts);
  // Posted: the shell sets OK by its own rules after this callback, and the
  // install path's rules must have the last word.
  if (answer.set_ok &&
      !PostMessageW(dialog, BFFM_ENABLEOK, 0, answer.ok_enabled ? TRUE : FALSE)) {
    // OK keeps the shell's state; the choice is checked again on return.
  }
  if (answer.set_status_path) {
    SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path.c_str()));
  }
  if (answer.set_path && !SetDlgItemTextW(dialog, IDC_BROWSE_PATH, path.c_str())) {
    // A dialog without the edit: the status line still tells.
  }
  if (!SetDlgItemTextW(dialog, IDC_BROWSE_STATUS, answer.status.c_str())) {
    // A dialog without the status line: OK's state still tells.
  }
  return 0;
}

// The folder dialog; false when cancelled, else the chosen folder's path
// (empty for a folder outside the file system).
bool BrowseForFolder(HWND owner, const std::wstring& title, UINT flags, BrowseContext* context,
                     std::wstring* path) {
  wchar_t display_name[MAX_PATH] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = display_name;
  info.lpszTitle = title.c_str();
  info.ulFlags = flags;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(context);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return false;
  *path = PathOfIdList(chosen);
  CoTaskMemFree(chosen);
  return true;
}

}  // namespace

CPathDlg::CPathDlg(CMainInstall* frame)
    : CPage(frame, PageId::kPath, IDD_PATH, {IDC_PATH_HEADER},
            {IDC_PATH_PREVIOUS, IDC_PATH_NEXT, IDC_PATH_ABORT}) {}

void CPathDlg::OnShown() {
  RunMode mode = session()->run_mode();
  if (defaults_filled_ || (mode != RunMode::Install && mode != RunMode::OfflinePackageInstall)) {
    return;
  }
  defaults_filled_ = true;
  install_path_ = session()->DefaultInstallPath();
  SetItemText(IDC_PATH_INSTALL, install_path_);
  // An installed product keeps its folder.
  if (session()->ProductsInstalled()) EnableItem(IDC_PATH_INSTALL_BROWSE, false);
  backup_path_ = session()->DefaultBackupPath();
  if (session()->MainInt(L"NoShowZRBack") == 0) {
    for (int control : {IDC_PATH_BACKUP_BROWSE, IDC_PATH_BACKUP, IDC_PATH_BACKUP_LABEL,
                        IDC_PATH_BACKUP_GROUP}) {
      ShowItem(control, SW_SHOWNORMAL);
    }
    SetItemText(IDC_PATH_BACKUP, backup_path_);
    EnableItem(IDC_PATH_BACKUP_BROWSE, true);
  }
  ShowItem(IDC_PATH_INSTALL_LABEL, SW_HIDE);
  ShowItem(IDC_PATH_BACKUP_LABEL, SW_HIDE);
  UpdateFreeSpace();
}

void CPathDlg::UpdateFreeSpace() {
  uint64_t free_mb = DriveFreeMegabytes(install_path_);
  SetItemText(IDC_PATH_SPACE, FreeSpaceLabel(free_mb));
  // A warning only: the user may go on.
  if (free_mb < kRequiredMegabytes) {
    std::wstring warning = Text(kTextNoSpace);
    if (MessageBoxW(hwnd(), warning.c_str(), nullptr, MB_OK) == 0) {
      // No box could be shown; the label above still tells the space.
    }
  }
}

bool CPathDlg::OnCommand(int control_id, int notification) {
  if (notification != BN_CLICKED) return false;
  if (control_id == IDC_PATH_INSTALL_BROWSE) {
    BrowseInstallPath();
    return true;
  }
  if (control_id == IDC_PATH_BACKUP_BROWSE) {
    BrowseBackupPath();
    return true;
  }
  return false;
}

void CPathDlg::BrowseInstallPath() {
  BrowseContext context{session()->texts(), std::wstring()};
  std::wstring chosen;
  if (!BrowseForFolder(hwnd(), Text(kTextBrowseTitle), kInstallBrowseFlags, &context, &chosen) ||
      chosen.empty()) {
    return;  // cancelled, or no folder of the file system: the path stays
  }
  // A folder the dialog should not have let through (a shell that enables
  // OK by its own rules) is refused with the dialog's reason.
  BrowseAnswer answer = AnswerFor(chosen, context.texts);
  if (answer.set_ok && !answer.ok_enabled) {
    if (MessageBoxW(hwnd(), answer.status.c_str(), nullptr, MB_OK) == 0) {
      // No box could be shown; the path stays all the same.
    }
    return;
  }
  install_path_ = InstallPathFromChoice(chosen, session()->InstallFolderName(), install_path_);
  SetItemText(IDC_PATH_INSTALL, install_path_);
  UpdateFreeSpace();
}

void CPathDlg::BrowseBackupPath() {
  BrowseContext context{session()->texts(), DriveRoot(backup_path_)};
  std::wstring chosen;
  if (!BrowseForFolder(hwnd(), Text(kTextBackupBrowseTitle), kBackupBrowseFlags, &context,
                       &chosen)) {
    return;  // cancelled: the path stays
  }
  // A folder outside the file system gives the old drive root.
  backup_path_ = BackupPathFromChoice(chosen, backup_path_);
  SetItemText(IDC_PATH_BACKUP, backup_path_);
}

void CPathDlg::OnNext() {
  session()->SetPaths(install_path_, backup_path_);
  CPage::OnNext();
}

}  // namespace wizard
