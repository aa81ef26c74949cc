/*
 * Keeps one QToolBar of a figure window in step with its model object, from creation to removal,
 * following only the Visible property.
 */
#include "platform/qt/tool_bar_view.h"

#include <QToolBar>

#include "platform/graphics/typed_access.h"
#include "platform/qt/figure_window.h"

namespace calvian::qt {

ToolBarView::ToolBarView(hg::Handle toolBar, FigureWindow* window)
    : handle_(toolBar), window_(window) {
  toolBar_ = new QToolBar(window);
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setVisible(hg::isVisible(toolBar));
  window->addToolBar(toolBar_);
}

ToolBarView::~ToolBarView() {
  // The window is the toolbar's parent and may have deleted it already; the QPointer is then null.
  if (!toolBar_) return;
  toolBar_->hide();
  if (window_) window_->removeToolBar(toolBar_);
  toolBar_->deleteLater();
}

void ToolBarView::apply(hg::PropId id) {
  if (id != hg::prop::Visible || !toolBar_) return;
  toolBar_->setVisible(hg::isVisible(handle_));
  if (window_) window_->chromeChanged();
}

}  // namespace calvian::qt
