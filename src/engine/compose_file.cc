/*
 * Builds the path of `file` inside the compose's install folder, cut to kMaxComposeFilePath
 * characters, or empty without such folder.
 */
#include "engine/compose_file.h"

#include "engine/paths.h"

namespace engine {

std::wstring FindComposeFile(const std::wstring& compose, const std::wstring& file) {
  std::wstring folder = GetComposeInstallDir(compose);
  if (folder.empty()) return std::wstring();
  std::wstring path = folder + file;
  if (path.size() > kMaxComposeFilePath) path.resize(kMaxComposeFilePath);
  return path;
}

}  // namespace engine
