#pragma once

#include <QPointer>

#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

class QToolBar;

namespace calvian::qt {

class FigureWindow;

// A uitoolbar: a row of tools below the figure's menu bar; toolbars stack in the order they
// were made.
class ToolBarView {
 public:
  ToolBarView(hg::Handle toolBar, FigureWindow* window);
  ~ToolBarView();
  ToolBarView(const ToolBarView&) = delete;
  ToolBarView& operator=(const ToolBarView&) = delete;

  hg::Handle handle() const { return handle_; }
  QToolBar* toolBar() const { return toolBar_; }

  void apply(hg::PropId id);

 private:
  hg::Handle handle_;
  QPointer<FigureWindow> window_;
  QPointer<QToolBar> toolBar_;
};

}  // namespace calvian::qt
