// Drives of the simulated machine: the single-letter folders under its root,
// of the kinds a test sets (sim::Machine::drive_types; fixed otherwise).
#include "platform/drives.h"

#include <sys/stat.h>

#include <string>

#include "platform/posix/sim_machine.h"

namespace platform {

namespace {

// Maps the letter to a lower-case folder under the machine root, so 'C' becomes root + "/c"; only
// an existing directory counts, and a plain file of that name does not.
bool HasDriveFolder(const sim::Machine& machine, wchar_t letter) {
  std::string folder = machine.root() + "/";
  folder.push_back(static_cast<char>(letter - L'A' + 'a'));
  struct stat info = {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<std::wstring> ListDriveRoots() {
  const sim::Machine& machine = sim::Machine::Current();
  std::vector<std::wstring> roots;
  // Letters are scanned from A to Z, so the roots come out in order, for example "C:\\" before
  // "D:\\".
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    if (HasDriveFolder(machine, letter)) roots.push_back(std::wstring(1, letter) + L":\\");
  }
  return roots;
}

uint32_t GetDriveKind(const std::wstring& root) {
  const sim::Machine& machine = sim::Machine::Current();
  if (root.size() < 2 || root[1] != L':') return kDriveNoRootDir;
  wchar_t letter = root[0];
  // A lower-case letter is folded up first, so "c:\\" and "C:\\" give the same kind.
  if (letter >= L'a' && letter <= L'z') letter = letter - L'a' + L'A';
  if (letter < L'A' || letter > L'Z' || !HasDriveFolder(machine, letter)) return kDriveNoRootDir;
  auto kind = machine.drive_types.find(letter);
  // A drive with no entry in drive_types is reported as fixed.
  return kind == machine.drive_types.end() ? kDriveFixed : kind->second;
}

}  // namespace platform
