// The package container: one file with a 6844-byte header naming the
// products and composes of a release, and named entries of raw bytes
// (container_format.h). CDeedBox reads a container (open, list, extract by
// name) and writes one (create, then append entries), behind IDeedBox.
//
// Results are 1 for success and 0 for failure unless said otherwise. Text
// arguments are wide strings; a null argument fails. Names compare without
// case and the first entry of a name wins. One thread at a time may use an
// object.
//
// Names that come out of a container are not trusted: an entry whose size
// or offset runs past the end of the file makes Open fail, and a directory
// entry or compose file whose relative path would leave the destination
// (a "..", a drive, a root) makes the extraction fail. Each refusal writes an
// engine-log line.
#ifndef PACKAGE_DEED_BOX_H_
#define PACKAGE_DEED_BOX_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "package/container_format.h"
#include "platform/files.h"

namespace package {

inline constexpr size_t kCopyBlockSize = 10240;
// The directory root of the release package's update files.
inline constexpr wchar_t kUpdatePackRoot[] = L"zrupdatepack";

class IDeedBox {
 public:
  // Close, then destroy the object.
  virtual void Release() = 0;
  // Opens an existing container for reading and loads its entry table.
  // Fails (and leaves the object closed) when the file cannot be opened, its
  // header is short or wrong (magic "ZRBX", version 1), an entry header is
  // short or lacks "DATH", or an entry's data runs past the end of the file.
  [[nodiscard]] virtual int Open(const wchar_t* path) = 0;
  // Creates a new container and writes its header. Fails for a null path or
  // compose list; for a compose list of 3072 characters or more (engine-log
  // line, nothing created); when the file cannot be created; for a product
  // list of 256 characters or more (the new file stays, empty).
  [[nodiscard]] virtual int Create(const wchar_t* product_list, const wchar_t* path,
                     const wchar_t* compose_list, uint32_t package_type) = 0;
  virtual std::wstring GetProductList() = 0;
  virtual uint32_t GetPackageType() = 0;
  virtual std::wstring GetComposeList() = 0;
  // AddFile / ExtractFile of FixEntryName(product, number).
  [[nodiscard]] virtual int AddFixFile(int number, const wchar_t* product, const wchar_t* source) = 0;
  [[nodiscard]] virtual int ExtractFixFile(int number, const wchar_t* product, const wchar_t* destination) = 0;
  // Appends one entry holding the source file's bytes at the end of a
  // container made by Create. Fails for a null argument, a name of 256
  // characters or more, or a source that cannot be opened (engine-log line
  // "    Error: open file=<source>"). Write errors are not detected. The
  // entry is not added to the table of entries this object can extract.
  [[nodiscard]] virtual int AddFile(const wchar_t* name, const wchar_t* source) = 0;
  // Writes one entry's bytes to a new file, creating its parent folders.
  // Fails when closed, when no entry has the name, or when the destination
  // cannot be created or fully written (a partial destination is deleted).
  [[nodiscard]] virtual int ExtractFile(const wchar_t* name, const wchar_t* destination) = 0;
  // The "COM-" and "PCH-" helpers; all five arguments must be non-null.
  [[nodiscard]] virtual int ExtractComFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                             const wchar_t* name, const wchar_t* destination) = 0;
  [[nodiscard]] virtual int AddComFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                         const wchar_t* name, const wchar_t* source) = 0;
  [[nodiscard]] virtual int AddPchFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                         const wchar_t* name, const wchar_t* source) = 0;
  [[nodiscard]] virtual int ExtractPchFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                             const wchar_t* name, const wchar_t* destination) = 0;
  // ExtractFile / AddFile of the compose's "CNI-" entry.
  [[nodiscard]] virtual int ExtractComposeIni(const wchar_t* compose, const wchar_t* destination) = 0;
  [[nodiscard]] virtual int AddComposeIni(const wchar_t* compose, const wchar_t* source) = 0;
  // Extracts every file of a compose below `root`: <root>\<Dest>\<Name>, or
  // <root>\<Name> without Dest; packed files are unpacked. Fails when the
  // description is missing or does not load, when an entry is missing, an
  // unpack fails, or a Dest or Name would leave the root.
  [[nodiscard]] virtual int ExtractComposeFiles(const wchar_t* compose, const wchar_t* root) = 0;
  // Appends every file below `folder` as "DIR-<root>|<relative path>".
  // Fails for an empty or unreadable folder or a failed AddFile.
  [[nodiscard]] virtual int AddDirectory(const wchar_t* root, const wchar_t* folder) = 0;
  // Extracts every "DIR-<root>|" entry below `destination` by its relative
  // path; succeeds also when none matches. Fails at the first failed or
  // refused extraction.
  [[nodiscard]] virtual int ExtractDirectory(const wchar_t* root, const wchar_t* destination) = 0;
  // Closes the file; always 1.
  virtual int Close() = 0;

 protected:
  virtual ~IDeedBox() = default;
};

// Releases a container when it goes out of scope.
struct DeedBoxReleaser {
  void operator()(IDeedBox* box) const {
    if (box != nullptr) box->Release();
  }
};
using DeedBoxPtr = std::unique_ptr<IDeedBox, DeedBoxReleaser>;

// A new, closed container object; null when memory is exhausted.
IDeedBox* CreateDeedBox();

class CDeedBox final : public IDeedBox {
 public:
  CDeedBox() = default;
  CDeedBox(const CDeedBox&) = delete;
  CDeedBox& operator=(const CDeedBox&) = delete;

  void Release() override;
  [[nodiscard]] int Open(const wchar_t* path) override;
  [[nodiscard]] int Create(const wchar_t* product_list, const wchar_t* path, const wchar_t* compose_list,
             uint32_t package_type) override;
  std::wstring GetProductList() override { return header_.product_list; }
  uint32_t GetPackageType() override { return header_.package_type; }
  std::wstring GetComposeList() override { return header_.compose_list; }
  [[nodiscard]] int AddFixFile(int number, const wchar_t* product, const wchar_t* source) override;
  [[nodiscard]] int ExtractFixFile(int number, const wchar_t* product, const wchar_t* destination) override;
  [[nodiscard]] int AddFile(const wchar_t* name, const wchar_t* source) override;
  [[nodiscard]] int ExtractFile(const wchar_t* name, const wchar_t* destination) override;
  [[nodiscard]] int ExtractComFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                     const wchar_t* name, const wchar_t* destination) override;
  [[nodiscard]] int AddComFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                 const wchar_t* name, const wchar_t* source) override;
  [[nodiscard]] int AddPchFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                 const wchar_t* name, const wchar_t* source) override;
  [[nodiscard]] int ExtractPchFile(const wchar_t* compose, const wchar_t* sub_dir, const wchar_t* dest,
                     const wchar_t* name, const wchar_t* destination) override;
  [[nodiscard]] int ExtractComposeIni(const wchar_t* compose, const wchar_t* destination) override;
  [[nodiscard]] int AddComposeIni(const wchar_t* compose, const wchar_t* source) override;
  [[nodiscard]] int ExtractComposeFiles(const wchar_t* compose, const wchar_t* root) override;
  [[nodiscard]] int AddDirectory(const wchar_t* root, const wchar_t* folder) override;
  [[nodiscard]] int ExtractDirectory(const wchar_t* root, const wchar_t* destination) override;
  int Close() override;

  // The entry table in file order, as loaded by the last Open.
  const std::vector<EntryHeader>& entries() const { return entries_; }
  const std::wstring& path() const { return path_; }
  bool is_open() const { return file_.IsOpen(); }
  // The first entry of that name (without case), or null.
  const EntryHeader* FindEntry(const std::wstring& name) const;
  // Reads the data of the "COM-" entry of a compose file into `bytes`, for a
  // caller that writes it once in its final form. 1 on success; 0 when the
  // container is not open, the entry is missing or cannot be read whole, or
  // memory runs out.
  [[nodiscard]] int ReadComFile(const std::wstring& compose, const std::wstring& sub_dir,
                  const std::wstring& dest, const std::wstring& name, std::string* bytes);

 private:
  ~CDeedBox() override = default;
  [[nodiscard]] int AddDirectoryUnder(const std::wstring& root, const std::wstring& folder,
                        const std::wstring& prefix);

  platform::File file_;
  ContainerHeader header_;
  std::wstring path_;
  std::vector<EntryHeader> entries_;
  // Lower-cased name -> index of its first entry.
  std::unordered_map<std::wstring, size_t> first_by_name_;
};

}  // namespace package

#endif  // PACKAGE_DEED_BOX_H_
