// COptionDlg (template 155): one check box per install option of the
// products, made when the options are loaded and read back before the
// engine runs.
#include "wizard/page_rules.h"
#include "wizard/win32/main_install.h"
#include "wizard/win32/pages.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {
namespace {

// WS_VISIBLE | WS_TABSTOP | BS_MULTILINE | BS_TOP | BS_AUTOCHECKBOX; a child
// of the page.
constexpr DWORD kOptionBoxStyle = 0x10012403 | WS_CHILD;

}  // namespace

COptionDlg::COptionDlg(CMainInstall* frame)
    : CPage(frame, PageId::kOption, IDD_OPTION, {IDC_OPTION_HEADER},
            {IDC_OPTION_PREVIOUS, IDC_OPTION_NEXT, IDC_OPTION_ABORT}) {}

void COptionDlg::CreateBoxes() {
  if (!boxes_.empty()) return;
  std::vector<integration::OptionRecord>& options = session()->options();
  if (options.empty()) return;
  RECT client = {};
  if (!GetClientRect(hwnd(), &client)) return;
  std::vector<Rect> rects =
      OptionBoxRects(Rect{client.left, client.top, client.right, client.bottom}, options.size());
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  for (size_t index = 0; index < options.size() && index < rects.size(); ++index) {
    const integration::OptionRecord& option = options[index];
    const Rect& place = rects[index];
    std::wstring caption = Text(static_cast<uint32_t>(option.description_id));
    HWND box = CreateWindowExW(
        0, L"BUTTON", caption.c_str(), kOptionBoxStyle, place.left, place.top,
        place.right - place.left, place.bottom - place.top, hwnd(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(option.description_id)),
        GetModuleHandleW(nullptr), nullptr);
    // A box that cannot be made is missing; its record keeps its default.
    boxes_.push_back(box);
    if (box == nullptr) continue;
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (option.checked != 0) SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    AttachToSkin(box, kStyleCheckBox);
  }
}

void COptionDlg::ReadBoxes() {
  std::vector<integration::OptionRecord>& options = session()->options();
  for (size_t index = 0; index < boxes_.size() && index < options.size(); ++index) {
    if (boxes_[index] == nullptr) continue;
    LRESULT state = SendMessageW(boxes_[index], BM_GETCHECK, 0, 0);
    if (state == BST_CHECKED) {
      options[index].checked = 1;
    } else if (state == BST_UNCHECKED) {
      options[index].checked = 0;
    }
  }
}

}  // namespace wizard
