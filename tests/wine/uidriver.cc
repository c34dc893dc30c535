// Drives the setup's windows from another process of the same Wine prefix,
// so that no test waits for a person.
//
//   uidriver answer-box TIMEOUT_MS BUTTON_ID
//       waits for a message box or dialog (class #32770, not the wizard
//       frame), prints its title, text and place on the screen ("rect: X Y
//       WIDTH HEIGHT"), and presses the button with the given id (1 = OK).
//   uidriver wait-box TIMEOUT_MS
//       the same without pressing anything.
//   uidriver wait-gone TITLE TIMEOUT_MS
//       waits until no top-level window has the given title.
//   uidriver run PROGRAM [ARGUMENTS]
//       runs the program, waits for it and prints "exit N" with its whole
//       exit code (the host shell only sees the low eight bits).
//
// The wizard: a top-level dialog whose pages are child dialogs, one visible.
// These commands print one record a line, fields separated by tabs (texts
// UTF-8, a line break shown as "\n", a tab as "\t").
//   uidriver frame TIMEOUT_MS
//       waits for the frame: "frame HWND TITLE".
//   uidriver wait-page CONTROL_ID[,CONTROL_ID...] TIMEOUT_MS
//       waits until the visible page holds one of the controls:
//       "page CONTROL_ID" with the one it holds.
//   uidriver page
//       the visible page: "frame HWND TITLE", "pages N" (how many are
//       visible), "page HWND TITLE", then for every control
//       "control ID CLASS ENABLED VISIBLE CHECKED TEXT".
//   uidriver tree
//       the items of the page's tree view, depth first:
//       "item DEPTH STATE_IMAGE TEXT".
//   uidriver tree-click TEXT
//       clicks the check box (state image) of the item with that label with
//       the real mouse: "tree-click TEXT OLD_STATE NEW_STATE".
//   uidriver click CONTROL_ID
//       clicks a visible, enabled control of the page (given 2 s to become
//       so) without waiting for what the click starts: "clicked ID", or
//       "refused ID WHY" (exit 3).
//   uidriver type CONTROL_ID TEXT
//       sets the text of an edit of the page that a person could type into:
//       "typed ID", or "refused ID WHY" (exit 3).
//   uidriver browse PATH [BUTTON_ID]
//       in the open folder browser selects PATH, prints "selected NAME" (the
//       tree's selected folder), "ok ENABLED", "status TEXT" (control 14146)
//       and "edit TEXT" (control 14148), then presses the button when it is
//       enabled (else "refused" and Cancel).
//   uidriver watch TIMEOUT_MS STOP_CONTROL_ID
//       until the frame is gone or a page shows the control, asks the frame
//       every 50 ms with WM_NULL and measures the answer: "ended HOW",
//       "samples N", "longest_ms N", "average_ms N".
//   uidriver windows
//       the visible top-level windows, "window HWND CLASS TITLE", each with
//       its controls: "child ID CLASS ENABLED VISIBLE TEXT".
//
// Exits 0 on success, 1 on a time-out, 2 on bad arguments, 3 when the window
// or control is missing or not usable.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// No answer within this time counts as a hung window.
constexpr UINT kSendTimeoutMs = 10000;
constexpr int kStatusId = 14146;
constexpr int kBrowseEditId = 14148;

std::string ToUtf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(strlen(out.c_str()));
  return out;
}

// One line per record: line breaks and tabs are written as escapes.
std::string Field(const std::wstring& text) {
  std::string out;
  for (char c : ToUtf8(text)) {
    if (c == '\r') continue;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

void Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Read across processes without ever blocking on a hung window.
std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length)) {
    return L"";
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]),
                      SMTO_NORMAL, kSendTimeoutMs, &copied);
  text.resize(copied);
  return text;
}

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, kSendTimeoutMs, &result);
  return static_cast<LRESULT>(result);
}

bool IsDialog(HWND window) { return ClassOf(window) == L"#32770"; }

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::vector<HWND> VisiblePages(HWND frame) {
  std::vector<HWND> pages;
  for (HWND child : Children(frame)) {
    if (IsDialog(child) && IsWindowVisible(child)) pages.push_back(child);
  }
  return pages;
}

BOOL CALLBACK AddWindow(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopWindows() {
  std::vector<HWND> windows;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The wizard frame: a visible top-level dialog with a visible page in it.
HWND FindFrame() {
  for (HWND window : TopWindows()) {
    if (IsDialog(window) && IsWindowVisible(window) && !VisiblePages(window).empty()) {
      return window;
    }
  }
  return nullptr;
}

// The dialog of a box or of the folder browser: a visible top-level dialog
// that is not the frame.
HWND FindOtherDialog(bool folder_browser) {
  for (HWND window : TopWindows()) {
    if (!IsDialog(window) || !IsWindowVisible(window) || !VisiblePages(window).empty()) continue;
    bool has_tree = FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr) != nullptr;
    if (has_tree == folder_browser) return window;
  }
  return nullptr;
}

HWND VisiblePage(HWND* frame_out = nullptr) {
  HWND frame = FindFrame();
  if (frame_out != nullptr) *frame_out = frame;
  if (frame == nullptr) return nullptr;
  std::vector<HWND> pages = VisiblePages(frame);
  return pages.empty() ? nullptr : pages.front();
}

// A page changes by hiding one child and showing the next; between the two
// no page is visible, so a reader retries briefly.
HWND WaitVisiblePage(HWND* frame_out = nullptr, DWORD timeout_ms = 3000) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND page = VisiblePage(frame_out);
    if (page != nullptr || GetTickCount() - start >= timeout_ms) return page;
    Sleep(50);
  }
}

HWND PageControl(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  return control != nullptr && IsWindowVisible(control) ? control : nullptr;
}

int CheckState(HWND control) {
  std::wstring name = ClassOf(control);
  if (_wcsicmp(name.c_str(), L"Button") != 0) return -1;
  LONG style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  if (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON || style == BS_GROUPBOX) return -1;
  return static_cast<int>(Send(control, BM_GETCHECK, 0, 0));
}

// Memory in another process, for the messages whose data must live there.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, SIZE_T size) : size_(size) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                               PROCESS_QUERY_INFORMATION,
                           FALSE, process_id);
    if (process_ != nullptr) {
      address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~RemoteMemory() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool ok() const { return address_ != nullptr; }
  char* at(SIZE_T offset) const { return static_cast<char*>(address_) + offset; }
  LPARAM param(SIZE_T offset = 0) const { return reinterpret_cast<LPARAM>(at(offset)); }
  bool Write(SIZE_T offset, const void* data, SIZE_T size) const {
    return offset + size <= size_ && WriteProcessMemory(process_, at(offset), data, size, nullptr);
  }
  bool Read(SIZE_T offset, void* data, SIZE_T size) const {
    return offset + size <= size_ && ReadProcessMemory(process_, at(offset), data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  SIZE_T size_;
};

// --- the tree view ---

struct TreeItem {
  HTREEITEM handle;
  int depth;
  int state;
  std::wstring text;
};

constexpr int kTextChars = 512;

bool ReadTreeItem(HWND tree, const RemoteMemory& memory, HTREEITEM handle, TreeItem* item) {
  TVITEMW query = {};
  query.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
  query.hItem = handle;
  query.stateMask = TVIS_STATEIMAGEMASK;
  query.pszText = reinterpret_cast<wchar_t*>(memory.at(sizeof(TVITEMW)));
  query.cchTextMax = kTextChars;
  wchar_t text[kTextChars] = {};
  if (!memory.Write(0, &query, sizeof(query)) || !memory.Write(sizeof(TVITEMW), text, sizeof(text)) ||
      !Send(tree, TVM_GETITEMW, 0, memory.param()) || !memory.Read(0, &query, sizeof(query)) ||
      !memory.Read(sizeof(TVITEMW), text, sizeof(text))) {
    return false;
  }
  text[kTextChars - 1] = L'\0';
  item->handle = handle;
  item->state = static_cast<int>((query.state & TVIS_STATEIMAGEMASK) >> 12);
  item->text = text;
  return true;
}

void CollectTree(HWND tree, const RemoteMemory& memory, HTREEITEM first, int depth,
                 std::vector<TreeItem>* items) {
  for (HTREEITEM handle = first; handle != nullptr;
       handle = reinterpret_cast<HTREEITEM>(
           Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(handle)))) {
    TreeItem item = {};
    if (!ReadTreeItem(tree, memory, handle, &item)) continue;
    item.depth = depth;
    items->push_back(item);
    auto child = reinterpret_cast<HTREEITEM>(
        Send(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(handle)));
    CollectTree(tree, memory, child, depth + 1, items);
  }
}

HWND PageTree(HWND page) {
  for (HWND child : Children(page)) {
    if (_wcsicmp(ClassOf(child).c_str(), WC_TREEVIEWW) == 0 && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

std::vector<TreeItem> ReadTree(HWND tree) {
  std::vector<TreeItem> items;
  RemoteMemory memory(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  if (!memory.ok()) return items;
  auto root = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  CollectTree(tree, memory, root, 0, &items);
  return items;
}

int Tree() {
  HWND page = WaitVisiblePage();
  HWND tree = page != nullptr ? PageTree(page) : nullptr;
  if (tree == nullptr) {
    Line("missing\ttree");
    return 3;
  }
  for (const TreeItem& item : ReadTree(tree)) {
    Line("item\t%d\t%d\t%s", item.depth, item.state, Field(item.text).c_str());
  }
  return 0;
}

// Where the item's state image is, in the tree's client coordinates: the
// tree's own hit test, walked leftwards from the label.
bool StateImagePoint(HWND tree, HTREEITEM item, POINT* point) {
  RemoteMemory memory(tree, sizeof(RECT) + sizeof(TVHITTESTINFO));
  if (!memory.ok()) return false;
  Send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  // The message takes the item in the rectangle's first bytes.
  RECT label = {};
  std::memcpy(&label, &item, sizeof(item));
  if (!memory.Write(0, &label, sizeof(label)) || !Send(tree, TVM_GETITEMRECT, TRUE, memory.param()) ||
      !memory.Read(0, &label, sizeof(label))) {
    return false;
  }
  const int y = (label.top + label.bottom) / 2;
  int right = -1, left = -1;
  for (int x = label.left - 1; x >= 0; --x) {
    TVHITTESTINFO hit = {};
    hit.pt = {x, y};
    if (!memory.Write(sizeof(RECT), &hit, sizeof(hit))) return false;
    Send(tree, TVM_HITTEST, 0, memory.param(sizeof(RECT)));
    memory.Read(sizeof(RECT), &hit, sizeof(hit));
    bool on_box = (hit.flags & TVHT_ONITEMSTATEICON) != 0 && hit.hItem == item;
    if (on_box && right < 0) right = x;
    if (on_box) left = x;
    if (!on_box && right >= 0) break;
  }
  // Without a hit, the image sits just left of the label.
  point->x = right >= 0 ? (left + right) / 2 : label.left - 8;
  point->y = y;
  return true;
}

// Every event carries the point: a bare button event would land wherever
// the server last saw the pointer.
void Mouse(POINT screen, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
  input.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(input));
}

// A person's click: the tree acts on real mouse input only.
int TreeClick(const wchar_t* text) {
  HWND page = WaitVisiblePage();
  HWND tree = page != nullptr ? PageTree(page) : nullptr;
  if (tree == nullptr) {
    Line("missing\ttree");
    return 3;
  }
  const TreeItem* found = nullptr;
  std::vector<TreeItem> items = ReadTree(tree);
  for (const TreeItem& item : items) {
    if (item.text == text) found = &item;
  }
  if (found == nullptr) {
    Line("missing\titem\t%s", Field(text).c_str());
    return 3;
  }
  POINT point = {};
  if (!StateImagePoint(tree, found->handle, &point)) {
    Line("missing\titem-rect\t%s", Field(text).c_str());
    return 3;
  }
  ClientToScreen(tree, &point);
  SetCursorPos(point.x, point.y);
  Mouse(point, 0);
  Sleep(50);
  Mouse(point, MOUSEEVENTF_LEFTDOWN);
  Sleep(50);
  Mouse(point, MOUSEEVENTF_LEFTUP);
  // The page answers on its own thread; wait until the state settles.
  RemoteMemory memory(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  TreeItem now = *found;
  DWORD start = GetTickCount();
  while (GetTickCount() - start < 2000) {
    Sleep(100);
    if (ReadTreeItem(tree, memory, found->handle, &now) && now.state != found->state) break;
  }
  Sleep(200);
  ReadTreeItem(tree, memory, found->handle, &now);
  Line("tree-click\t%s\t%d\t%d", Field(text).c_str(), found->state, now.state);
  return 0;
}

// --- pages and controls ---

int Frame(DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < timeout_ms) {
    if (HWND frame = FindFrame()) {
      Line("frame\t%p\t%s", frame, Field(WindowText(frame)).c_str());
      return 0;
    }
    Sleep(100);
  }
  Line("timeout\tno frame");
  return 1;
}

std::string ControlIds(HWND page) {
  std::string ids;
  for (HWND child : Children(page)) {
    if (IsWindowVisible(child)) ids += " " + std::to_string(GetDlgCtrlID(child));
  }
  return ids;
}

// Waits for any of the pages named by a comma list of their control ids.
int WaitPage(const wchar_t* id_list, DWORD timeout_ms) {
  std::vector<int> ids;
  for (const wchar_t* at = id_list; *at != L'\0';) {
    wchar_t* end = nullptr;
    ids.push_back(static_cast<int>(wcstol(at, &end, 10)));
    at = *end == L',' ? end + 1 : end + wcslen(end);
  }
  DWORD start = GetTickCount();
  HWND page = nullptr;
  while (GetTickCount() - start < timeout_ms) {
    page = VisiblePage();
    for (int id : ids) {
      if (page != nullptr && PageControl(page, id) != nullptr) {
        Line("page\t%d", id);
        return 0;
      }
    }
    Sleep(100);
  }
  Line("timeout\tvisible page holds%s", page != nullptr ? ControlIds(page).c_str() : " nothing");
  return 1;
}

int Page() {
  HWND frame = nullptr;
  HWND page = WaitVisiblePage(&frame);
  if (page == nullptr) {
    Line("missing\tpage");
    return 3;
  }
  Line("frame\t%p\t%s", frame, Field(WindowText(frame)).c_str());
  Line("pages\t%u", static_cast<unsigned>(VisiblePages(frame).size()));
  Line("page\t%p\t%s", page, Field(WindowText(page)).c_str());
  for (HWND control : Children(page)) {
    Line("control\t%d\t%s\t%d\t%d\t%d\t%s", GetDlgCtrlID(control), Field(ClassOf(control)).c_str(),
         IsWindowEnabled(control) ? 1 : 0, IsWindowVisible(control) ? 1 : 0, CheckState(control),
         Field(WindowText(control)).c_str());
  }
  return 0;
}

// Posted, so that a handler that opens a modal loop (a message box, the
// folder browser) does not hold the driver.
// The page answers an earlier click on its own time (Agree enables Next), so
// a control not usable yet gets a moment, as a person would give it.
int Click(int id) {
  const char* refusal = "missing";
  HWND control = nullptr;
  DWORD start = GetTickCount();
  do {
    HWND page = WaitVisiblePage();
    control = page != nullptr ? GetDlgItem(page, id) : nullptr;
    refusal = control == nullptr              ? "missing"
              : !IsWindowVisible(control)     ? "hidden"
              : !IsWindowEnabled(control)     ? "disabled"
                                              : nullptr;
    if (refusal != nullptr) Sleep(100);
  } while (refusal != nullptr && GetTickCount() - start < 2000);
  if (refusal != nullptr) {
    Line("refused\t%d\t%s", id, refusal);
    return 3;
  }
  PostMessageW(control, BM_CLICK, 0, 0);
  Line("clicked\t%d", id);
  return 0;
}

int Type(int id, const wchar_t* text) {
  HWND page = WaitVisiblePage();
  HWND control = page != nullptr ? GetDlgItem(page, id) : nullptr;
  // A person cannot type where the page does not let them.
  const char* refusal = control == nullptr                                     ? "missing"
                        : !IsWindowVisible(control)                            ? "hidden"
                        : !IsWindowEnabled(control)                            ? "disabled"
                        : (GetWindowLongW(control, GWL_STYLE) & ES_READONLY) != 0 ? "read-only"
                                                                               : nullptr;
  if (refusal != nullptr) {
    Line("refused\t%d\t%s", id, refusal);
    return 3;
  }
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                      kSendTimeoutMs, &result);
  Line("typed\t%d", id);
  return 0;
}

// --- boxes and the folder browser ---

// A message box keeps its text in the static control 0xFFFF.
std::wstring DialogText(HWND dialog) {
  HWND text = GetDlgItem(dialog, 0xFFFF);
  return text != nullptr ? WindowText(text) : std::wstring();
}

// Waits for a box; prints its title and text.
HWND WaitBox(DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < timeout_ms) {
    if (HWND box = FindOtherDialog(false)) {
      Sleep(200);  // let the box finish drawing before it is read
      RECT rect = {};
      GetWindowRect(box, &rect);
      std::printf("title: %s\ntext: %s\nrect: %ld %ld %ld %ld\n", ToUtf8(WindowText(box)).c_str(),
                  ToUtf8(DialogText(box)).c_str(), rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
      std::fflush(stdout);
      return box;
    }
    Sleep(100);
  }
  std::printf("timeout: no dialog\n");
  return nullptr;
}

int AnswerBox(DWORD timeout_ms, int button_id) {
  HWND box = WaitBox(timeout_ms);
  if (box == nullptr) return 1;
  HWND button = GetDlgItem(box, button_id);
  if (button != nullptr) {
    SendMessageW(button, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED), 0);
  }
  return 0;
}

int Browse(const wchar_t* path, int button_id, DWORD timeout_ms) {
  HWND dialog = nullptr;
  DWORD start = GetTickCount();
  while ((dialog = FindOtherDialog(true)) == nullptr && GetTickCount() - start < timeout_ms) {
    Sleep(100);
  }
  if (dialog == nullptr) {
    Line("timeout\tno folder browser");
    return 1;
  }
  Sleep(300);  // the dialog's own first selection comes first
  const SIZE_T bytes = (wcslen(path) + 1) * sizeof(wchar_t);
  RemoteMemory memory(dialog, bytes);
  if (!memory.ok() || !memory.Write(0, path, bytes)) {
    Line("missing\tremote memory");
    return 3;
  }
  // The dialog fills its tree as it goes; a selection sent too early is
  // lost, so it is sent again until the tree shows the folder selected.
  std::wstring name = path;
  name = name.substr(name.find_last_of(L'\\') + 1);
  HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
  RemoteMemory item_memory(dialog, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  TreeItem selected = {};
  for (int attempt = 0; attempt < 10; ++attempt) {
    Send(dialog, BFFM_SETSELECTIONW, TRUE, memory.param());
    Sleep(300);
    auto caret = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (caret != nullptr && ReadTreeItem(tree, item_memory, caret, &selected) &&
        _wcsicmp(selected.text.c_str(), name.c_str()) == 0) {
      break;
    }
  }
  Sleep(200);
  Line("selected\t%s", Field(selected.text).c_str());
  HWND ok = GetDlgItem(dialog, IDOK);
  const bool enabled = ok != nullptr && IsWindowEnabled(ok);
  HWND status = GetDlgItem(dialog, kStatusId);
  HWND edit = GetDlgItem(dialog, kBrowseEditId);
  Line("ok\t%d", enabled ? 1 : 0);
  Line("status\t%s", status != nullptr ? Field(WindowText(status)).c_str() : "");
  Line("edit\t%s", edit != nullptr ? Field(WindowText(edit)).c_str() : "");
  if (button_id == 0) return 0;
  if (button_id == IDOK && !enabled) {
    Line("refused\t%d\tdisabled", button_id);
    button_id = IDCANCEL;
  }
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button_id)));
  Line("pressed\t%d", button_id);
  return 0;
}

// --- responsiveness ---

int Watch(DWORD timeout_ms, int stop_id) {
  HWND frame = nullptr;
  DWORD start = GetTickCount();
  while ((frame = FindFrame()) == nullptr && GetTickCount() - start < timeout_ms) Sleep(50);
  if (frame == nullptr) {
    Line("timeout\tno frame");
    return 1;
  }
  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  double longest = 0, total = 0;
  long samples = 0;
  const char* how = "timeout";
  while (GetTickCount() - start < timeout_ms) {
    if (!IsWindow(frame)) {
      how = "gone";
      break;
    }
    HWND page = VisiblePage();
    if (page != nullptr && PageControl(page, stop_id) != nullptr) {
      how = "page";
      break;
    }
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&before);
    BOOL answered =
        SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
    QueryPerformanceCounter(&after);
    if (!answered && !IsWindow(frame)) continue;
    double ms = (after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
    if (ms > longest) longest = ms;
    total += ms;
    ++samples;
    Sleep(50);
  }
  Line("ended\t%s", how);
  Line("samples\t%ld", samples);
  Line("longest_ms\t%.0f", longest);
  Line("average_ms\t%.1f", samples > 0 ? total / samples : 0.0);
  return how[0] == 't' ? 1 : 0;
}

int Windows() {
  for (HWND window : TopWindows()) {
    if (!IsWindowVisible(window)) continue;
    Line("window\t%p\t%s\t%s", window, Field(ClassOf(window)).c_str(),
         Field(WindowText(window)).c_str());
    for (HWND child : Children(window)) {
      Line("child\t%d\t%s\t%d\t%d\t%s", GetDlgCtrlID(child), Field(ClassOf(child)).c_str(),
           IsWindowEnabled(child) ? 1 : 0, IsWindowVisible(child) ? 1 : 0,
           Field(WindowText(child)).c_str());
    }
  }
  return 0;
}

// --- processes ---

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
  const std::wstring command = argc > 1 ? argv[1] : L"";
  auto number = [&](int i) { return static_cast<int>(wcstol(argv[i], nullptr, 10)); };
  if (argc == 4 && command == L"answer-box") return AnswerBox(number(2), number(3));
  if (argc == 3 && command == L"wait-box") return WaitBox(number(2)) != nullptr ? 0 : 1;
  if (argc == 4 && command == L"wait-gone") return WaitGone(argv[2], number(3));
  if ((argc == 3 || argc == 4) && command == L"run") return Run(argv[2], argc == 4 ? argv[3] : nullptr);
  if (argc == 3 && command == L"frame") return Frame(number(2));
  if (argc == 4 && command == L"wait-page") return WaitPage(argv[2], number(3));
  if (argc == 2 && command == L"page") return Page();
  if (argc == 2 && command == L"tree") return Tree();
  if (argc == 3 && command == L"tree-click") return TreeClick(argv[2]);
  if (argc == 3 && command == L"click") return Click(number(2));
  if (argc == 4 && command == L"type") return Type(number(2), argv[3]);
  if ((argc == 3 || argc == 4) && command == L"browse") {
    return Browse(argv[2], argc == 4 ? number(3) : 0, 20000);
  }
  if (argc == 4 && command == L"watch") return Watch(number(2), number(3));
  if (argc == 2 && command == L"windows") return Windows();
  std::fprintf(stderr,
               "usage: uidriver answer-box TIMEOUT_MS BUTTON_ID | wait-box TIMEOUT_MS |\n"
               "  wait-gone TITLE TIMEOUT_MS |\n"
               "  run PROGRAM [ARGUMENTS] | frame TIMEOUT_MS | wait-page CONTROL_ID TIMEOUT_MS |\n"
               "  page | tree | tree-click TEXT | click CONTROL_ID | type CONTROL_ID TEXT |\n"
               "  browse PATH [BUTTON_ID] | watch TIMEOUT_MS STOP_CONTROL_ID | windows\n");
  return 2;
}
