#include "app/command_line.h"

#include <vector>

#include "base/text.h"

namespace app {
namespace {

// A token of this length ends the split: the old fixed token buffer held 511 characters.
constexpr size_t kTokenLimit = 512;

std::vector<std::wstring> SplitTokens(const std::wstring& line) {
  std::vector<std::wstring> tokens;
  for (const std::wstring& raw : base::Split(line, L'/')) {
    if (raw.size() >= kTokenLimit) break;
    std::wstring token = base::Trim(raw, L" \t\r\n");
    if (!token.empty()) tokens.push_back(token);
  }
  return tokens;
}

}  // namespace

RunMode ParseCommandLine(const std::wstring& tail, std::wstring* argument) {
  argument->clear();
  const std::wstring line = base::ToLower(tail);
  const std::vector<std::wstring> tokens = SplitTokens(line);

  RunMode mode = RunMode::Install;
  if (!tokens.empty()) {
    const std::wstring& word = tokens[0];
    if (base::EqualsNoCase(word, L"repair")) {
      mode = RunMode::Repair;
    } else if (base::EqualsNoCase(word, L"resetup")) {
      mode = RunMode::Resetup;
    } else if (base::EqualsNoCase(word, L"silentinstall")) {
      mode = RunMode::SilentInstall;
    } else if (base::EqualsNoCase(word, L"silentuninstall")) {
      mode = RunMode::SilentUninstall;
    }
  }
  if (tokens.size() >= 2) *argument = tokens[1];

  // "-p" and "/p" win over any word; the first three characters ("-p" and its
  // blank) are always skipped.
  if (line.compare(0, 2, L"-p") == 0 || line.compare(0, 2, L"/p") == 0) {
    mode = RunMode::BuildPackage;
    *argument = line.size() > 3 ? base::Trim(line.substr(3), L" \t") : std::wstring();
  }
  return mode;
}

}  // namespace app
