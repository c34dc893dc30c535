/*
 * Supplies the update engine's product descriptions, compose descriptions and compose files from a
 * package container. LoadPackage must succeed first: it opens a new container, keeps its
 * ProductList and owns the container through DeedBoxPtr, and every other method returns
 * kObtainNoPackage until then. The Get methods extract entries by their container names to disk
 * and pass the result to the config checks. ReadComposeFile instead returns an entry's bytes in
 * memory. PackedNameOf builds the scratch name that GetComposeFile extracts to.
 */
#include "package/data_obtain.h"

#include "base/text.h"
#include "base/engine_log.h"
#include "base/format.h"
#include "config/description_paths.h"
#include "config/ini_check.h"
#include "package/file_support.h"
#include "package/package_results.h"
#include "platform/files.h"

namespace package {

// For sub_dir "sys", dest "drv" and name "a.sys", a unique entry gives "sys_drv_a.sys.yip" and any
// other gives "a.sys.yip"; the ".yip" suffix is added whether or not the data is packed.
std::wstring PackedNameOf(const config::FileEntry& entry) {
  if (entry.unique_name) {
    return base::FormatW(L"%ls_%ls_%ls.yip", entry.sub_dir.c_str(), entry.dest.c_str(),
                         entry.name.c_str());
  }
  return base::FormatW(L"%ls.yip", entry.name.c_str());
}

int CInstallDataObtain::LoadPackage(const std::wstring& path) {
  if (path.empty()) return kObtainNullArgument;
  // The old container is released before anything can fail, so a failed load leaves no package
  // loaded and later calls return kObtainNoPackage.
  box_.reset();
  DeedBoxPtr box(CreateDeedBox());
  if (!box) return kObtainNoBox;
  if (!platform::PathExists(path)) return kObtainNoFile;
  if (box->Open(path.c_str()) != 1) return kObtainOpenFailed;
  product_list_ = box->GetProductList();
  // box_ and product_list_ are only replaced once the open has succeeded.
  box_ = std::move(box);
  return kObtainOk;
}

int CInstallDataObtain::GetProductIni(const wchar_t* product, const wchar_t* destination) {
  if (product == nullptr || destination == nullptr) return kObtainNullArgument;
  if (!box_) return kObtainNoPackage;
  // Number 1 selects the product description entry, "FIX_<product>_1".
  if (box_->ExtractFixFile(1, product, destination) != 1) return kObtainNoProductIni;
  return config::CheckProductIni(destination);
}

int CInstallDataObtain::GetComposeIni(const wchar_t* compose, const wchar_t* destination) {
  if (compose == nullptr || destination == nullptr) return kObtainNullArgument;
  if (!box_) return kObtainNoPackage;
  if (box_->ExtractComposeIni(compose, destination) != 1) return kObtainNoComposeIni;
  return config::CheckComposeFileSize(destination);
}

int CInstallDataObtain::GetComposeFile(const config::FileEntry& entry, std::wstring* path) {
  if (!box_) return kObtainNoPackage;
  // For compose "C1" and a non-unique entry named "a.dll", the scratch name is "C1_a.dll.yip".
  const std::wstring scratch = entry.compose + L"_" + PackedNameOf(entry);
  // A unique name carries the destination's folders ("$SYSTEM32\drivers\"),
  // which become folders below Temp; nothing may lead out of it.
  if (!IsSafeRelativePath(scratch)) {
    base::EngineLogAW(L"error, compose file name refused: " + scratch);
    path->clear();
    // The refusal still returns kObtainOk; the caller sees it only through the cleared path.
    return kObtainOk;
  }
  *path = base::FormatW(L"%ls%ls\\%ls", config::GetInstallRoot().c_str(), L"Temp",
                        scratch.c_str());
  // A file that cannot be extracted is found missing by the extraction
  // check that follows, which fails the install; here it is only logged.
  if (box_->ExtractComFile(entry.compose.c_str(), entry.sub_dir.c_str(), entry.dest.c_str(),
                           entry.name.c_str(), path->c_str()) == 0) {
    base::EngineLogAW(L"warning, compose file not extracted, file=" + *path);
  }
  return kObtainOk;
}

int CInstallDataObtain::ReadComposeFile(const config::FileEntry& entry, std::string* bytes,
                                        bool* found) {
  *found = false;
  bytes->clear();
  if (!box_) return kObtainNoPackage;
  // The container LoadPackage made is always a CDeedBox.
  *found = static_cast<CDeedBox*>(box_.get())
               ->ReadComFile(entry.compose, entry.sub_dir, entry.dest, entry.name, bytes) == 1;
  return kObtainOk;
}

}  // namespace package
