// The few window-system calls the start-up and exit make, and message boxes.
#ifndef PLATFORM_UI_H_
#define PLATFORM_UI_H_

#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbOkCancel = 0x1;
inline constexpr uint32_t kMbYesNo = 0x4;
inline constexpr uint32_t kMbIconError = 0x10;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// MessageBoxW with no owner window. An empty caption passes NULL ("Error").
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags);

// CoInitialize / CoUninitialize.
void ComInitialize();
void ComUninitialize();
// InitCommonControlsEx with the given class flags.
void InitCommonControls(uint32_t classes);

// WH_GETMESSAGE hook on the calling thread that swallows WM_QUIT and WM_CLOSE;
// removed when destroyed or on Remove().
class MessageHook {
 public:
  MessageHook() = default;
  ~MessageHook();
  MessageHook(const MessageHook&) = delete;
  MessageHook& operator=(const MessageHook&) = delete;
  bool Install();
  void Remove();
  bool IsInstalled() const { return handle_ != 0; }

 private:
  intptr_t handle_ = 0;
};

// Decides what the start-up's message hook does with one message: true when
// the message is passed on to the next hook.
bool MessageHookPassesOn(uint32_t message);

}  // namespace platform

#endif  // PLATFORM_UI_H_
