// The notification-area icon of the simulated machine: every shell call is
// recorded in Machine::notify_icon.calls with the texts cut as the shell's
// fields cut them, and Machine::refuse_notify_icon makes the shell refuse the
// icon.
#include "platform/notify_icon.h"

#include "platform/posix/sim_machine.h"

namespace platform {

NotifyIcon::~NotifyIcon() { Remove(); }

bool NotifyIcon::Show(const std::wstring& tip) {
  if (added_) return true;
  sim::Machine& machine = sim::Machine::Current();
  if (window_ == 0) {
    window_ = sim::Machine::NewHandle();
    machine.notify_icon.window = true;
  }
  machine.notify_icon.calls.push_back(
      {kNimAdd, kNifIcon | kNifTip, tip.substr(0, kNotifyTipMax), {}, {}, 0});
  if (machine.refuse_notify_icon) return false;
  machine.notify_icon.shown = true;
  added_ = true;
  return true;
}

void NotifyIcon::ShowBalloon(const std::wstring& title, const std::wstring& text, bool is_error) {
  if (!added_) return;
  sim::Machine::Current().notify_icon.calls.push_back(
      {kNimModify, kNifIcon | kNifInfo, {}, title.substr(0, kNotifyTitleMax),
       text.substr(0, kNotifyTextMax), is_error ? kNiifError : kNiifInfo});
}

void NotifyIcon::Remove() {
  if (!added_ && window_ == 0) return;
  sim::NotifyIconRecord& record = sim::Machine::Current().notify_icon;
  if (added_) {
    record.calls.push_back({kNimDelete, 0, {}, {}, {}, 0});
    record.shown = false;
    added_ = false;
  }
  if (window_ != 0) {
    record.window = false;
    window_ = 0;
  }
}

}  // namespace platform
