/*
 * printf-style formatting into std::wstring and std::string. Each V function formats through a
 * va_copy of its list, so the caller's list stays usable. Each variadic wrapper only starts the
 * list, forwards it to its V twin and ends it. The wide path grows a buffer and retries; the
 * narrow path measures first and formats once.
 */
#include "base/format.h"

#include <cstdio>
#include <cwchar>
#include <vector>

namespace base {
namespace {

// Longest text one call produces; a format that never fits is cut here.
constexpr size_t kMaxFormatted = 1 << 20;

}  // namespace

std::wstring FormatWV(const wchar_t* format, va_list args) {
  if (format == nullptr) return std::wstring();
  std::vector<wchar_t> buffer(512);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    int written = std::vswprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
      return std::wstring(buffer.data(), static_cast<size_t>(written));
    }
    // vswprintf reports only failure, not the length it needs: grow and retry.
    if (buffer.size() >= kMaxFormatted) {
      // Forces a zero into the last slot, so the returned text ends inside the buffer.
      buffer.back() = L'\0';
      return std::wstring(buffer.data());
    }
    // Sizes run 512, 2048, 8192 and so on up to 524288, then 2097152; after a failure at 2097152
    // the cut text is returned.
    buffer.resize(buffer.size() * 4);
  }
}

std::wstring FormatW(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatWV(format, args);
  va_end(args);
  return text;
}

std::string FormatAV(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  va_list copy;
  va_copy(copy, args);
  // A null buffer of size 0 only measures; needed does not count the terminator.
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return std::string();
  // The extra char holds the zero that vsnprintf writes; the resize below drops it.
  std::string text(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(needed));
  return text;
}

std::string FormatA(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatAV(format, args);
  va_end(args);
  return text;
}

}  // namespace base
