// The setup's unpacked package: the work folder, the one container object
// of the setup process, whether it opened the package and from where, and
// the start-up extraction of the descriptions and support files the wizard
// needs before anything is installed.
#ifndef PACKAGE_SETUP_PACKAGE_H_
#define PACKAGE_SETUP_PACKAGE_H_

#include <functional>
#include <string>
#include <vector>

#include "package/deed_box.h"

namespace package {

inline constexpr wchar_t kPackageFileName[] = L"zrbigpack.dat";
inline constexpr wchar_t kSkinCompose[] = L"Skinlet";

class SetupPackage {
 public:
  SetupPackage();
  SetupPackage(const SetupPackage&) = delete;
  SetupPackage& operator=(const SetupPackage&) = delete;

  // The work folder, ending in "\".
  void set_work_folder(const std::wstring& folder) { work_folder_ = folder; }
  const std::wstring& work_folder() const { return work_folder_; }

  // Opens the container on `path`, or on <work folder>zrbigpack.dat when
  // `path` is empty; remembers the path. Returns whether it opened.
  bool OpenPackage(const std::wstring& path = std::wstring());
  bool package_open() const { return package_open_; }
  const std::wstring& package_path() const { return package_path_; }
  // The container; valid for the life of this object (null only when memory
  // was exhausted at construction).
  IDeedBox* box() const { return box_.get(); }

  // Extracts into the work folder, for each product of the container, its
  // description "<p>.ini" and setup file "Setup_<p>.ini"; for each compose
  // "Compose\<c>.ini"; the ZrUpdatePack directory into "ZrUpdatePack\"; then
  // runs the system-folder copies and extracts the Skinlet compose's files
  // into the work folder. Single failed extractions are not reported.
  // False only when no package is open.
  bool ExtractSetupFiles();

  // The container's compose list split at commas. False when no package is open.
  bool GetPackageComposes(std::vector<std::wstring>* composes) const;

  // ExtractComposeFiles of each comma-separated compose into the work
  // folder. False when no package is open; true otherwise.
  bool ExtractComposeGroup(const std::wstring& composes);

  // The copies of shfolder.dll and Quillbase.dll into the system folder that
  // ExtractSetupFiles makes. They belong to the install locations, which are
  // not built yet: until one is set this step does nothing.
  void set_system_folder_copies(std::function<void(const std::wstring& work_folder)> copies) {
    system_folder_copies_ = std::move(copies);
  }

 private:
  DeedBoxPtr box_;
  bool package_open_ = false;
  std::wstring package_path_;
  std::wstring work_folder_;
  std::function<void(const std::wstring&)> system_folder_copies_;
};

// The setup process's one unpacked package.
SetupPackage& TheSetupPackage();

}  // namespace package

#endif  // PACKAGE_SETUP_PACKAGE_H_
