// Shell links of the simulated machine: a link file is a small text file,
//   [SimShellLink]
//   Target=<target>
//   Arguments=<arguments>
//   Description=<description>
// with the ANSI strings as given (each cut at its first line break).
#include "platform/shell_links.h"

#include <string>

#include "platform/files.h"
#include "platform/posix/sim_machine.h"

namespace platform {

namespace {

// The first line of every link file; Load rejects text that does not begin with it.
constexpr char kHeader[] = "[SimShellLink]";
constexpr int32_t kFail = static_cast<int32_t>(0x80004005);     // E_FAIL
constexpr int32_t kPointer = static_cast<int32_t>(0x80004003);  // E_POINTER

// Keeps the text up to its first CR or LF, so no field can spill into the next line of the file.
std::string OneLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// The value of "<name>=" in the link text; empty when missing.
std::string Field(const std::string& text, const std::string& name) {
  // Searching for "\nName=" matches only at the start of a line, so neither the header nor a value
  // that holds "Name=" can be taken for the field; the first matching line wins.
  std::string start = "\n" + name + "=";
  size_t at = text.find(start);
  if (at == std::string::npos) return std::string();
  return OneLine(text.substr(at + start.size()));
}

}  // namespace

struct ShellLink::Impl {
  bool created = false;
  std::string target;
  std::string arguments;
  std::string description;
};

ShellLink::ShellLink() : impl_(std::make_unique<Impl>()) {}
ShellLink::~ShellLink() = default;

// The fields are reset before the COM check, so a failed Create leaves the link uncreated and
// empty: the setters are then ignored, and Save and Load return E_POINTER.
int32_t ShellLink::Create() {
  *impl_ = Impl();
  if (sim::Machine::Current().com_initializations <= 0) return kComNotInitialized;
  impl_->created = true;
  return 0;
}

bool ShellLink::IsCreated() const { return impl_->created; }

void ShellLink::SetPath(const std::string& target) {
  if (IsCreated()) impl_->target = OneLine(target);
}
void ShellLink::SetArguments(const std::string& arguments) {
  if (IsCreated()) impl_->arguments = OneLine(arguments);
}
void ShellLink::SetDescription(const std::string& description) {
  if (IsCreated()) impl_->description = OneLine(description);
}
std::string ShellLink::GetPath() const { return impl_->target; }
std::string ShellLink::GetArguments() const { return impl_->arguments; }
// The stored description is kept and saved whole; only what is read back is cut to
// kMaxLinkDescription characters.
std::string ShellLink::GetDescription() const {
  return impl_->description.substr(0, kMaxLinkDescription);
}

int32_t ShellLink::Save(const std::wstring& link_path) {
  if (!IsCreated()) return kPointer;
  std::string text = std::string(kHeader) + "\nTarget=" + impl_->target +
                     "\nArguments=" + impl_->arguments +
                     "\nDescription=" + impl_->description + "\n";
  return HresultFromWin32(WriteWholeFile(link_path, text));
}

int32_t ShellLink::Load(const std::wstring& link_path) {
  if (!IsCreated()) return kPointer;
  std::string text;
  uint32_t error = ReadWholeFile(link_path, &text);
  if (error != kErrorSuccess) return HresultFromWin32(error);
  // sizeof counts the terminating NUL, hence the -1; a file shorter than the header also fails the
  // compare.
  if (text.compare(0, sizeof(kHeader) - 1, kHeader) != 0) return kFail;
  impl_->target = Field(text, "Target");
  impl_->arguments = Field(text, "Arguments");
  impl_->description = Field(text, "Description");
  return 0;
}

}  // namespace platform
