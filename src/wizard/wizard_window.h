// The wizard's window: the frame with its pages, run modally over a session.
// The Windows build shows the dialogs (win32/); the native build has no
// window and ends the wizard at once as if it was left (wizard_window_headless.cc).
#ifndef WIZARD_WIZARD_WINDOW_H_
#define WIZARD_WIZARD_WINDOW_H_

#include "wizard/wizard_session.h"

namespace wizard {

// Creates the frame (template 130) and its pages, shows the run mode's first
// page and runs the frame modally until the finish page or Abort ends it;
// the session's outcome says which. `skin_style` is the skin library's
// window-style object (IWindowStyle*), or null for plain pages.
void RunWizardWindow(WizardSession* session, void* skin_style);

}  // namespace wizard

#endif  // WIZARD_WIZARD_WINDOW_H_
