// Prefset.dll: the product's option host. It keeps the option pages that the
// product's libraries register under their parent pages; the setup adds and
// removes pages, asks it to save its page tree, and passes the user level.
// This stand-in notes every call in the stand-ins' journal:
//   Prefset.dll InsertModule <parent> <page> <file> <compose>
//   Prefset.dll RemoveModule <page> <flag>
//   Prefset.dll SaveToXML
//   Prefset.dll SetUserLevel <level>
//   Prefset.dll ExportConsumerSetting <buffer size>
// and keeps its pages, one "<parent> <page> <file> <compose>" line each, in
// Prefset.pages beside itself; SaveToXML writes them to Prefset.xml.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "common/journal.h"

namespace {

HMODULE g_module = nullptr;

std::wstring GuidText(const GUID& guid) {
  wchar_t text[64] = {};
  StringFromGUID2(guid, text, 64);
  return text;
}

// A file beside the library.
std::wstring Beside(const wchar_t* name) {
  std::wstring path = standin::ModulePath(g_module);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string text;
  char buffer[4096];
  DWORD done = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &done, nullptr) && done > 0) {
    text.append(buffer, done);
  }
  CloseHandle(file);
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void WriteText(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string Narrow(const std::wstring& text) {
  char bytes[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof(bytes), nullptr, nullptr);
  return bytes;
}

// Rewrites the page list without the lines naming `page`, then adds `line`.
void UpdatePages(const std::string& page, const std::string& line) {
  std::string text;
  for (const std::string& old : ReadLines(Beside(L"Prefset.pages"))) {
    if (old.find(" " + page + " ") == std::string::npos) text += old + "\n";
  }
  if (!line.empty()) text += line + "\n";
  WriteText(Beside(L"Prefset.pages"), text);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL __stdcall InsertModule(GUID parent, GUID page,
                                                             const wchar_t* file,
                                                             const wchar_t* compose) {
  std::wstring line = GuidText(parent) + L" " + GuidText(page) + L" " + (file ? file : L"") +
                      L" " + (compose ? compose : L"");
  standin::Journal(L"Prefset.dll", (L"InsertModule " + line).c_str());
  UpdatePages(Narrow(GuidText(page)), Narrow(line));
  return TRUE;
}

extern "C" __declspec(dllexport) void __stdcall RemoveModule(GUID page, int flag) {
  standin::Journal(L"Prefset.dll",
                   (L"RemoveModule " + GuidText(page) + L" " + std::to_wstring(flag)).c_str());
  UpdatePages(Narrow(GuidText(page)), std::string());
}

extern "C" __declspec(dllexport) BOOL __stdcall SaveToXML() {
  standin::Journal(L"Prefset.dll", L"SaveToXML");
  std::string xml = "<?xml version=\"1.0\"?>\r\n<Options>\r\n";
  for (const std::string& line : ReadLines(Beside(L"Prefset.pages"))) {
    xml += "  <Page>" + line + "</Page>\r\n";
  }
  WriteText(Beside(L"Prefset.xml"), xml + "</Options>\r\n");
  return TRUE;
}

extern "C" __declspec(dllexport) void __stdcall SetUserLevel(int level) {
  standin::Journal(L"Prefset.dll", (L"SetUserLevel " + std::to_wstring(level)).c_str());
}

// The consumer settings as bytes: with a null buffer, or one smaller than the
// settings, only their size is returned; otherwise they are copied in.
extern "C" __declspec(dllexport) DWORD __stdcall ExportConsumerSetting(BYTE* buffer, DWORD size) {
  static const char kSettings[] = "MorvantaConsumerSettings=1\r\n";
  const DWORD needed = sizeof(kSettings) - 1;
  standin::Journal(L"Prefset.dll", (L"ExportConsumerSetting " + std::to_wstring(size)).c_str());
  if (buffer != nullptr && size >= needed) CopyMemory(buffer, kSettings, needed);
  return needed;
}
