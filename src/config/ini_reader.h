// CIniReader: the INI document of every package description and every
// installed-state file. The whole file is read into memory, queried and
// changed there, and written back in one pass; nothing reaches the disk
// before SaveFile.
//
// Format read (UTF-16LE; a leading 0xFEFF or 0xFFFE unit is dropped and an
// odd trailing byte ignored):
//  - a line ends at a line feed; tabs become spaces;
//  - everything from the first ';' to the end of the line is a comment, also
//    inside values, so a value can never hold ';';
//  - trailing line feeds, carriage returns and spaces are removed, empty
//    lines ignored;
//  - a line whose first character is '[' is a section header; the closing
//    bracket may be the last or second-last character or missing; the name
//    is trimmed of spaces;
//  - any other line is a key line of the current section (dropped before the
//    first header): key = text before the first '=' trimmed of spaces,
//    value = text after it with leading spaces kept; a trailing double quote
//    (two if doubled) and a leading one are removed, so Parent="" is empty;
//    a line without '=' gives an entry with empty key and value;
//  - duplicate sections and keys are all kept; lookups return the first.
//
// Bad input, decided here:
//  - a line longer than kIniMaxLineLength UTF-16 units is cut to that length
//    and the rest of it, up to its line feed, is dropped (the rest never
//    becomes a line of its own);
//  - a NUL unit ends the text of its line like a comment;
//  - a key longer than kIniMaxNameLength units drops its line; a section
//    name longer than that drops the header and every key line up to the
//    next header (no name is ever cut, so two long names cannot merge);
//  - lone surrogates are kept and written back unchanged;
//  - a file larger than kIniMaxFileBytes is treated like a failed read: the
//    load succeeds with an empty document.
//
// Format written: the mark FF FE, then per section "[name]", its
// "key=value" lines and one empty line, every line ending in CR LF. Values
// are written as stored, without quotes; comments and spacing are not kept.
//
// Names of sections and keys compare without case everywhere. Lengths are
// counted in UTF-16 code units, as the file holds them.
#ifndef CONFIG_INI_READER_H_
#define CONFIG_INI_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace config {

inline constexpr size_t kIniMaxLineLength = 2047;
inline constexpr size_t kIniMaxNameLength = 127;
inline constexpr size_t kIniMaxValueLength = 2047;
inline constexpr size_t kIniMaxPathLength = 259;
// Descriptions are well under 1 MB; anything this large is not one.
inline constexpr uint64_t kIniMaxFileBytes = 64u * 1024 * 1024;

struct IniEntry {
  std::wstring key;
  std::wstring value;
};

class IniSection {
 public:
  explicit IniSection(std::wstring name) : name_(std::move(name)) {}
  const std::wstring& name() const { return name_; }

 private:
  friend class CIniReader;
  std::wstring name_;
  std::vector<std::unique_ptr<IniEntry>> entries_;
};

class CIniReader {
 public:
  CIniReader();
  ~CIniReader();
  CIniReader(CIniReader&&) noexcept;
  CIniReader& operator=(CIniReader&&) noexcept;
  CIniReader(const CIniReader&) = delete;
  CIniReader& operator=(const CIniReader&) = delete;

  // Clears the document, remembers the path and reads and parses the file.
  // False when the path is empty or longer than kIniMaxPathLength, or the
  // file cannot be opened (shared read, must exist) or is empty; the document
  // is then empty and file_size() 0. True otherwise, also when reading the
  // content fails (the document then stays empty).
  [[nodiscard]] bool LoadFile(const std::wstring& path);

  // Replaces the content by the parse of UTF-16LE bytes; path and file size
  // are left alone. What LoadFile does after its read.
  void Parse(const uint8_t* data, size_t size);
  void Parse(const std::string& bytes) {
    Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  // Writes the document (Serialize) to `path`: sets the file's attributes
  // to normal, creates or truncates it. False for an empty or over-long
  // path, when the file cannot be created, or when writing fails.
  [[nodiscard]] bool SaveFile(const std::wstring& path) const;
  // SaveFile to path(), the file last loaded.
  [[nodiscard]] bool SaveFile() const { return SaveFile(path_); }
  // The bytes a save writes.
  std::string Serialize() const;

  // Frees all sections and entries; path and file size stay.
  void Clear();

  // First section of that name, or null.
  IniSection* FindSection(const std::wstring& name);
  const IniSection* FindSection(const std::wstring& name) const;
  // First entry of the section with that key, or null (also for a null section).
  static IniEntry* FindKey(IniSection* section, const std::wstring& key);
  static const IniEntry* FindKey(const IniSection* section, const std::wstring& key);

  // The stored value; empty when the section or key is missing.
  std::wstring GetValue(const std::wstring& section, const std::wstring& key) const;
  // `default_value` when the value is missing or empty, else ParseIniInt of it.
  int GetIntValue(const std::wstring& section, const std::wstring& key,
                  int default_value) const;
  // GetIntValue(L"Version", key, 0).
  int GetVersionValue(const std::wstring& key) const;

  // Replaces the value of the first matching entry, else appends the entry
  // to the first matching section, else appends a new section holding it.
  // Names are trimmed of spaces (also for the lookup); the value is cut to
  // kIniMaxValueLength units. Returns true; false, changing nothing, when a
  // trimmed name is longer than kIniMaxNameLength or a name or the value
  // holds a line break or NUL (it could not be read back as written).
  bool SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value);

  // Removes the first entry with that key; nothing if none or no section.
  static void RemoveKey(IniSection* section, const std::wstring& key);
  // Removes the entry at that position; nothing if out of range or no section.
  static void RemoveKeyAt(IniSection* section, size_t index);

  size_t GetSectionCount() const { return sections_.size(); }
  // Section at a position in document order, or null when out of range.
  const IniSection* GetSectionAt(size_t index) const;
  // Entries of a section (0 for null).
  static size_t GetKeyCount(const IniSection* section);
  // Entry at a position, or null when out of range or no section.
  static const IniEntry* GetKeyAt(const IniSection* section, size_t index);

  const std::wstring& path() const { return path_; }
  // Byte size of the file at the last load; 0 before any load or after a failed one.
  uint32_t file_size() const { return file_size_; }

 private:
  void HandleLine(std::u16string* line, IniSection** current);

  std::vector<std::unique_ptr<IniSection>> sections_;
  std::wstring path_;
  uint32_t file_size_ = 0;
};

// Decimal integer of a text as the descriptions write them: leading blanks
// and a sign accepted, conversion stops at the first non-digit, text that is
// not a number gives 0; values beyond 32 bits are held at INT_MIN/INT_MAX.
int ParseIniInt(std::wstring_view text);

}  // namespace config

#endif  // CONFIG_INI_READER_H_
