#pragma once

#include <QPointer>

#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

class QAction;
class QToolBar;

namespace calvian::qt {

// A uipushtool or uitoggletool: a button of its toolbar showing its CData picture, with
// TooltipString, Enable, Visible, Separator (a gap before it) and, for a toggle tool, State.
// Pressing it runs the model's tool callbacks.
class ToolView {
 public:
  ToolView(hg::Handle tool, QToolBar* toolBar);
  ~ToolView();
  ToolView(const ToolView&) = delete;
  ToolView& operator=(const ToolView&) = delete;

  hg::Handle handle() const { return handle_; }
  QToolBar* toolBar() const { return toolBar_; }
  QAction* action() const { return action_; }
  QAction* separator() const { return separator_; }

  void apply(hg::PropId id);

 private:
  hg::Handle handle_;
  QPointer<QToolBar> toolBar_;
  QPointer<QAction> action_;
  QPointer<QAction> separator_;
};

}  // namespace calvian::qt
