#include "platform/notify_icon.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

namespace {

static_assert(kNimAdd == NIM_ADD && kNimModify == NIM_MODIFY && kNimDelete == NIM_DELETE);
static_assert(kNifIcon == NIF_ICON && kNifTip == NIF_TIP && kNifInfo == NIF_INFO);
static_assert(kNiifInfo == NIIF_INFO && kNiifError == NIIF_ERROR);
static_assert((kNotifyTipMax + 1) * sizeof(wchar_t) == sizeof(NOTIFYICONDATAW::szTip) &&
              (kNotifyTitleMax + 1) * sizeof(wchar_t) == sizeof(NOTIFYICONDATAW::szInfoTitle) &&
              (kNotifyTextMax + 1) * sizeof(wchar_t) == sizeof(NOTIFYICONDATAW::szInfo));

constexpr UINT kIconId = 1;
constexpr WORD kMainIconResource = 128;

// Copies at most `limit` characters of `text` into `out` (which holds limit + 1)
// and never leaves half a surrogate pair at the end.
void CopyCut(const std::wstring& text, size_t limit, wchar_t* out) {
  size_t length = text.size() < limit ? text.size() : limit;
  if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1])) --length;
  text.copy(out, length);
  out[length] = L'\0';
}

// The size with balloons that every shell since Windows 2000 (and Wine)
// accepts; older shells may refuse the full size of these headers.
NOTIFYICONDATAW NewData(HWND window) {
  NOTIFYICONDATAW data;
  ZeroMemory(&data, sizeof(data));
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = window;
  data.uID = kIconId;
  return data;
}

HICON MainIcon() {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kMainIconResource));
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

}  // namespace

NotifyIcon::~NotifyIcon() { Remove(); }

bool NotifyIcon::Show(const std::wstring& tip) {
  if (added_) return true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (window_ == 0) {
    // Registered for this module only; a second registration fails harmlessly
    // with ERROR_CLASS_ALREADY_EXISTS and the first one serves.
    WNDCLASSEXW window_class;
    ZeroMemory(&window_class, sizeof(window_class));
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = instance;
    window_class.lpszClassName = kNotifyWindowClass;
    RegisterClassExW(&window_class);
    // An ordinary top-level window that is never shown, rather than a
    // message-only one, which the Windows 95 family does not know.
    HWND window = CreateWindowExW(0, kNotifyWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) return false;
    window_ = reinterpret_cast<intptr_t>(window);
  }
  NOTIFYICONDATAW data = NewData(reinterpret_cast<HWND>(window_));
  data.uFlags = NIF_ICON | NIF_TIP;
  data.hIcon = MainIcon();
  CopyCut(tip, kNotifyTipMax, data.szTip);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  added_ = true;
  return true;
}

void NotifyIcon::ShowBalloon(const std::wstring& title, const std::wstring& text, bool is_error) {
  if (!added_) return;
  NOTIFYICONDATAW data = NewData(reinterpret_cast<HWND>(window_));
  // NIF_ICON with the icon it has: a null hIcon would blank it.
  data.uFlags = NIF_ICON | NIF_INFO;
  data.hIcon = MainIcon();
  CopyCut(title, kNotifyTitleMax, data.szInfoTitle);
  CopyCut(text, kNotifyTextMax, data.szInfo);
  data.dwInfoFlags = is_error ? NIIF_ERROR : NIIF_INFO;
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void NotifyIcon::Remove() {
  if (added_) {
    NOTIFYICONDATAW data = NewData(reinterpret_cast<HWND>(window_));
    Shell_NotifyIconW(NIM_DELETE, &data);
    added_ = false;
  }
  if (window_ != 0) {
    DestroyWindow(reinterpret_cast<HWND>(window_));
    window_ = 0;
    // Fails while another icon's window of the class lives, which then keeps it.
    UnregisterClassW(kNotifyWindowClass, GetModuleHandleW(nullptr));
  }
}

}  // namespace platform
