#pragma once

#include <QPointer>

#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

class QMenu;

namespace calvian::qt {

class FigureCanvas;

// A uicontextmenu: a pop-up menu of its figure that holds the context menu's items. It pops up
// when the model makes it visible (a right press on an object that has it), at its Position in
// figure pixels, and the model's Visible goes back to "off" when it closes.
class ContextMenuView {
 public:
  ContextMenuView(hg::Handle menu, FigureCanvas* canvas);
  ~ContextMenuView();
  ContextMenuView(const ContextMenuView&) = delete;
  ContextMenuView& operator=(const ContextMenuView&) = delete;

  hg::Handle handle() const { return handle_; }
  QMenu* menu() const { return menu_; }

  void apply(hg::PropId id);

 private:
  hg::Handle handle_;
  QPointer<FigureCanvas> canvas_;
  QPointer<QMenu> menu_;
};

}  // namespace calvian::qt
