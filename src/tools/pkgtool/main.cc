// pkgtool: the package tool. Runs on the Linux build servers and on Windows.
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/text.h"
#include "tools/pkgtool/ini_commands.h"
#include "tools/pkgtool/package_commands.h"

namespace {

// A printf format: its "%s" receives PackageHelpText(), so any literal percent sign added to this
// text must be written as "%%".
constexpr char kHelp[] =
    "usage: pkgtool <group> <command> ARGS\n"
    "\n"
    "groups:\n"
    "  ini    INI documents: dump, save, check-product, check-compose, stamp\n"
    "         (pkgtool ini --help)\n"
    "\n"
    "package commands:\n"
    "%s"
    "\n"
    "Exit code 0 on success; on failure 1, with one line \"error N: <text>\" on\n"
    "stderr.\n";

// Dispatches on the first argument, the group, and passes the remaining arguments to that group's
// handler. With no arguments, or with an unknown group, it writes error 87 and returns 1; the
// unknown group is named in UTF-8.
int Run(const std::vector<std::wstring>& args) {
  if (args.empty()) {
    std::fputs("error 87: missing command (see pkgtool --help)\n", stderr);
    return 1;
  }
  const std::wstring& group = args[0];
  if (group == L"--help" || group == L"-h" || group == L"help" || group == L"/?") {
    std::fprintf(stdout, kHelp, pkgtool::PackageHelpText());
    return 0;
  }
  if (group == L"ini") {
    // The ini handler gets the same remaining arguments as the other groups, built here as its own
    // vector.
    return pkgtool::RunIniCommand(std::vector<std::wstring>(args.begin() + 1, args.end()),
                                  stdout, stderr);
  }
  const std::vector<std::wstring> rest(args.begin() + 1, args.end());
  if (group == L"checksum") return pkgtool::RunChecksumCommand(rest, stdout, stderr);
  if (group == L"pack") return pkgtool::RunPackCommand(rest, stdout, stderr);
  if (group == L"unpack") return pkgtool::RunUnpackCommand(rest, stdout, stderr);
  if (group == L"box") return pkgtool::RunBoxCommand(rest, stdout, stderr);
  if (group == L"bundle") return pkgtool::RunBundleCommand(rest, stdout, stderr);
  if (group == L"package") return pkgtool::RunPackageCommand(rest, stdout, stderr);
  std::fprintf(stderr, "error 87: unknown command \"%s\" (see pkgtool --help)\n",
               base::WideToUtf8(group).c_str());
  return 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // The dump is UTF-8 with LF line ends on every system: no text-mode CR.
  _setmode(_fileno(stdout), _O_BINARY);
  // argv[0], the program name, is skipped. The arguments arrive as UTF-16 and are used without
  // conversion.
  std::vector<std::wstring> args(argv + 1, argv + argc);
  return Run(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  // Each UTF-8 argument is widened, so Run sees the same argument type as on Windows.
  for (int i = 1; i < argc; ++i) args.push_back(base::Utf8ToWide(argv[i]));
  return Run(args);
}
#endif
