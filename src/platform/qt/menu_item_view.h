#pragma once

#include <QPointer>

#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

class QAction;
class QMenu;
class QWidget;

namespace calvian::qt {

// A uimenu as an action of its container: the figure's menu bar, the submenu of its parent
// item, or a context menu. Follows Label ("&" marks the mnemonic, "&&" is an ampersand),
// Accelerator (Ctrl plus the character), Checked, Enable, Visible and Separator (a line above
// the item). Choosing the item runs its Callback; an item with children opens a submenu and
// runs its Callback as the submenu opens, so it can prepare its items.
class MenuItemView {
 public:
  MenuItemView(hg::Handle item, QWidget* container);
  ~MenuItemView();
  MenuItemView(const MenuItemView&) = delete;
  MenuItemView& operator=(const MenuItemView&) = delete;

  hg::Handle handle() const { return handle_; }
  QWidget* container() const { return container_; }
  QAction* action() const { return action_; }
  QAction* separator() const { return separator_; }
  // The submenu that holds the item's children, made on first use.
  QMenu* submenu();

  void apply(hg::PropId id);

 private:
  void applyAll();
  void applyVisible();

  hg::Handle handle_;
  QPointer<QWidget> container_;
  QPointer<QAction> action_;
  QPointer<QAction> separator_;
  QPointer<QMenu> submenu_;
};

}  // namespace calvian::qt
