/*
 * Gives every wizard page its shared behaviour. Create makes the page's two brushes and then its
 * modeless child dialog; on WM_INITDIALOG, DialogProc stores the page pointer, fills the texts
 * from the session's language table and hands the controls to the skin, all before the page's own
 * OnInitDialog. Each later message goes to HandleMessage, which offers it to the page's OnMessage
 * first, then paints the grey page with the white header band, colours the statics, and routes
 * Next, Previous and Abort clicks to the frame. The frame switches pages with Hide and
 * ShowCentred, and forwards Enter and the close box through OnEnterKey and OnCloseBox.
 */
#include "wizard/win32/page.h"

#include <utility>

#include "wizard/win32/main_install.h"
#include "wizard/win32/window_style.h"

namespace wizard {
namespace {

// Carries the session through the single LPARAM that EnumChildWindows passes to its callback.
struct FillContext {
  const WizardSession* session;
};

BOOL CALLBACK FillChildText(HWND child, LPARAM param) {
  const auto* context = reinterpret_cast<const FillContext*>(param);
  int id = GetDlgCtrlID(child);
  // Separator lines and other unnamed statics have id -1 (0xFFFF).
  if (id <= 0 || id == 0xFFFF) return TRUE;
  // The control id doubles as the language text id. An empty text leaves the caption from the
  // template.
  std::wstring text = context->session->Text(static_cast<uint32_t>(id));
  if (!text.empty() && !SetWindowTextW(child, text.c_str())) {
    // The template's caption stays, as with a missing text.
  }
  // TRUE keeps the enumeration going, so every child is visited.
  return TRUE;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[32] = {};
  // On failure the name is empty, which matches no class, so SkinRole returns -1.
  if (GetClassNameW(window, name, 32) == 0) return std::wstring();
  return name;
}

// The skin role of a page's button or header static; -1 for what the skin
// does not paint.
int SkinRole(HWND control, bool header) {
  std::wstring name = ClassOf(control);
  if (lstrcmpiW(name.c_str(), L"Static") == 0) return header ? kStyleHeader : -1;
  if (lstrcmpiW(name.c_str(), L"Button") != 0) return -1;
  // BS_TYPEMASK strips style bits such as BS_MULTILINE. An option box made with BS_AUTOCHECKBOX
  // therefore maps to kStyleCheckBox.
  LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  switch (type) {
    case BS_GROUPBOX:
      return kStyleGroupBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return kStyleRadio;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return kStyleCheckBox;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return kStyleButton;
    default:
      return -1;
  }
}

}  // namespace

void FillWindowTexts(HWND window, uint32_t title_id, const WizardSession& session) {
  std::wstring title = session.Text(title_id);
  if (!title.empty() && !SetWindowTextW(window, title.c_str())) {
    // The template's caption stays.
  }
  FillContext context{&session};
  // The context lives on this stack frame, which is enough because EnumChildWindows runs its
  // callbacks before it returns.
  EnumChildWindows(window, &FillChildText, reinterpret_cast<LPARAM>(&context));
}

CPage::CPage(CMainInstall* frame, PageId id, int template_id, std::vector<int> header_ids,
             Buttons buttons)
    : frame_(frame),
      id_(id),
      template_id_(template_id),
      header_ids_(std::move(header_ids)),
      buttons_(buttons) {}

CPage::~CPage() {
  if (white_brush_ != nullptr) DeleteObject(white_brush_);
  if (grey_brush_ != nullptr) DeleteObject(grey_brush_);
}

bool CPage::Create(HWND frame_window) {
  // The brushes exist before the dialog is made, so colour messages sent while it is built can
  // already use them. When either brush fails, no window is made, and the destructor deletes
  // whichever brush exists.
  white_brush_ = CreateSolidBrush(kWhite);
  grey_brush_ = CreateSolidBrush(kGrey);
  if (white_brush_ == nullptr || grey_brush_ == nullptr) return false;
  hwnd_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_),
                             frame_window, &CPage::DialogProc, reinterpret_cast<LPARAM>(this));
  return hwnd_ != nullptr;
}

WizardSession* CPage::session() const { return frame_->session(); }

std::wstring CPage::Text(uint32_t id) const { return frame_->session()->Text(id); }

void CPage::SetItemText(int control_id, const std::wstring& text) const {
  if (!SetDlgItemTextW(hwnd_, control_id, text.c_str())) {
    // A control the template lacks: nothing to show it in.
  }
}

std::wstring CPage::ItemText(int control_id) const {
  HWND control = Item(control_id);
  if (control == nullptr) return std::wstring();
  int length = GetWindowTextLengthW(control);
  if (length <= 0) return std::wstring();
  // The buffer has one extra character for the terminator. Resizing to the copied count drops the
  // terminator and any characters not filled because the text got shorter.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

void CPage::EnableItem(int control_id, bool enable) const {
  HWND control = Item(control_id);
  if (control != nullptr) EnableWindow(control, enable ? TRUE : FALSE);
}

void CPage::ShowItem(int control_id, int show_command) const {
  HWND control = Item(control_id);
  if (control != nullptr) ShowWindow(control, show_command);
}

bool CPage::IsHeader(int control_id) const {
  for (int id : header_ids_) {
    if (id == control_id) return true;
  }
  return false;
}

void CPage::ShowCentred() {
  RECT frame_client = {};
  RECT page = {};
  // The client rect starts at 0,0, so right and bottom are the frame's size. For example, a client
  // 500 wide and a page 400 wide give x = 50; a page wider than the frame gets a negative x.
  if (GetClientRect(GetParent(hwnd_), &frame_client) && GetWindowRect(hwnd_, &page)) {
    int width = page.right - page.left;
    int height = page.bottom - page.top;
    int x = (frame_client.right - width) / 2;
    int y = (frame_client.bottom - height) / 2;
    if (!SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
      // Shown where it was made: at the frame's top left corner.
    }
  }
  ShowWindow(hwnd_, SW_SHOW);
  FocusFirstControl();
  // OnShown runs last, so a page can override the focus or enabled state that FocusFirstControl
  // just set.
  OnShown();
}

// The keyboard follows the shown page (a page may move it on when shown).
void CPage::FocusFirstControl() const {
  // Next gets the focus when it exists and is enabled; otherwise the first tab stop does.
  HWND next = buttons_.next != 0 ? Item(buttons_.next) : nullptr;
  HWND target = next;
  if (target == nullptr || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  }
  if (target != nullptr) {
    // The page is a control of the frame dialog, so the frame's dialog manager is asked to move
    // the focus; TRUE marks wparam as a window handle.
    SendMessageW(GetParent(hwnd_), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  }
}

void CPage::OnEnterKey() {
  HWND focus = GetFocus();
  // Only a push button that is a direct child of this page counts. For anything else, Enter goes
  // to Next.
  bool focus_is_button = focus != nullptr && GetParent(focus) == hwnd_ &&
                         (SendMessageW(focus, WM_GETDLGCODE, 0, 0) &
                          (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
  HWND next = buttons_.next != 0 ? Item(buttons_.next) : nullptr;
  HWND target = focus_is_button ? focus : next;
  // Posted: the button's handler may open a modal loop of its own.
  if (target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target)) {
    PostMessageW(target, BM_CLICK, 0, 0);
  }
}

void CPage::Hide() { ShowWindow(hwnd_, SW_HIDE); }

void CPage::OnCloseBox() {
  HWND abort = buttons_.abort != 0 ? Item(buttons_.abort) : nullptr;
  // A page without an abort button aborts on close. A page with one aborts only while that control
  // exists and is enabled, so a missing control blocks closing.
  if (buttons_.abort == 0 || (abort != nullptr && IsWindowEnabled(abort))) OnAbort();
}

void CPage::OnNext() { frame_->Next(this); }
void CPage::OnPrevious() { frame_->Previous(this); }
void CPage::OnAbort() { frame_->Abort(); }

void CPage::AttachToSkin(HWND control, int role) const {
  IWindowStyle* style = frame_->style();
  // A role below zero, as SkinRole gives for unpainted classes, leaves the control alone.
  if (style == nullptr || control == nullptr || role < 0) return;
  if (!style->Attach(control, role)) {
    // The control keeps its own painting.
  }
}

void CPage::AttachControlsToSkin() const {
  if (frame_->style() == nullptr) return;
  // GW_CHILD and GW_HWNDNEXT walk only the direct children of the page.
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    AttachToSkin(child, SkinRole(child, IsHeader(GetDlgCtrlID(child))));
  }
}

void CPage::InitCommon() {
  // The template id doubles as the text id of the page's title.
  FillWindowTexts(hwnd_, static_cast<uint32_t>(template_id_), *session());
  AttachControlsToSkin();
}

bool CPage::EraseBackground(HDC dc) const {
  RECT client = {};
  if (!GetClientRect(hwnd_, &client)) return false;
  FillRect(dc, &client, grey_brush_);
  RECT band = client;
  // The white band covers the full width and the top kHeaderBandHeight pixels; the rest stays
  // grey.
  band.bottom = kHeaderBandHeight;
  FillRect(dc, &band, white_brush_);
  return true;
}

INT_PTR CPage::StaticColour(HDC dc, HWND control) const {
  int id = GetDlgCtrlID(control);
  // The read-only text fields (agreement, summary) read as white documents.
  bool white = IsHeader(id) || lstrcmpiW(ClassOf(control).c_str(), L"Edit") == 0;
  SetBkColor(dc, white ? kWhite : kGrey);
  // The returned brush paints the control's background, and SetBkColor gives its text the same
  // colour.
  return reinterpret_cast<INT_PTR>(white ? white_brush_ : grey_brush_);
}

INT_PTR CALLBACK CPage::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CPage*>(lparam);
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    self->hwnd_ = dialog;
    self->InitCommon();
    self->OnInitDialog();
    // InitCommon runs first, so texts that OnInitDialog sets replace the ones from the language
    // table.
    return FALSE;  // the frame decides the focus
  }
  auto* self = reinterpret_cast<CPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages that come before WM_INITDIALOG find no pointer and get the default handling.
  if (self == nullptr) return FALSE;
  return self->HandleMessage(message, wparam, lparam);
}

INT_PTR CPage::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR result = 0;
  if (OnMessage(message, wparam, lparam, &result)) {
    // A dialog procedure reports its result through DWLP_MSGRESULT; TRUE marks the message as
    // handled.
    SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
    return TRUE;
  }
  switch (message) {
    case WM_ERASEBKGND:
      if (EraseBackground(reinterpret_cast<HDC>(wparam))) {
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 1);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      // WM_CTLCOLORSTATIC is answered by returning the brush directly rather than through
      // DWLP_MSGRESULT.
      return StaticColour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      int notification = HIWORD(wparam);
      // Missing buttons are 0 in buttons_, so an id of 0 must not be matched against them.
      if (notification == BN_CLICKED && id != 0) {
        if (id == buttons_.next) {
          OnNext();
          return TRUE;
        }
        if (id == buttons_.previous) {
          OnPrevious();
          return TRUE;
        }
        if (id == buttons_.abort) {
          OnAbort();
          return TRUE;
        }
      }
      // Other clicks and other notifications, including those from Next, Previous and Abort, go to
      // the page.
      return OnCommand(id, notification) ? TRUE : FALSE;
    }
  }
  return FALSE;
}

}  // namespace wizard
