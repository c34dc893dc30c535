// The "ini" commands of the package tool: look at, rewrite, check and stamp
// INI documents.
#ifndef TOOLS_PKGTOOL_INI_COMMANDS_H_
#define TOOLS_PKGTOOL_INI_COMMANDS_H_

#include <cstdio>
#include <string>
#include <vector>

namespace pkgtool {

// Runs "ini <command> ARGS..." (`args` starts after "ini"). Writes the
// command's output to `out` and at most one line "error N: <text>" to `err`.
// Returns the process exit code: 0 on success, 1 on failure.
int RunIniCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);

// The help text of the ini commands.
const char* IniHelpText();

}  // namespace pkgtool

#endif  // TOOLS_PKGTOOL_INI_COMMANDS_H_
