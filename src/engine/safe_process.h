// Registering the setup process with the product's file guard as a safe
// process, so that it may write protected files.
#ifndef ENGINE_SAFE_PROCESS_H_
#define ENGINE_SAFE_PROCESS_H_

#include <string>

#include "platform/com_objects.h"

namespace engine {

// The file guard's interfaces as far as the setup uses them: the known-safe
// call is the sixth method of the extended one, the safe call the fifth of
// the older one. The guard itself is the product's; these are its layouts.
class FileGuardExtended : public platform::ComUnknown {
 public:
  virtual int32_t PLATFORM_COM_CALL Reserved3() = 0;
  virtual int32_t PLATFORM_COM_CALL Reserved4() = 0;
  virtual int32_t PLATFORM_COM_CALL AddKnownSafeProcess(int32_t kind, uint32_t process_id) = 0;

 protected:
  ~FileGuardExtended() = default;
};

class FileGuard : public platform::ComUnknown {
 public:
  virtual int32_t PLATFORM_COM_CALL Reserved3() = 0;
  virtual int32_t PLATFORM_COM_CALL AddSafeProcess(uint32_t process_id) = 0;

 protected:
  ~FileGuard() = default;
};

// Kinds passed by the callers.
inline constexpr int kSafeProcessOptions = 0;  // before the option plugins are refreshed
inline constexpr int kSafeProcessHooks = 4;    // before the product hooks run

// Registers the process with the file guard, once per process (success is
// remembered): first through the guard's object created straight from the
// highest Vaultix_<n>.dll (n 9..1, else Vaultix.dll) in the install folder
// of the compose ZRFileMon, handed (kind, process id); then, when that is
// missing or refuses, through the running file-guard service. True when the
// guard accepted the process (a result of 0). Without an installed ZRFileMon
// the library step is skipped rather than loading a bare name from the
// search path.
[[nodiscard]] bool AddSafeProcess(int kind);

// The file-guard library AddSafeProcess loads from `folder` (ending with "\"):
// the first Vaultix_<n>.dll that exists for n from 9 down to 1, else Vaultix.dll.
std::wstring FileGuardLibrary(const std::wstring& folder);

// Forgets a remembered success (tests).
void ResetSafeProcessForTesting();

}  // namespace engine

#endif  // ENGINE_SAFE_PROCESS_H_
