#include "wizard/wizard_window.h"

namespace wizard {

// The native build has no wizard window: the wizard ends at once as if it was
// left, so a plain start on the simulated machine ends like an Abort.
void RunWizardWindow(WizardSession* session, void* /*skin_style*/) {
  if (session != nullptr) session->Abort();
}

}  // namespace wizard
