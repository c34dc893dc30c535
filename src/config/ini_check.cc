/*
 * Checks two properties of descriptions: a product description's check string, and whether a
 * compose description's [Version] FileSize matches its real size on disk. UpdateComposeFileSize
 * saves the document, measures the saved file, and writes that size back as ten digits until the
 * stamp matches the measurement. This leaves the file in a state that CheckComposeFileSize
 * accepts.
 */
#include "config/ini_check.h"

#include <cstdint>

#include "base/engine_log.h"
#include "base/format.h"
#include "base/text.h"
#include "config/config_results.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace config {

namespace {

// Size of a file on disk; 0 when it cannot be opened.
uint32_t MeasureFileSize(const std::wstring& path) {
  // Opened with read and write sharing, so measuring still works while the document is held open
  // elsewhere.
  platform::File file;
  if (file.Open(path, platform::kGenericRead, platform::kShareRead | platform::kShareWrite,
                platform::kOpenExisting) != platform::kErrorSuccess) {
    return 0;
  }
  uint64_t size = 0;
  if (!file.Size(&size)) return 0;
  // Clamped to UINT32_MAX, which still prints in ten digits under "%010u".
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace

int CheckProductIni(const std::wstring& path) {
  CIniReader document;
  if (!document.LoadFile(path)) return kConfigProductIniUnreadable;
  // Only a description with IsCheckString=1 is checked; any other value passes.
  if (document.GetIntValue(L"Version", L"IsCheckString", 0) != 1) return kConfigOk;
  std::wstring check = document.GetValue(L"End", L"CheckString");
  if (check.empty()) {
    base::EngineLogW(L"error , Product ini no checkstring label,product ini =", path.c_str());
    return kConfigNoCheckString;
  }
  if (base::EqualsNoCase(check, kProductCheckString)) return kConfigOk;
  base::EngineLogW(L"error , Product ini checkstring is not right,product ini  =", path.c_str());
  base::EngineLogW(L"error , Product ini checkstring is not right,check string =", check.c_str());
  return kConfigWrongCheckString;
}

int CheckComposeFileSize(const std::wstring& path) {
  CIniReader document;
  if (!document.LoadFile(path)) return kConfigComposeIniUnreadable;
  int recorded = document.GetIntValue(L"Version", L"FileSize", 0);
  // A FileSize that is missing or 0 turns the check off.
  if (recorded == 0) return kConfigOk;
  if (static_cast<int64_t>(recorded) != static_cast<int64_t>(document.file_size())) {
    base::EngineLogF(
        L"   error ,CheckCompose file real size =%d not equal config size =%d  inifile=%ls \n",
        static_cast<int>(document.file_size()), recorded, path.c_str());
    return kConfigComposeSizeDiffers;
  }
  return kConfigOk;
}

bool UpdateComposeFileSize(CIniReader* document) {
  if (document == nullptr) return false;
  // Documents without a FileSize key are left unsaved and count as done.
  if (document->GetValue(L"Version", L"FileSize").empty()) return true;
  // Saved first, so the first measurement reflects the document's current content.
  if (!document->SaveFile()) return false;
  // Ten digits replace ten digits without changing the size, so the loop
  // runs once more only after a value of another length was replaced.
  for (int round = 0; round < 3; ++round) {
    // Example: a saved file of 812 bytes gives "0000000812".
    std::wstring stamped = base::FormatW(L"%010u", MeasureFileSize(document->path()));
    if (stamped == document->GetValue(L"Version", L"FileSize")) return true;
    if (!document->SetValue(L"Version", L"FileSize", stamped) || !document->SaveFile()) {
      return false;
    }
  }
  return true;
}

}  // namespace config
