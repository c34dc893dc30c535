// Drives the setup's windows from another process of the same Wine prefix,
// so that no test waits for a person.
//
//   uidriver answer-box TIMEOUT_MS BUTTON_ID
//       waits for a message box or dialog (class #32770), prints its title
//       and text, and presses the button with the given id (1 = OK).
//   uidriver wait-gone TITLE TIMEOUT_MS
//       waits until no top-level window has the given title.
//   uidriver run PROGRAM [ARGUMENTS]
//       runs the program, waits for it and prints "exit N" with its whole
//       exit code (the host shell only sees the low eight bits).
//
// Exits 0 on success, 1 on a time-out, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Found {
  HWND window = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  if (wcscmp(class_name, L"#32770") == 0 && IsWindowVisible(window)) {
    reinterpret_cast<Found*>(param)->window = window;
    return FALSE;
  }
  return TRUE;
}

std::string ToUtf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(strlen(out.c_str()));
  return out;
}

std::wstring WindowText(HWND window) {
  wchar_t buffer[2048] = {};
  GetWindowTextW(window, buffer, 2048);
  return buffer;
}

// A message box keeps its text in the static control 0xFFFF.
std::wstring DialogText(HWND dialog) {
  HWND text = GetDlgItem(dialog, 0xFFFF);
  return text != nullptr ? WindowText(text) : std::wstring();
}

int AnswerBox(DWORD timeout_ms, int button_id) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < timeout_ms) {
    Found found;
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&found));
    if (found.window != nullptr) {
      Sleep(200);  // let the box finish drawing before it is read
      std::printf("title: %s\ntext: %s\n", ToUtf8(WindowText(found.window)).c_str(),
                  ToUtf8(DialogText(found.window)).c_str());
      std::fflush(stdout);
      HWND button = GetDlgItem(found.window, button_id);
      if (button != nullptr) {
        SendMessageW(button, BM_CLICK, 0, 0);
      } else {
        PostMessageW(found.window, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED), 0);
      }
      return 0;
    }
    Sleep(100);
  }
  std::printf("timeout: no dialog\n");
  return 1;
}

int WaitGone(const wchar_t* title, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < timeout_ms) {
    if (FindWindowW(nullptr, title) == nullptr) return 0;
    Sleep(100);
  }
  return 1;
}

int Run(const wchar_t* program, const wchar_t* arguments) {
  std::wstring command = L"\"" + std::wstring(program) + L"\"";
  if (arguments != nullptr) command += L" " + std::wstring(arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("cannot start, error %lu\n", GetLastError());
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("exit %lu\n", code);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && wcscmp(argv[1], L"answer-box") == 0) {
    return AnswerBox(wcstoul(argv[2], nullptr, 10), _wtoi(argv[3]));
  }
  if (argc == 4 && wcscmp(argv[1], L"wait-gone") == 0) {
    return WaitGone(argv[2], wcstoul(argv[3], nullptr, 10));
  }
  if ((argc == 3 || argc == 4) && wcscmp(argv[1], L"run") == 0) {
    return Run(argv[2], argc == 4 ? argv[3] : nullptr);
  }
  std::fprintf(stderr,
               "usage: uidriver answer-box TIMEOUT_MS BUTTON_ID | wait-gone TITLE TIMEOUT_MS | "
               "run PROGRAM [ARGUMENTS]\n");
  return 2;
}
