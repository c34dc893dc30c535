/*
 * CTree subclasses a dialog's tree-view control and shows the session's ComposeTree in it. Fill
 * inserts the model's items depth first, keeping a handle per model item in handles_ and the model
 * item's index in each tree item's lParam. RefreshStates then sets every item's state image from
 * the model's state. SubclassProc finds this object through a window property and lets HandleMouse
 * see mouse messages before the control does. Hover changes and check-box clicks go to the dialog
 * as messages. The image list is owned by this object; the destructor restores the control's own
 * procedure, so it must outlive any use of the control through it.
 */
#include "wizard/win32/tree.h"

#include <string>

#include "wizard/win32/page.h"
#include "wizard/win32/wizard_ids.h"

namespace wizard {
namespace {

constexpr wchar_t kTreeProperty[] = L"MorvantaWizardTree";
constexpr int kStateImageSize = 13;

}  // namespace

// The procedure and property are only undone while the control still exists; a destroyed window
// needs neither.
CTree::~CTree() {
  if (tree_ != nullptr && original_proc_ != nullptr && IsWindow(tree_)) {
    SetWindowLongPtrW(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
    RemovePropW(tree_, kTreeProperty);
  }
  if (images_ != nullptr) ImageList_Destroy(images_);
}

// The order matters: images are loaded and handed over, then the property is set before
// subclassing. SubclassProc can then find this object from the first message it gets.
bool CTree::Attach(HWND dialog, int control_id) {
  dialog_ = dialog;
  tree_ = GetDlgItem(dialog, control_id);
  if (tree_ == nullptr) return false;
  // kStateImageSize is the width of each state image in the bitmap strip. White pixels become
  // transparent.
  images_ = ImageList_LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_STATE_IMAGES),
                                 kStateImageSize, 0, RGB(255, 255, 255), IMAGE_BITMAP,
                                 LR_CREATEDIBSECTION);
  if (images_ == nullptr) return false;
  // The control only borrows the list; this object destroys it.
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(images_));
  // On failure here the image list is already loaded; the destructor still frees it.
  if (!SetPropW(tree_, kTreeProperty, this)) return false;
  original_proc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTree::SubclassProc)));
  return original_proc_ != nullptr;
}

// hovered_ is reset so the first hover after a refill is reported even over a handle value that
// was reused.
void CTree::Clear() {
  if (tree_ != nullptr) TreeView_DeleteAllItems(tree_);
  handles_.clear();
  model_ = nullptr;
  hovered_ = nullptr;
}

// handles_ is sized to the whole item list, so items not under the root keep null handles and
// RefreshStates skips them.
void CTree::Fill(config::ComposeTree* model, const std::vector<config::ComposeItem>& items) {
  Clear();
  if (tree_ == nullptr || model == nullptr || model->root() == config::kNoItem) return;
  model_ = model;
  handles_.assign(items.size(), nullptr);
  // Drawn once, when every item is in.
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  Insert(items, model->root(), TVI_ROOT);
  RefreshStates();
  // Turning redraw back on does not repaint; the InvalidateRect below does.
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  if (!InvalidateRect(tree_, nullptr, TRUE)) {
    // Only fails for a window that is gone; nothing to draw then.
  }
}

// Depth first along the items' first-child / next-sibling links, each
// expanded once its children are in.
void CTree::Insert(const std::vector<config::ComposeItem>& items, int item, HTREEITEM parent) {
  // An out-of-range index (such as config::kNoItem) ends the branch.
  if (item < 0 || static_cast<size_t>(item) >= items.size()) return;
  std::wstring label = items[item].title.empty() ? items[item].name : items[item].title;
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  // The control copies the text on insert, so the local label need only live through the send.
  insert.item.pszText = label.data();
  insert.item.lParam = item;
  HTREEITEM handle = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (handle == nullptr) return;  // out of memory: the item and its branch stay out
  handles_[item] = handle;
  int child = items[item].first_child;
  // guard caps a sibling chain at items.size() steps, so sibling links that form a loop cannot
  // make the walk endless.
  for (size_t guard = 0;
       child >= 0 && static_cast<size_t>(child) < items.size() && guard < items.size(); ++guard) {
    Insert(items, child, handle);
    child = items[child].next_sibling;
  }
  if (items[item].first_child != config::kNoItem) {
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle));
  }
}

void CTree::RefreshStates() {
  if (model_ == nullptr) return;
  for (size_t item = 0; item < handles_.size(); ++item) {
    if (handles_[item] == nullptr) continue;
    TVITEMW tv = {};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = handles_[item];
    tv.stateMask = TVIS_STATEIMAGEMASK;
    // INDEXTOSTATEIMAGEMASK shifts the state into the state-image bits; for example, state 2 gives
    // 0x2000, the second image of the strip, and state 0 shows none.
    tv.state = INDEXTOSTATEIMAGEMASK(static_cast<int>(model_->state(static_cast<int>(item))));
    SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  }
}

int CTree::ModelItem(HTREEITEM item) const {
  if (item == nullptr) return config::kNoItem;
  TVITEMW tv = {};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  // A failed TVM_GETITEMW, such as for a handle no longer in the control, reads as no item.
  if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return config::kNoItem;
  return static_cast<int>(tv.lParam);
}

LRESULT CALLBACK CTree::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = static_cast<CTree*>(GetPropW(window, kTreeProperty));
  // Without the property (after the destructor removed it) there is no original procedure to call,
  // so default handling is used.
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  bool handled = false;
  LRESULT result = self->HandleMouse(message, wparam, lparam, &handled);
  if (handled) return result;
  return CallWindowProcW(self->original_proc_, window, message, wparam, lparam);
}

LRESULT CTree::HandleMouse(UINT message, WPARAM wparam, LPARAM lparam, bool* handled) {
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK && message != WM_MOUSEMOVE) {
    return 0;
  }
  TVHITTESTINFO hit = {};
  // Casting to short keeps negative coordinates negative.
  hit.pt.x = static_cast<short>(LOWORD(lparam));
  hit.pt.y = static_cast<short>(HIWORD(lparam));
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (message == WM_MOUSEMOVE) {
    // The dialog is only told when the item under the mouse changes, not on every move.
    if (item != nullptr && (hit.flags & TVHT_ONITEM) != 0 && item != hovered_) {
      hovered_ = item;
      SendMessageW(dialog_, kMsgTreeHover, wparam, reinterpret_cast<LPARAM>(item));
    }
    return 0;  // the control still tracks the mouse itself
  }
  // Only the left button alone, on the check box, changes a state; a click
  // elsewhere selects and expands as the control does.
  bool alone = (wparam & (MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON)) == 0 &&
               GetKeyState(VK_MENU) >= 0;
  if (item == nullptr || (hit.flags & TVHT_ONITEMSTATEICON) == 0 || !alone || model_ == nullptr) {
    return 0;
  }
  int model_item = ModelItem(item);
  if (model_item == config::kNoItem) return 0;
  *handled = true;
  SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  SetFocus(tree_);
  model_->Click(model_item);
  // Every item is read back, not only the clicked one.
  RefreshStates();
  SendMessageW(dialog_, kMsgTreeStateSet, static_cast<WPARAM>(model_->state(model_item)),
               reinterpret_cast<LPARAM>(item));
  return 0;
}

}  // namespace wizard
