/*
 * Opens the setup's one container on a given or default path and extracts what the wizard needs
 * into the work folder. OpenPackage must succeed first, since every extraction method checks
 * package_open_ and returns false before touching the container. ExtractSetupFiles takes its
 * compose list from GetPackageComposes. Every product and compose name from the container passes
 * IsSafeName before it becomes a file name.
 */
#include "package/setup_package.h"

#include "base/text.h"
#include "base/engine_log.h"
#include "base/format.h"
#include "config/lists.h"
#include "package/file_support.h"

namespace package {
namespace {

// Product and compose names of the container become file names in the work
// folder; one that would reach outside it is not extracted.
bool IsSafeName(const std::wstring& name) {
  // A refused name is logged and skipped, so extraction of the other names goes on.
  if (base::IsPlainFileName(name)) return true;
  base::EngineLogAW(L"error, package name refused: " + name);
  return false;
}

}  // namespace

SetupPackage::SetupPackage() : box_(CreateDeedBox()) {}

bool SetupPackage::OpenPackage(const std::wstring& path) {
  // work_folder_ already ends in a backslash, so the default path joins the folder and file name
  // without adding a separator.
  package_path_ = path.empty() ? work_folder_ + kPackageFileName : path;
  // Only a return of 1 from Open counts as opened. A null box_ leaves package_open_ false, so
  // later extractions stop early.
  package_open_ = box_ != nullptr && box_->Open(package_path_.c_str()) == 1;
  return package_open_;
}

bool SetupPackage::ExtractSetupFiles() {
  if (!package_open_) return false;
  const wchar_t* folder = work_folder_.c_str();
  for (const std::wstring& product : config::SplitEngineList(box_->GetProductList())) {
    if (!IsSafeName(product)) continue;
    (void)box_->ExtractFixFile(1, product.c_str(),
                               base::FormatW(L"%ls\\%ls.ini", folder, product.c_str()).c_str());
    (void)box_->ExtractFixFile(
        0, product.c_str(), base::FormatW(L"%ls\\Setup_%ls.ini", folder, product.c_str()).c_str());
  }
  std::vector<std::wstring> composes;
  (void)GetPackageComposes(&composes);
  for (const std::wstring& compose : composes) {
    if (!IsSafeName(compose)) continue;
    (void)box_->ExtractComposeIni(
        compose.c_str(), base::FormatW(L"%ls\\Compose\\%ls.ini", folder, compose.c_str()).c_str());
  }
  (void)box_->ExtractDirectory(L"ZrUpdatePack", (work_folder_ + L"ZrUpdatePack\\").c_str());
  // Runs after the update directory and before the skin files. With no callback set, this step is
  // skipped.
  if (system_folder_copies_) system_folder_copies_(work_folder_);
  (void)box_->ExtractComposeFiles(kSkinCompose, folder);
  return true;
}

bool SetupPackage::GetPackageComposes(std::vector<std::wstring>* composes) const {
  composes->clear();
  if (!package_open_) return false;
  *composes = config::SplitEngineList(box_->GetComposeList());
  return true;
}

bool SetupPackage::ExtractComposeGroup(const std::wstring& composes) {
  if (!package_open_) return false;
  for (const std::wstring& compose : config::SplitEngineList(composes)) {
    (void)box_->ExtractComposeFiles(compose.c_str(), work_folder_.c_str());
  }
  return true;
}

SetupPackage& TheSetupPackage() {
  // Created on the first call and never destroyed at exit, so the reference stays valid for the
  // whole process.
  static SetupPackage* package = new SetupPackage();
  return *package;
}

}  // namespace package
