// Where a file of an installed compose lies, for the hooks that load the
// product's own libraries and programs.
#ifndef ENGINE_COMPOSE_FILE_H_
#define ENGINE_COMPOSE_FILE_H_

#include <cstddef>
#include <string>

namespace engine {

// The longest path FindComposeFile gives (a buffer of 260 characters).
inline constexpr size_t kMaxComposeFilePath = 259;

// GetComposeInstallDir(compose) followed by `file`, cut to
// kMaxComposeFilePath characters; empty when the compose is not installed
// (its installed description cannot be read). Whether the file exists is not
// checked.
std::wstring FindComposeFile(const std::wstring& compose, const std::wstring& file);

}  // namespace engine

#endif  // ENGINE_COMPOSE_FILE_H_
