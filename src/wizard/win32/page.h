// CPage: what every wizard page shares. A page is a modeless child dialog of
// the frame, made once from its template; it fills its texts from the
// language table, paints the grey page with the white header band, hands its
// controls to the skin object, and leaves Next, Previous and Abort to the
// frame's flow unless the page has its own rules for them.
#ifndef WIZARD_WIN32_PAGE_H_
#define WIZARD_WIN32_PAGE_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wizard/page_flow.h"
#include "wizard/wizard_session.h"

namespace wizard {

class CMainInstall;

// Private messages of the pages (WM_USER based, as the progress page's).
inline constexpr UINT kMsgTreeHover = 0x554;        // CTree: mouse over an item (flags, item)
inline constexpr UINT kMsgTreeStateSet = 0x555;     // CTree: a check state was set (state, item)
inline constexpr UINT kMsgStartInstall = WM_USER + 200;
inline constexpr UINT kMsgStartRemove = WM_USER + 201;
inline constexpr UINT kMsgStartBuild = WM_USER + 202;
inline constexpr UINT kMsgRemoveDone = WM_USER + 205;
inline constexpr UINT kMsgInstallDone = WM_USER + 206;
inline constexpr UINT kMsgWorkDone = WM_USER + 108;
inline constexpr UINT kMsgScanDone = WM_APP + 1;    // the agreement's scan worker ended
inline constexpr UINT kMsgShowFirst = WM_APP + 2;   // the frame shows its first page

// The header band's height in pixels and the page colours.
inline constexpr int kHeaderBandHeight = 59;
inline constexpr COLORREF kWhite = 0xFFFFFF;
inline constexpr COLORREF kGrey = 0xEBE7E8;

// Fills `window`'s title with the language text of `title_id` and each
// child's text with the language text of its control id, where the text is
// not empty.
void FillWindowTexts(HWND window, uint32_t title_id, const WizardSession& session);

class CPage {
 public:
  struct Buttons {
    int previous = 0;  // 0: the page has no such button
    int next = 0;
    int abort = 0;
  };

  CPage(CMainInstall* frame, PageId id, int template_id, std::vector<int> header_ids,
        Buttons buttons);
  virtual ~CPage();
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  // CreateDialogParamW of the template as a child of the frame; false when
  // the window could not be made.
  bool Create(HWND frame_window);
  HWND hwnd() const { return hwnd_; }
  PageId id() const { return id_; }

  // Shows the page centred on the frame, then lets it fill what it shows.
  void ShowCentred();
  void Hide();

  // The frame's close box: the page's Abort, when the page has one and it
  // is enabled (the agreement's scan and the progress page disable it).
  virtual void OnCloseBox();

  // Enter on the page: the focused push button, or else Next, as a dialog's
  // default button.
  void OnEnterKey();

  // Hands a control to the skin object, as a page does with its own.
  void AttachToSkin(HWND control, int role) const;

 protected:
  virtual void OnInitDialog() {}
  // After the page became visible.
  virtual void OnShown() {}
  virtual void OnNext();
  virtual void OnPrevious();
  virtual void OnAbort();
  // Other buttons; true when handled.
  virtual bool OnCommand(int control_id, int notification) { return false; }
  // Other messages; true when handled, with the dialog procedure's result.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) {
    return false;
  }

  CMainInstall* frame() const { return frame_; }
  WizardSession* session() const;
  std::wstring Text(uint32_t id) const;
  HWND Item(int control_id) const { return GetDlgItem(hwnd_, control_id); }
  void SetItemText(int control_id, const std::wstring& text) const;
  std::wstring ItemText(int control_id) const;
  void EnableItem(int control_id, bool enable) const;
  void ShowItem(int control_id, int show_command) const;
  bool IsHeader(int control_id) const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void InitCommon();
  bool EraseBackground(HDC dc) const;
  INT_PTR StaticColour(HDC dc, HWND control) const;
  void AttachControlsToSkin() const;
  void FocusFirstControl() const;

  CMainInstall* frame_;
  PageId id_;
  int template_id_;
  std::vector<int> header_ids_;
  Buttons buttons_;
  HWND hwnd_ = nullptr;
  HBRUSH white_brush_ = nullptr;
  HBRUSH grey_brush_ = nullptr;
};

}  // namespace wizard

#endif  // WIZARD_WIN32_PAGE_H_
