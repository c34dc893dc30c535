// The engine's data source: where the update core takes product and compose
// descriptions and compose files from. CInstallDataObtain reads them from a
// package container. Results are the kObtain* codes of package_results.h
// (0 success) unless said otherwise.
#ifndef PACKAGE_DATA_OBTAIN_H_
#define PACKAGE_DATA_OBTAIN_H_

#include <cstdint>
#include <string>

#include "config/file_entry.h"
#include "package/deed_box.h"

namespace package {

class IDataObtain {
 public:
  virtual ~IDataObtain() = default;
  virtual int Reserved1() = 0;
  // Puts the product's description at `destination` and checks it.
  [[nodiscard]] virtual int GetProductIni(const wchar_t* product, const wchar_t* destination) = 0;
  // Puts the compose's description at `destination` and checks its size.
  [[nodiscard]] virtual int GetComposeIni(const wchar_t* compose, const wchar_t* destination) = 0;
  // Extracts a file entry's data to a scratch file and gives its path.
  [[nodiscard]] virtual int GetComposeFile(const config::FileEntry& entry, std::wstring* path) = 0;
  [[nodiscard]] virtual int Reserved5() = 0;
  // Releases and forgets the package.
  virtual void ReleasePackage() = 0;
  [[nodiscard]] virtual int Reserved7() = 0;
  // Two values the engine keeps with its data source.
  virtual void SetFirstValue(int value) = 0;
  [[nodiscard]] virtual int Reserved9() = 0;
  virtual void Reserved10(int first, int second) = 0;
  virtual void SetSecondValue(int value) = 0;
};

// The operations every data source shares: the reserved slots do nothing
// and the two values are only kept.
class CDataObtain : public IDataObtain {
 public:
  int Reserved1() override { return 0; }
  [[nodiscard]] int Reserved5() override { return 0; }
  [[nodiscard]] int Reserved7() override { return 0; }
  [[nodiscard]] int Reserved9() override { return 0; }
  void Reserved10(int, int) override {}
  void SetFirstValue(int value) override { first_value_ = value; }
  void SetSecondValue(int value) override { second_value_ = value; }
  int first_value() const { return first_value_; }
  int second_value() const { return second_value_; }

 private:
  int first_value_ = 0;
  int second_value_ = 0;
};

class CInstallDataObtain final : public CDataObtain {
 public:
  CInstallDataObtain() = default;
  ~CInstallDataObtain() override = default;

  // Opens the package at `path` in a private container. Returns 0;
  // kObtainNullArgument (2) for an empty path; kObtainNoBox (15) when no
  // container object can be made; kObtainNoFile (41) when the file does not
  // exist; kObtainOpenFailed (16) when it does not open. A previous package
  // is released first.
  [[nodiscard]] int LoadPackage(const std::wstring& path);

  // 2 for a null argument; kObtainNoPackage (25); kObtainNoProductIni (26)
  // when the description is not in the package; else CheckProductIni's code.
  [[nodiscard]] int GetProductIni(const wchar_t* product, const wchar_t* destination) override;
  // 2; 25; kObtainNoComposeIni (27); else CheckComposeFileSize's code.
  [[nodiscard]] int GetComposeIni(const wchar_t* compose, const wchar_t* destination) override;
  // 25 when no package is loaded; else 0 after extracting the entry's "COM-"
  // data to <install root>Temp\<compose>_<packed name>; the extraction's
  // own result is not reported (a missing file shows when it is unpacked).
  // A scratch name that is not a bare file name is refused (engine-log line,
  // empty path, nothing extracted).
  [[nodiscard]] int GetComposeFile(const config::FileEntry& entry, std::wstring* path) override;
  // The entry's "COM-" data as stored (packed for Packed 1) into `bytes`, so
  // that the engine writes the file once, in its final form. 25 when no
  // package is loaded; else 0, with `*found` false (and `bytes` empty) when
  // the entry is missing or cannot be read.
  [[nodiscard]] int ReadComposeFile(const config::FileEntry& entry, std::string* bytes, bool* found);
  void ReleasePackage() override { box_.reset(); }

  // The ProductList text of the loaded package.
  const std::wstring& product_list() const { return product_list_; }
  // The loaded container, or null.
  IDeedBox* box() const { return box_.get(); }

 private:
  DeedBoxPtr box_;
  std::wstring product_list_;
};

// The packed name of a file entry: "<SubDir>_<Dest>_<Name>.yip" when its
// name must be unique, else "<Name>.yip".
std::wstring PackedNameOf(const config::FileEntry& entry);

}  // namespace package

#endif  // PACKAGE_DATA_OBTAIN_H_
