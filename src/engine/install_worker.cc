/*
 * Holds the process-wide restart and library-changed flags, and PhaseProgress, which spreads a
 * phase's weight over its items.
 */
#include "engine/install_worker.h"

namespace engine {
namespace {

bool g_need_restart = false;
bool g_lib_changed = false;

}  // namespace

bool NeedRestart() { return g_need_restart; }
void SetNeedRestart(bool on) { g_need_restart = on; }
bool LibChanged() { return g_lib_changed; }
void SetLibChanged(bool on) { g_lib_changed = on; }

PhaseProgress::PhaseProgress(IUpdateView* view, int weight, size_t count) : view_(view) {
  if (view_ != nullptr) start_ = view_->GetProgressPos();
  per_item_ = count == 0 ? 0.0 : static_cast<double>(weight) / static_cast<double>(count);
}

void PhaseProgress::Advance() {
  ++done_;
  if (view_ != nullptr) {
    // The position is computed from done_ each time rather than summed, so truncation does not
    // build up: weight 10 over 4 items gives 2, 5, 7, 10.
    view_->SetProgressPos(start_ + static_cast<int>(per_item_ * static_cast<double>(done_)));
  }
}

}  // namespace engine
