// CTree: the component page's tree-view control over the session's
// ComposeTree. Each tree item carries its model item; the state image is the
// model's check state. A left click with no modifier on an item's check box
// goes to the model, and every item's image is then read back from it. The
// control tells its dialog of the item under the mouse (0x554) and of a
// click's new state (0x555).
#ifndef WIZARD_WIN32_TREE_H_
#define WIZARD_WIN32_TREE_H_

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "config/compose_tree.h"

namespace wizard {

class CTree {
 public:
  CTree() = default;
  ~CTree();
  CTree(const CTree&) = delete;
  CTree& operator=(const CTree&) = delete;

  // Takes over the dialog's tree control and gives it the state images.
  // False when the images could not be loaded or the control is missing.
  bool Attach(HWND dialog, int control_id);
  HWND hwnd() const { return tree_; }

  // Removes every item, then inserts `model`'s tree over `items` (its item
  // list; null model: stays empty), expanded, with the model's states.
  void Fill(config::ComposeTree* model, const std::vector<config::ComposeItem>& items);
  // Removes every item and forgets the model.
  void Clear();
  // Reads every item's state image again from the model.
  void RefreshStates();
  // The model item of a tree item; config::kNoItem when there is none.
  int ModelItem(HTREEITEM item) const;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMouse(UINT message, WPARAM wparam, LPARAM lparam, bool* handled);
  void Insert(const std::vector<config::ComposeItem>& items, int item, HTREEITEM parent);

  HWND tree_ = nullptr;
  HWND dialog_ = nullptr;
  HIMAGELIST images_ = nullptr;
  WNDPROC original_proc_ = nullptr;
  config::ComposeTree* model_ = nullptr;
  std::vector<HTREEITEM> handles_;  // by model item
  HTREEITEM hovered_ = nullptr;
};

}  // namespace wizard

#endif  // WIZARD_WIN32_TREE_H_
