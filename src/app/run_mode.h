// The run modes and exit states as the application names them.
#ifndef APP_RUN_MODE_H_
#define APP_RUN_MODE_H_

#include "base/run_mode.h"

namespace app {

using base::ExitStatus;
using base::Preparation;
using base::RunMode;
using base::StartsAppsAtExit;

}  // namespace app

#endif  // APP_RUN_MODE_H_
