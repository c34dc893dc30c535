/*
 * Turns the comma-separated value of one file line into a FileEntry, and compares two entries.
 * ParseFileLine splits the value into views without copying and checks the comma count. It then
 * converts each field by trimming, by ParseDecimalTruncated, by ParseIniInt or by HexToInt.
 * ParseDecimalTruncated copies only the sign, digits, fraction and exponent into a narrow string,
 * passes that to strtod, and clamps the result to int.
 */
#include "config/file_entry.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/text.h"
#include "config/os_mask.h"
#include "config/utf16.h"
#include "config/ini_reader.h"

namespace config {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Decides on length alone where it can. More than 255 wide characters is always too long. At 127
// or fewer the field fits, since each character takes at most two UTF-16 units. Only lengths in
// between are counted in units.
bool FieldTooLong(std::wstring_view field) {
  if (field.size() > kMaxFieldLength) return true;
  if (field.size() * 2 <= kMaxFieldLength) return false;
  return Utf16Length(std::wstring(field)) > kMaxFieldLength;
}

// Trims only the space character, not tabs. Text made entirely of spaces gives an empty string.
std::wstring TrimSpaces(std::wstring_view text) {
  size_t begin = text.find_first_not_of(L' ');
  if (begin == std::wstring_view::npos) return std::wstring();
  size_t end = text.find_last_not_of(L' ');
  return std::wstring(text.substr(begin, end - begin + 1));
}

}  // namespace

int ParseDecimalTruncated(std::wstring_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r'))) ++at;
  // Only the plain decimal form is handed to strtod, so no hexadecimal,
  // infinity or NaN spelling can get through.
  std::string number;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
    number.push_back(static_cast<char>(text[at++]));
  }
  size_t digits = 0;
  // The 400-character cap bounds the string passed to strtod; digits past it are not read.
  for (; at < text.size() && IsDigit(text[at]) && number.size() < 400; ++at, ++digits) {
    number.push_back(static_cast<char>(text[at]));
  }
  if (at < text.size() && text[at] == L'.') {
    number.push_back('.');
    for (++at; at < text.size() && IsDigit(text[at]) && number.size() < 400; ++at, ++digits) {
      number.push_back(static_cast<char>(text[at]));
    }
  }
  // Text with no digit, such as "abc", "." or "-", gives 0.
  if (digits == 0) return 0;
  // An 'e' is taken only when a character follows it, and only when at least one exponent digit
  // appears. "5e" and "5ex" both give 5, while "1.5e2" gives 150.
  if (at + 1 < text.size() && (text[at] == L'e' || text[at] == L'E')) {
    size_t exponent_at = at + 1;
    std::string exponent = "e";
    if (text[exponent_at] == L'+' || text[exponent_at] == L'-') {
      exponent.push_back(static_cast<char>(text[exponent_at++]));
    }
    size_t exponent_digits = 0;
    // At most six exponent digits are read. A huge exponent then gives infinity or zero from
    // strtod, which the clamps below handle.
    for (; exponent_at < text.size() && IsDigit(text[exponent_at]) && exponent_digits < 6;
         ++exponent_at, ++exponent_digits) {
      exponent.push_back(static_cast<char>(text[exponent_at]));
    }
    if (exponent_digits > 0) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  // Written as negated comparisons, so values at or beyond either end become INT_MAX or INT_MIN.
  // Example: "-3.7" gives -3 by truncation toward zero.
  if (!(value < 2147483648.0)) return INT_MAX;
  if (!(value > -2147483649.0)) return INT_MIN;
  return static_cast<int>(value);
}

bool ParseFileLine(const std::wstring& key, const std::wstring& value, FileEntry* entry,
                   std::wstring* item_count_error) {
  // Views into `value`: only the text fields kept are copied.
  std::wstring_view fields[kFileLineMaxFields];
  size_t field_count = 0;
  int commas = 0;
  size_t start = 0;
  const std::wstring_view line(value);
  // On each pass `field_count` equals `commas`. A too-long field stops the split before it is
  // stored, so the comma count then reflects only the fields kept.
  while (field_count < kFileLineMaxFields) {
    size_t comma = line.find(L',', start);
    size_t end = comma == std::wstring_view::npos ? line.size() : comma;
    std::wstring_view field = line.substr(start, end - start);
    if (FieldTooLong(field)) break;
    fields[field_count++] = field;
    if (comma == std::wstring_view::npos) break;
    ++commas;
    start = comma + 1;
  }
  // Fifteen commas mean sixteen fields. A line with fewer commas fails before `entry` is touched.
  if (commas < static_cast<int>(kFileLineFields) - 1) {
    std::wstring text = base::FormatW(
        L"   error ! Item Count error,current count is %d ,request %d.\n       %ls=%ls \n "
        L"build tools exit!\n",
        commas, static_cast<int>(kFileLineFields), key.c_str(), value.c_str());
    if (item_count_error != nullptr) {
      *item_count_error = text;
    } else {
      std::fputs(base::WideToUtf8(text).c_str(), stdout);
      std::fflush(stdout);
    }
    return false;
  }
  // The key, not a field, supplies the name; it is trimmed and then cut to kMaxFileNameLength.
  entry->name = CutToUtf16Units(TrimSpaces(key), kMaxFileNameLength);
  entry->sub_dir = TrimSpaces(fields[0]);
  entry->dest = TrimSpaces(fields[1]);
  entry->packed = ParseDecimalTruncated(fields[2]);
  entry->register_kind = ParseDecimalTruncated(fields[3]);
  entry->file_flags = ParseDecimalTruncated(fields[4]);
  entry->order_id = ParseDecimalTruncated(fields[5]);
  // Fields 6 to 9 go through ParseIniInt, while the other numeric fields use the truncating
  // decimal parser.
  entry->option6 = ParseIniInt(fields[6]);
  entry->rename_allowed = ParseIniInt(fields[7]);
  entry->restart_property = ParseIniInt(fields[8]);
  entry->option9 = ParseIniInt(fields[9]);
  entry->register_with = TrimSpaces(fields[10]);
  entry->used_by = TrimSpaces(fields[11]);
  entry->crc = HexToInt(fields[12]);
  entry->build = TrimSpaces(fields[13]);
  entry->size = ParseDecimalTruncated(fields[14]);
  entry->os_mask = HexToInt(fields[15]);
  return true;
}

// Option9, RestartProperty, OrderID, FileFlags, RegisterWith, UsedBy, Build and Section are not
// compared, so a change in only those fields counts as no change.
bool FileEntryChanged(const FileEntry& a, const FileEntry& b) {
  return a.crc != b.crc || a.size != b.size || a.packed != b.packed ||
         a.rename_allowed != b.rename_allowed || a.option6 != b.option6 ||
         a.register_kind != b.register_kind || a.os_mask != b.os_mask ||
         !base::EqualsNoCase(a.sub_dir, b.sub_dir) || !base::EqualsNoCase(a.dest, b.dest) ||
         !base::EqualsNoCase(a.compose, b.compose) ||
         !base::EqualsNoCase(a.compose_path, b.compose_path);
}

}  // namespace config
