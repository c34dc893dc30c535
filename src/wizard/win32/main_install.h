// CMainInstall: the wizard's modal frame (template 130). It creates every
// page once, in the fixed order, shows the run mode's first page, and moves
// between pages as the flow says: hide the page, show the target centred.
#ifndef WIZARD_WIN32_MAIN_INSTALL_H_
#define WIZARD_WIN32_MAIN_INSTALL_H_

#include <windows.h>

#include <array>
#include <memory>

#include "wizard/page_flow.h"
#include "wizard/wizard_session.h"
#include "wizard/win32/window_style.h"

namespace wizard {

class CPage;
class CModuleDlg;
class COptionDlg;

class CMainInstall {
 public:
  // `style` is the skin object, or null for plain pages.
  CMainInstall(WizardSession* session, IWindowStyle* style);
  ~CMainInstall();
  CMainInstall(const CMainInstall&) = delete;
  CMainInstall& operator=(const CMainInstall&) = delete;

  // Runs the frame modally until the finish page or Abort ends it. False
  // when the frame could not be made (the session then stays unfinished).
  bool RunModal();

  WizardSession* session() const { return session_; }
  IWindowStyle* style() const { return style_; }
  HWND hwnd() const { return hwnd_; }
  CPage* page(PageId id) const;
  CModuleDlg* module_page() const;
  COptionDlg* option_page() const;

  // Next on `from` by the flow; the page's own checks came before.
  void Next(CPage* from);
  // Carries out a step of the flow from `from` (null: no page shown yet).
  void Go(const Step& step, CPage* from);
  // Previous on `from` by the flow.
  void Previous(CPage* from);
  // Hides `from` and shows `to` centred.
  void ShowPage(CPage* from, PageId to);
  // Abort: the run ends as left (session->Abort()), the modal loop ends.
  void Abort();
  // Ends the modal loop after the session was finished or aborted.
  void End();

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  bool OnCreate();
  CPage* VisiblePage() const;

  WizardSession* session_;
  IWindowStyle* style_;
  HWND hwnd_ = nullptr;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  std::array<std::unique_ptr<CPage>, kPageCount + 1> pages_;  // by PageId
  bool ended_ = false;
};

}  // namespace wizard

#endif  // WIZARD_WIN32_MAIN_INSTALL_H_
