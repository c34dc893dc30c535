// The setup's icon in the notification area (Shell_NotifyIconW), shown during
// a silent install so the person who started it sees that it runs and how it
// ended. The icon belongs to a hidden window of its own; the calling thread
// need not pump messages. The simulated machine records the shell calls in
// sim::Machine::notify_icon.
#ifndef PLATFORM_NOTIFY_ICON_H_
#define PLATFORM_NOTIFY_ICON_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Shell_NotifyIconW messages and the NOTIFYICONDATAW flags this icon uses.
inline constexpr uint32_t kNimAdd = 0x0;
inline constexpr uint32_t kNimModify = 0x1;
inline constexpr uint32_t kNimDelete = 0x2;
inline constexpr uint32_t kNifIcon = 0x02;
inline constexpr uint32_t kNifTip = 0x04;
inline constexpr uint32_t kNifInfo = 0x10;
inline constexpr uint32_t kNiifInfo = 0x1;
inline constexpr uint32_t kNiifError = 0x3;

// The longest texts NOTIFYICONDATAW holds (its arrays less the terminating
// zero); longer texts are cut.
inline constexpr size_t kNotifyTipMax = 127;
inline constexpr size_t kNotifyTitleMax = 63;
inline constexpr size_t kNotifyTextMax = 255;

// The window class of the icon's hidden window.
inline constexpr wchar_t kNotifyWindowClass[] = L"MorvantaSetupNotify";

// One icon; the destructor removes it and its window. Not copyable.
class NotifyIcon {
 public:
  NotifyIcon() = default;
  ~NotifyIcon();
  NotifyIcon(const NotifyIcon&) = delete;
  NotifyIcon& operator=(const NotifyIcon&) = delete;

  // Makes the hidden window and adds the icon (NIM_ADD with NIF_ICON |
  // NIF_TIP): the program's main icon (resource 128 of the running module,
  // else IDI_APPLICATION) and `tip`, cut to kNotifyTipMax. True when the icon
  // was added (or already was). When the shell refuses the icon the window
  // stays until Remove, and a later Show tries again.
  bool Show(const std::wstring& tip);
  bool exists() const { return added_; }
  bool has_window() const { return window_ != 0; }

  // A balloon over the icon: NIM_MODIFY with NIF_ICON | NIF_INFO (0x12; the
  // same icon again, the tip unchanged), the title cut to kNotifyTitleMax, the
  // text to kNotifyTextMax, and NIIF_ERROR or NIIF_INFO. Does nothing without
  // the icon.
  void ShowBalloon(const std::wstring& title, const std::wstring& text, bool is_error);

  // NIM_DELETE when the icon was added; destroys the window when there is one.
  void Remove();

 private:
  intptr_t window_ = 0;
  bool added_ = false;
};

}  // namespace platform

#endif  // PLATFORM_NOTIFY_ICON_H_
