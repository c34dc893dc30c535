/*
 * Implements the in-memory INI document. LoadFile reads the whole file into a byte string, Parse
 * splits the UTF-16LE units into lines, and HandleLine files each line as a new section or as an
 * entry of the section last accepted; that section is carried between calls through the `current`
 * pointer. Queries, SetValue and the removers then work only on the owned section and entry lists,
 * and Serialize with SaveFile writes everything back in one pass. Only LoadFile sets the path and
 * the recorded file size; Parse and Clear replace just the sections.
 */
#include "config/ini_reader.h"

#include <climits>
#include <cstdint>
#include <new>
#include <utility>

#include "base/text.h"
#include "config/utf16.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace config {

namespace {

// A mark in the first unit is skipped whichever order it has; the rest is read little-endian in
// both cases.
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

// Returns the [begin, end) slice without its outer spaces: "  ab " gives "ab", and an all-space
// slice gives an empty string.
std::u16string TrimSpaces16(const std::u16string& text, size_t begin, size_t end) {
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.substr(begin, end - begin);
}

// A carriage return counts as a closer too, so "[a\r]" loses both of its last characters and names
// "a".
bool IsHeaderCloser(char16_t c) { return c == u']' || c == u'\r'; }

// A name or value SetValue could not write so that it reads back the same.
bool HoldsLineBreak(const std::wstring& text) {
  // The explicit length 3 puts the NUL character into the search set, where a plain literal would
  // end before it.
  return text.find_first_of(std::wstring(L"\r\n\0", 3)) != std::wstring::npos;
}

}  // namespace

CIniReader::CIniReader() = default;
CIniReader::~CIniReader() = default;
CIniReader::CIniReader(CIniReader&&) noexcept = default;
CIniReader& CIniReader::operator=(CIniReader&&) noexcept = default;

bool CIniReader::LoadFile(const std::wstring& path) {
  // The document is emptied and the size zeroed first, so every early return leaves an empty
  // document with file_size() 0.
  Clear();
  file_size_ = 0;
  if (path.empty() || Utf16Length(path) > kIniMaxPathLength) {
    path_.clear();
    return false;
  }
  // The path is kept from here on even when the open fails, so a later SaveFile() targets it.
  path_ = path;
  platform::File file;
  if (file.Open(path, platform::kGenericRead, platform::kShareRead,
                platform::kOpenExisting) != platform::kErrorSuccess) {
    return false;
  }
  uint64_t size = 0;
  // A zero-byte file counts as a failed load, which is why file_size_ is still 0 then.
  if (!file.Size(&size) || size == 0) return false;
  // Clamped rather than truncated: a 5 GiB file records UINT32_MAX instead of wrapping to a small
  // number.
  file_size_ = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
  // From here on the load counts as done; a content that cannot be read
  // leaves the document empty and callers fall back to their defaults.
  if (size > kIniMaxFileBytes) return true;
  std::string bytes;
  // A size under the limit can still fail to allocate; catching bad_alloc keeps the load reported
  // as done with an empty document.
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return true;
  }
  size_t filled = 0;
  // Read may return fewer bytes than asked for, so it is repeated until the buffer is full.
  while (filled < bytes.size()) {
    size_t done = 0;
    if (file.Read(&bytes[filled], bytes.size() - filled, &done) != platform::kErrorSuccess) {
      return true;
    }
    if (done == 0) break;  // the file shrank since its size was read
    filled += done;
  }
  // Drops the unfilled tail left when the file shrank, so Parse sees only bytes actually read.
  bytes.resize(filled);
  Parse(bytes);
  return true;
}

void CIniReader::Parse(const uint8_t* data, size_t size) {
  Clear();
  const size_t count = size / 2;  // an odd trailing byte is ignored
  auto unit_at = [data](size_t index) {
    // Low byte first: the bytes 41 00 give u'A'.
    return static_cast<char16_t>(data[2 * index] | (data[2 * index + 1] << 8));
  };
  size_t at = 0;
  // Only a mark in the very first unit is dropped; a later one stays in the text.
  if (count > 0 && (unit_at(0) == kByteOrderMark || unit_at(0) == kSwappedByteOrderMark)) at = 1;

  IniSection* current = nullptr;
  std::u16string line;
  // Reserved once so that building lines up to the limit does not reallocate.
  line.reserve(kIniMaxLineLength);
  // Each outer pass builds one line and leaves `at` just past its line feed; a last line without a
  // line feed is still handled when the units run out.
  while (at < count) {
    line.clear();
    for (; at < count; ++at) {
      char16_t c = unit_at(at);
      if (c == u'\n') {
        ++at;
        break;
      }
      // Past the limit the rest of the line is read over and dropped.
      if (line.size() < kIniMaxLineLength) line.push_back(c == u'\t' ? u' ' : c);
    }
    // `current` is shared across lines, so key lines attach to the last accepted header.
    HandleLine(&line, &current);
  }
}

void CIniReader::HandleLine(std::u16string* line, IniSection** current) {
  // The explicit length 2 puts NUL into the set: "a=b;c" becomes "a=b", and "x=1" followed by NUL
  // and more text becomes "x=1".
  size_t comment = line->find_first_of(std::u16string(u";\0", 2));
  if (comment != std::u16string::npos) line->resize(comment);
  size_t end = line->size();
  while (end > 0 && ((*line)[end - 1] == u'\n' || (*line)[end - 1] == u'\r' ||
                     (*line)[end - 1] == u' ')) {
    --end;
  }
  line->resize(end);
  // Blank and comment-only lines add nothing.
  if (line->empty()) return;

  if ((*line)[0] == u'[') {
    std::u16string name = line->substr(1);
    // The closing bracket may be the last or the second-last character; the
    // second-last test is made on the original length, so "[a]x" names "a".
    const size_t length = name.size();
    // "[ab]" gives "ab]", whose second-last character is 'b', so only the last is cut, giving
    // "ab"; "[ab" has no closer and stays "ab".
    if (length >= 2 && IsHeaderCloser(name[length - 2])) {
      name.resize(length - 2);
    } else if (length >= 1 && IsHeaderCloser(name[length - 1])) {
      name.resize(length - 1);
    }
    name = TrimSpaces16(name, 0, name.size());
    // Checked after trimming, so spaces around a name do not count toward the limit.
    if (name.size() > kIniMaxNameLength) {
      *current = nullptr;  // the whole section is dropped
      return;
    }
    sections_.push_back(std::make_unique<IniSection>(Utf16ToWide(name)));
    *current = sections_.back().get();
    return;
  }

  // Key lines before the first header, or after an over-long one, are dropped here.
  if (*current == nullptr) return;
  // Created before the '=' test, so a line without '=' still adds an entry with empty key and
  // value.
  auto entry = std::make_unique<IniEntry>();
  size_t equals = line->find(u'=');
  if (equals != std::u16string::npos) {
    // Key and value are cut out of the line as ranges, converted once.
    size_t key_begin = 0;
    size_t key_end = equals;
    while (key_begin < key_end && (*line)[key_begin] == u' ') ++key_begin;
    while (key_end > key_begin && (*line)[key_end - 1] == u' ') --key_end;
    // Returning frees the unused entry, so the line leaves no trace.
    if (key_end - key_begin > kIniMaxNameLength) return;
    size_t value_begin = equals + 1;
    size_t value_end = line->size();
    const size_t length = value_end - value_begin;
    if (length >= 1 && (*line)[value_end - 1] == u'\r') {
      value_end -= 1;
    } else if (length >= 1 && (*line)[value_end - 1] == u'"') {
      value_end -= (length >= 2 && (*line)[value_end - 2] == u'"') ? 2 : 1;
    }
    // A lone `"` is already emptied by the trailing cut, so this test then finds nothing left to
    // strip.
    if (value_begin < value_end && (*line)[value_begin] == u'"') ++value_begin;
    entry->key = Utf16ToWide(line->data() + key_begin, key_end - key_begin);
    entry->value = Utf16ToWide(line->data() + value_begin, value_end - value_begin);
  }
  (*current)->entries_.push_back(std::move(entry));
}

// Sections and entries are written in document order with duplicates kept; the FF FE pair comes
// first, so Parse drops it again on reload.
std::string CIniReader::Serialize() const {
  std::string bytes = "\xFF\xFE";
  for (const auto& section : sections_) {
    AppendUtf16Le(L"[" + section->name_ + L"]\r\n", &bytes);
    for (const auto& entry : section->entries_) {
      AppendUtf16Le(entry->key + L"=" + entry->value + L"\r\n", &bytes);
    }
    AppendUtf16Le(L"\r\n", &bytes);
  }
  return bytes;
}

bool CIniReader::SaveFile(const std::wstring& path) const {
  // Same path limit as LoadFile.
  if (path.empty() || Utf16Length(path) > kIniMaxPathLength) return false;
  // A read-only copy left by an earlier run must not block the save.
  (void)platform::SetAttributes(path, platform::kAttrNormal);
  platform::File file;
  // kOpenAlways creates a missing file and leaves an existing one's content in place, which the
  // in-place steps below rely on.
  if (file.Open(path, platform::kGenericRead | platform::kGenericWrite,
                platform::kShareRead | platform::kShareWrite,
                platform::kOpenAlways) != platform::kErrorSuccess) {
    return false;
  }
  uint64_t old_size = 0;
  if (!file.Size(&old_size)) return false;
  const std::string bytes = Serialize();
  // The file grows first, by the part past its old end: on a full disk that
  // fails while the old content is still whole (the installed state must
  // not be lost to a save that cannot finish). Then the old part is
  // overwritten in place and the file cut to its new length.
  const size_t kept = old_size < bytes.size() ? static_cast<size_t>(old_size) : bytes.size();
  if (bytes.size() > kept) {
    if (file.SeekTo(kept) != platform::kErrorSuccess) return false;
    if (file.Write(bytes.data() + kept, bytes.size() - kept) != platform::kErrorSuccess) {
      // The partly written tail is cut back to the old length; this result is ignored because
      // false is returned anyway.
      if (file.SeekTo(old_size) == platform::kErrorSuccess) (void)file.EndHere();  // back to the old length; already failing
      return false;
    }
  }
  // The steps run in order and the first one that fails ends the chain with false.
  return file.SeekTo(0) == platform::kErrorSuccess &&
         file.Write(bytes.data(), kept) == platform::kErrorSuccess &&
         file.SeekTo(bytes.size()) == platform::kErrorSuccess &&
         file.EndHere() == platform::kErrorSuccess;
}

void CIniReader::Clear() { sections_.clear(); }

IniSection* CIniReader::FindSection(const std::wstring& name) {
  for (auto& section : sections_) {
    // Linear search; the first match wins, so a later duplicate section is never found.
    if (base::EqualsNoCase(section->name_, name)) return section.get();
  }
  return nullptr;
}

const IniSection* CIniReader::FindSection(const std::wstring& name) const {
  // Delegates to the non-const overload, which only reads, so nothing of the const document is
  // changed.
  return const_cast<CIniReader*>(this)->FindSection(name);
}

IniEntry* CIniReader::FindKey(IniSection* section, const std::wstring& key) {
  if (section == nullptr) return nullptr;
  for (auto& entry : section->entries_) {
    if (base::EqualsNoCase(entry->key, key)) return entry.get();
  }
  return nullptr;
}

const IniEntry* CIniReader::FindKey(const IniSection* section, const std::wstring& key) {
  // Same delegation as the const FindSection; the non-const version does not modify the section.
  return FindKey(const_cast<IniSection*>(section), key);
}

std::wstring CIniReader::GetValue(const std::wstring& section, const std::wstring& key) const {
  // A missing section passes null to FindKey, which returns null, so both misses give an empty
  // value.
  const IniEntry* entry = FindKey(FindSection(section), key);
  return entry != nullptr ? entry->value : std::wstring();
}

int CIniReader::GetIntValue(const std::wstring& section, const std::wstring& key,
                            int default_value) const {
  const IniEntry* entry = FindKey(FindSection(section), key);
  // Only a missing or empty value gives the default; a text such as "abc" gives 0 from
  // ParseIniInt.
  if (entry == nullptr || entry->value.empty()) return default_value;
  return ParseIniInt(entry->value);
}

int CIniReader::GetVersionValue(const std::wstring& key) const {
  return GetIntValue(L"Version", key, 0);
}

bool CIniReader::SetValue(const std::wstring& section, const std::wstring& key,
                          const std::wstring& value) {
  std::wstring section_name = base::Trim(section, L" ");
  std::wstring key_name = base::Trim(key, L" ");
  // Every check runs before any change, so false leaves the document as it was; lengths are taken
  // after trimming, so "  Name  " counts 4 units.
  if (Utf16Length(section_name) > kIniMaxNameLength ||
      Utf16Length(key_name) > kIniMaxNameLength || HoldsLineBreak(section_name) ||
      HoldsLineBreak(key_name) || HoldsLineBreak(value)) {
    return false;
  }
  // An over-long value is cut to the limit, not rejected.
  std::wstring stored = CutToUtf16Units(value, kIniMaxValueLength);
  IniSection* target = FindSection(section_name);
  // With no such section, target is null, FindKey returns null, and control falls through to
  // creating the section.
  if (IniEntry* entry = FindKey(target, key_name)) {
    entry->value = std::move(stored);
    return true;
  }
  // A section is created only when no section of that name exists; it is stored under the trimmed
  // name.
  if (target == nullptr) {
    sections_.push_back(std::make_unique<IniSection>(section_name));
    target = sections_.back().get();
  }
  auto entry = std::make_unique<IniEntry>();
  entry->key = std::move(key_name);
  entry->value = std::move(stored);
  target->entries_.push_back(std::move(entry));
  return true;
}

void CIniReader::RemoveKey(IniSection* section, const std::wstring& key) {
  if (section == nullptr) return;
  auto& entries = section->entries_;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (base::EqualsNoCase((*it)->key, key)) {
      // Returning at once removes only the first match and avoids using the iterator that erase
      // has invalidated.
      entries.erase(it);
      return;
    }
  }
}

void CIniReader::RemoveKeyAt(IniSection* section, size_t index) {
  // An index past the end is ignored.
  if (section == nullptr || index >= section->entries_.size()) return;
  section->entries_.erase(section->entries_.begin() + static_cast<ptrdiff_t>(index));
}

const IniSection* CIniReader::GetSectionAt(size_t index) const {
  return index < sections_.size() ? sections_[index].get() : nullptr;
}

size_t CIniReader::GetKeyCount(const IniSection* section) {
  return section != nullptr ? section->entries_.size() : 0;
}

const IniEntry* CIniReader::GetKeyAt(const IniSection* section, size_t index) {
  if (section == nullptr || index >= section->entries_.size()) return nullptr;
  return section->entries_[index].get();
}

int ParseIniInt(std::wstring_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
    negative = text[at] == L'-';
    ++at;
  }
  int64_t magnitude = 0;
  // For negatives the limit is 2147483648, so "-2147483648" gives INT_MIN exactly; otherwise it is
  // 2147483647.
  const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    magnitude = magnitude * 10 + (text[at] - L'0');
    // Clamping at each step keeps the magnitude at most limit * 10 + 9, well inside int64:
    // "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
    if (magnitude > limit) magnitude = limit;
  }
  // " -12ab" gives -12; "abc" has no digits and gives 0.
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace config
