/*
 * Implements the pkgtool ini subcommands. RunIniCommand checks the command name and operand count,
 * then hands off to one handler per command, which loads an INI document or runs a config check
 * and reports the outcome. Every failure goes through Fail, which writes a single "error N: text"
 * line to the error stream and returns exit code 1, so N carries the detail while the exit code
 * stays 0 or 1. Successful output goes to the out stream given by the caller.
 */
#include "tools/pkgtool/ini_commands.h"

#include "base/text.h"
#include "config/config_results.h"
#include "config/ini_check.h"
#include "config/ini_reader.h"

namespace pkgtool {

namespace {

// Exit codes of the tool, and the codes of its error lines where no check
// gives one: a document that cannot be loaded is the loaders' 18; a save
// that fails and wrong arguments use the Windows codes for them.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kLoadError = config::kConfigCannotLoad;
constexpr int kSaveError = 82;   // ERROR_CANNOT_MAKE
constexpr int kUsageError = 87;  // ERROR_INVALID_PARAMETER

// Always returns kExitFailure, so a handler can write return Fail(...) to give the message and the
// exit code in one step.
int Fail(std::FILE* err, int code, const std::string& text) {
  std::fprintf(err, "error %d: %s\n", code, text.c_str());
  return kExitFailure;
}

std::string Utf8(const std::wstring& text) { return base::WideToUtf8(text); }

int Dump(const std::wstring& path, std::FILE* out, std::FILE* err) {
  config::CIniReader document;
  if (!document.LoadFile(path)) return Fail(err, kLoadError, "cannot load " + Utf8(path));
  std::string text;
  // Sections and keys are walked by index in document order, and each section is followed by one
  // empty line, the layout the help text promises for dump.
  for (size_t i = 0; i < document.GetSectionCount(); ++i) {
    const config::IniSection* section = document.GetSectionAt(i);
    text += "[" + Utf8(section->name()) + "]\n";
    for (size_t k = 0; k < config::CIniReader::GetKeyCount(section); ++k) {
      const config::IniEntry* entry = config::CIniReader::GetKeyAt(section, k);
      text += Utf8(entry->key) + "=" + Utf8(entry->value) + "\n";
    }
    text += "\n";
  }
  // Nothing reaches the output stream until the whole dump has been built.
  std::fwrite(text.data(), 1, text.size(), out);
  return kExitOk;
}

int Save(const std::wstring& in, const std::wstring& out_path, std::FILE* err) {
  config::CIniReader document;
  if (!document.LoadFile(in)) return Fail(err, kLoadError, "cannot load " + Utf8(in));
  // A load failure reports 18 and a save failure 82, so the code tells which of the two steps
  // failed.
  if (!document.SaveFile(out_path)) return Fail(err, kSaveError, "cannot save " + Utf8(out_path));
  return kExitOk;
}

int CheckProduct(const std::wstring& path, std::FILE* out, std::FILE* err) {
  int result = config::CheckProductIni(path);
  // Known check codes get their own message. Any other code still fails, with its number under a
  // general message.
  switch (result) {
    case config::kConfigOk:
      std::fprintf(out, "ok: %s\n", Utf8(path).c_str());
      return kExitOk;
    case config::kConfigNoCheckString:
      return Fail(err, result, "product description has no check string: " + Utf8(path));
    case config::kConfigWrongCheckString:
      return Fail(err, result, "product description check string is wrong: " + Utf8(path));
    case config::kConfigProductIniUnreadable:
      return Fail(err, result, "product description cannot be loaded: " + Utf8(path));
    default:
      return Fail(err, result, "product description check failed: " + Utf8(path));
  }
}

int CheckCompose(const std::wstring& path, std::FILE* out, std::FILE* err) {
  int result = config::CheckComposeFileSize(path);
  switch (result) {
    case config::kConfigOk:
      std::fprintf(out, "ok: %s\n", Utf8(path).c_str());
      return kExitOk;
    case config::kConfigComposeSizeDiffers: {
      // The document is loaded a second time only to put both sizes in the message. For example,
      // 1204 real bytes against a recorded 1198 add " (real size 1204, recorded 1198)". If that
      // load fails, the sizes are simply left out.
      config::CIniReader document;
      std::string sizes;
      if (document.LoadFile(path)) {
        sizes = " (real size " + std::to_string(document.file_size()) + ", recorded " +
                std::to_string(document.GetVersionValue(L"FileSize")) + ")";
      }
      return Fail(err, result, "compose description size differs" + sizes + ": " + Utf8(path));
    }
    case config::kConfigComposeIniUnreadable:
      return Fail(err, result, "compose description cannot be loaded: " + Utf8(path));
    default:
      return Fail(err, result, "compose description check failed: " + Utf8(path));
  }
}

int Stamp(const std::wstring& path, std::FILE* out, std::FILE* err) {
  config::CIniReader document;
  if (!document.LoadFile(path)) return Fail(err, kLoadError, "cannot load " + Utf8(path));
  // A false from UpdateComposeFileSize is reported as a save failure with code 82.
  if (!config::UpdateComposeFileSize(&document)) {
    return Fail(err, kSaveError, "cannot save " + Utf8(path));
  }
  // The value is read back after stamping. An empty value means the document has no [Version]
  // FileSize, which is reported and still exits 0.
  std::wstring stamped = document.GetValue(L"Version", L"FileSize");
  if (stamped.empty()) {
    std::fprintf(out, "not stamped (no [Version] FileSize): %s\n", Utf8(path).c_str());
  } else {
    std::fprintf(out, "FileSize=%s: %s\n", Utf8(stamped).c_str(), Utf8(path).c_str());
  }
  return kExitOk;
}

// Help is recognised only as the first argument. In "dump --help", "--help" is taken as the file
// name and fails to load.
bool IsHelp(const std::wstring& arg) {
  return arg == L"--help" || arg == L"-h" || arg == L"help" || arg == L"/?";
}

}  // namespace

const char* IniHelpText() {
  return "usage: pkgtool ini <command> ARGS\n"
         "\n"
         "INI documents (UTF-16LE descriptions and installed-state files):\n"
         "  dump FILE            load FILE and print it as UTF-8 in the layout a save\n"
         "                       writes: [section], key=value lines, one empty line\n"
         "                       after each section\n"
         "  save IN OUT          load IN and save it to OUT (byte-order mark, CR LF,\n"
         "                       comments and spacing dropped)\n"
         "  check-product FILE   check a product description's [End] CheckString when\n"
         "                       [Version] IsCheckString is 1 (codes 301, 302, 304)\n"
         "  check-compose FILE   compare a compose description's [Version] FileSize\n"
         "                       with its real size (codes 303, 305)\n"
         "  stamp FILE           write FILE's own byte size into its [Version] FileSize\n"
         "                       (ten digits); files without the key are left alone\n"
         "\n"
         "Exit code 0 on success. On failure the exit code is 1 and one line\n"
         "\"error N: <text>\" goes to stderr, N being the result code: the check's\n"
         "code, 18 for a file that cannot be loaded, 82 for one that cannot be saved,\n"
         "87 for wrong arguments.\n";
}

int RunIniCommand(const std::vector<std::wstring>& args, std::FILE* out, std::FILE* err) {
  // Reached when nothing follows "ini"; reported as a usage error with code 87.
  if (args.empty()) return Fail(err, kUsageError, "missing ini command (see pkgtool ini --help)");
  const std::wstring& command = args[0];
  if (IsHelp(command)) {
    std::fputs(IniHelpText(), out);
    return kExitOk;
  }
  // args is non-empty here, so this cannot wrap. For example, "save a.ini b.ini" has three args
  // and two operands.
  const size_t operands = args.size() - 1;
  // Shared reply for a wrong operand count: code 87 together with that command's usage line.
  auto wrong_count = [&](const char* usage) {
    return Fail(err, kUsageError, std::string("usage: pkgtool ini ") + usage);
  };
  if (command == L"dump") {
    if (operands != 1) return wrong_count("dump FILE");
    return Dump(args[1], out, err);
  }
  if (command == L"save") {
    if (operands != 2) return wrong_count("save IN OUT");
    return Save(args[1], args[2], err);
  }
  if (command == L"check-product") {
    if (operands != 1) return wrong_count("check-product FILE");
    return CheckProduct(args[1], out, err);
  }
  if (command == L"check-compose") {
    if (operands != 1) return wrong_count("check-compose FILE");
    return CheckCompose(args[1], out, err);
  }
  if (command == L"stamp") {
    if (operands != 1) return wrong_count("stamp FILE");
    return Stamp(args[1], out, err);
  }
  // An unknown command name also counts as wrong arguments, code 87.
  return Fail(err, kUsageError,
              "unknown ini command \"" + Utf8(command) + "\" (see pkgtool ini --help)");
}

}  // namespace pkgtool
