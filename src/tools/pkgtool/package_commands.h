// The package tool's commands over packed files, package containers and
// setup bundles. Each takes the arguments after its command word, writes its
// output to `out` and at most one line "error N: <text>" to `err`, and
// returns the process exit code: 0 on success, 1 on failure.
#ifndef TOOLS_PKGTOOL_PACKAGE_COMMANDS_H_
#define TOOLS_PKGTOOL_PACKAGE_COMMANDS_H_

#include <cstdio>
#include <string>
#include <vector>

namespace pkgtool {

// checksum FILE...: "<whole> <sampled> <size> <path>" per file, checksums as
// eight lower-case hex digits.
int RunChecksumCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);
// pack SRC DST / unpack SRC DST: N is the packed-file result code.
int RunPackCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);
int RunUnpackCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);
// box list CONTAINER | extract CONTAINER ENTRY DEST |
// extract-dir CONTAINER ROOT DESTDIR | extract-compose CONTAINER COMPOSE DESTDIR.
int RunBoxCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);
// bundle build LISTFILE | create OUT FILE... | list EXE | extract EXE DESTDIR.
int RunBundleCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);

// package build SRCDIR OUT: the release package of a product source tree.
int RunPackageCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err);

// The help text of these commands.
const char* PackageHelpText();

}  // namespace pkgtool

#endif  // TOOLS_PKGTOOL_PACKAGE_COMMANDS_H_
