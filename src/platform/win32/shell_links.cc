/*
 * Builds, reads and writes shell shortcut files through COM. Create obtains an ANSI IShellLink
 * together with its IPersistFile; the setters and getters then work on the link in memory, and
 * Save or Load moves it to or from disk. Until Create has succeeded, the setters do nothing, the
 * getters return empty strings, and Save and Load return E_POINTER.
 */
#include "platform/shell_links.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace platform {

// After Create, both pointers are either set or null together.
struct ShellLink::Impl {
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;

  // Releases the file interface before the link and then nulls both, so calling Release again does
  // nothing.
  void Release() {
    if (file != nullptr) file->Release();
    if (link != nullptr) link->Release();
    file = nullptr;
    link = nullptr;
  }
};

ShellLink::ShellLink() : impl_(std::make_unique<Impl>()) {}

ShellLink::~ShellLink() { impl_->Release(); }

int32_t ShellLink::Create() {
  // Dropping any earlier link lets Create be called again on the same object.
  impl_->Release();
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IShellLinkA, reinterpret_cast<void**>(&impl_->link));
  if (FAILED(result)) {
    impl_->link = nullptr;
    return result;
  }
  result = impl_->link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&impl_->file));
  if (FAILED(result)) {
    impl_->file = nullptr;
    // Without IPersistFile the link can be neither saved nor loaded, so the half-made pair is
    // released and the failure code is returned.
    impl_->Release();
  }
  return result;
}

bool ShellLink::IsCreated() const { return impl_->link != nullptr && impl_->file != nullptr; }

void ShellLink::SetPath(const std::string& target) {
  if (IsCreated()) impl_->link->SetPath(target.c_str());
}

void ShellLink::SetArguments(const std::string& arguments) {
  if (IsCreated()) impl_->link->SetArguments(arguments.c_str());
}

void ShellLink::SetDescription(const std::string& description) {
  if (IsCreated()) impl_->link->SetDescription(description.c_str());
}

std::string ShellLink::GetPath() const {
  char buffer[MAX_PATH] = {};
  // SLGP_RAWPATH returns the target as stored, without expanding environment strings.
  if (!IsCreated() || FAILED(impl_->link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH))) {
    return std::string();
  }
  return buffer;
}

std::string ShellLink::GetArguments() const {
  char buffer[1024] = {};
  if (!IsCreated() || FAILED(impl_->link->GetArguments(buffer, sizeof(buffer)))) {
    return std::string();
  }
  return buffer;
}

std::string ShellLink::GetDescription() const {
  // The extra character leaves room for the terminating zero.
  char buffer[kMaxLinkDescription + 1] = {};
  if (!IsCreated() ||
      FAILED(impl_->link->GetDescription(buffer, static_cast<int>(sizeof(buffer))))) {
    return std::string();
  }
  return buffer;
}

int32_t ShellLink::Save(const std::wstring& link_path) {
  if (!IsCreated()) return E_POINTER;
  // TRUE makes the saved file the link's current file.
  return impl_->file->Save(link_path.c_str(), TRUE);
}

int32_t ShellLink::Load(const std::wstring& link_path) {
  if (!IsCreated()) return E_POINTER;
  return impl_->file->Load(link_path.c_str(), STGM_READ);
}

}  // namespace platform
