// The setup's command line: "repair", "resetup", "silentinstall" and
// "silentuninstall", each with an optional argument after "/", and "-p" or
// "/p" with the list file of a bundle to build.
#ifndef APP_COMMAND_LINE_H_
#define APP_COMMAND_LINE_H_

#include <string>

#include "app/run_mode.h"

namespace app {

// Turns the command-line tail (the text after the program name) into a run
// mode and its argument. The whole line is lower-cased first, so the
// argument comes back lower-cased. Unknown or missing words give Install.
RunMode ParseCommandLine(const std::wstring& tail, std::wstring* argument);

}  // namespace app

#endif  // APP_COMMAND_LINE_H_
