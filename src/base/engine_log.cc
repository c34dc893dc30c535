#include "base/engine_log.h"

#include <cstdarg>
#include <utility>

#include "base/format.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace base {
namespace {

// A log over this size is started anew when it is next opened.
constexpr uint64_t kMaxLogBytes = 460800;

std::wstring InstallPathFromRegistry() {
  platform::RegKey key;
  if (key.Open(platform::kHkeyLocalMachine, L"Software\\Morvanta", platform::kKeyRead) != 0) {
    return std::wstring();
  }
  std::wstring value;
  if (key.QueryString(L"InstallPath", &value) != 0) return std::wstring();
  // The install root as the engine takes it: always ending in a separator.
  if (!value.empty() && value.back() != L'\\' && value.back() != L'/') value += L'\\';
  return value;
}

struct EngineLogState {
  std::function<std::wstring()> install_path_source = InstallPathFromRegistry;
  bool folder_known = false;
  std::string folder;  // ends with "\"
  platform::File* run_file = nullptr;  // held by the EngineLogRun in progress, or null
};

EngineLogState& State() {
  static EngineLogState* state = new EngineLogState();
  return *state;
}

// Creates every level of `folder` (which ends with "\") that is missing.
void MakeFolderLevels(const std::string& folder) {
  // Start after the drive root ("C:\") so that the drive itself is never created.
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1)) {
    std::string level = folder.substr(0, at);
    if (platform::GetAttributesAnsi(level) == platform::kInvalidAttributes) {
      (void)platform::MakeFolderAnsi(level);
    }
  }
}

const std::string& LogFolder() {
  EngineLogState& state = State();
  if (!state.folder_known) {
    std::wstring install_path = state.install_path_source ? state.install_path_source() : L"";
    if (!install_path.empty()) {
      state.folder = platform::WideToAnsi(install_path) + "Data" + "\\ZRLog\\";
    } else {
      state.folder = platform::GetWindowsFolderAnsi() + "\\ZRLog\\";
    }
    MakeFolderLevels(state.folder);
    state.folder_known = true;
  }
  return state.folder;
}

std::string ModuleFileName() {
  std::string module = platform::GetModulePathAnsi();
  size_t slash = module.find_last_of('\\');
  return slash == std::string::npos ? module : module.substr(slash + 1);
}

uint32_t OpenLog(const std::string& name, platform::File* file) {
  return file->OpenAnsi(name, platform::kGenericWrite, platform::kShareRead | platform::kShareWrite,
                        platform::kOpenAlways);
}

// Opens the log, first starting it anew when it has grown over the limit.
uint32_t OpenLogWithinLimit(const std::string& name, platform::File* file) {
  if (uint32_t error = OpenLog(name, file)) return error;
  uint64_t size = 0;
  if (file->Size(&size) && size > kMaxLogBytes) {
    file->Close();
    (void)platform::RemoveFileAnsi(name);  // reopened below with OPEN_ALWAYS either way
    return OpenLog(name, file);
  }
  return 0;
}

void WriteLine(platform::File* file, const std::string& line) {
  // A log line that cannot be written has nowhere else to be reported.
  (void)file->Write(line.data(), line.size());
}

void WriteEntry(platform::File* file, const char* message, uint32_t api_code, int mod_code) {
  // Another process may append to the same log meanwhile.
  if (file->SeekToEnd() != 0) return;
  platform::LocalTime now = platform::GetLocalTime();
  std::string stamp = FormatA("%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                              now.hour, now.minute, now.second);
  WriteLine(file, FormatA("%s %s \r\n", stamp.c_str(), message));
  if (api_code != 0) {
    std::string text = platform::SystemErrorText(api_code);
    if (!text.empty()) {
      WriteLine(file, FormatA("%s APICode : 0x%08x %s \r\n", stamp.c_str(), api_code, text.c_str()));
    } else {
      WriteLine(file, FormatA("%s APICode : 0x%08x \r\n", stamp.c_str(), api_code));
    }
  }
  if (mod_code != 0) {
    WriteLine(file, FormatA("%s modCode : %d \r\n", stamp.c_str(), mod_code));
  }
}

}  // namespace

EngineLogRun::EngineLogRun() {
  EngineLogState& state = State();
  if (state.run_file != nullptr) return;  // an outer run already holds the log
  if (OpenLogWithinLimit(EngineLogFilePath(), &file_) != 0) return;
  state.run_file = &file_;
  holds_log_ = true;
}

EngineLogRun::~EngineLogRun() {
  if (holds_log_) State().run_file = nullptr;
}

std::string EngineLogFilePath() { return LogFolder() + ModuleFileName() + ".log"; }

void EngineLog(const char* message, uint32_t api_code, int mod_code) {
  if (message == nullptr) return;
  if (platform::File* run_file = State().run_file) {
    WriteEntry(run_file, message, api_code, mod_code);
    return;
  }
  platform::File file;
  if (OpenLogWithinLimit(EngineLogFilePath(), &file) != 0) return;
  WriteEntry(&file, message, api_code, mod_code);
}

void EngineLogW(const wchar_t* prefix, const wchar_t* text, uint32_t api_code, int mod_code) {
  std::wstring message;
  if (prefix != nullptr) message += prefix;
  if (text != nullptr) message += text;
  EngineLogAW(message, api_code, mod_code);
}

void EngineLogAW(const std::wstring& message, uint32_t api_code, int mod_code) {
  std::string ansi = platform::WideToAnsi(message);
  EngineLog(ansi.c_str(), api_code, mod_code);
}

void EngineLogF(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring message = FormatWV(format, args);
  va_end(args);
  EngineLogAW(message);
}

void EngineLogOpenError(const std::wstring& path) {
  EngineLogAW(L"    Error: open file=" + path + L"\n");
}

void SetEngineLogInstallPathSource(std::function<std::wstring()> source) {
  State().install_path_source = std::move(source);
}

void MoveEngineLogToWindowsFolder() {
  EngineLogState& state = State();
  state.folder = platform::GetWindowsFolderAnsi() + "\\ZRLog\\";
  MakeFolderLevels(state.folder);
  state.folder_known = true;
}

void ResetEngineLogForTesting() {
  EngineLogState& state = State();
  state.install_path_source = InstallPathFromRegistry;
  state.folder_known = false;
  state.folder.clear();
  state.run_file = nullptr;
}

}  // namespace base
