/*
 * Shows a context menu of the model as a QMenu and reports its closing back. apply follows the
 * model's Visible property, while the menu's aboutToHide posts a call that turns Visible off
 * again.
 */
#include "platform/qt/context_menu_view.h"

#include <QMenu>
#include <QTimer>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/model_call.h"
#include "platform/qt/pixel_mapping.h"

namespace calvian::qt {

ContextMenuView::ContextMenuView(hg::Handle menu, FigureCanvas* canvas)
    : handle_(menu), canvas_(canvas) {
  menu_ = new QMenu(canvas);
  QObject::connect(menu_, &QMenu::aboutToHide, menu_, [menu] {
    // The call holds only the handle, not the view, and checks that the object still exists.
    postModelCall([menu] {
      if (hg::ishandle(menu) && hg::isVisible(menu)) hg::set(menu, hg::prop::Visible, "off");
    });
  });
}

ContextMenuView::~ContextMenuView() {
  if (menu_) {
    // Disconnecting comes before hide, which would otherwise emit aboutToHide and post a call.
    QObject::disconnect(menu_, nullptr, nullptr, nullptr);
    menu_->hide();
    menu_->deleteLater();
  }
}

void ContextMenuView::apply(hg::PropId id) {
  if (id != hg::prop::Visible || !menu_ || !canvas_) return;
  if (!hg::isVisible(handle_)) {
    menu_->hide();
    return;
  }
  // Shown once the event that opened it is over, so its callback has prepared the items.
  QTimer::singleShot(0, menu_, [h = handle_, canvas = canvas_, menu = menu_] {
    // The canvas, the menu or the object may have gone, or Visible changed, before the timer
    // fires.
    if (!canvas || !menu || !hg::ishandle(h) || !hg::isVisible(h)) return;
    const val::Value at = hg::get(h, hg::prop::Position);
    const QPointF local = canvasPointOf(at.number(0), at.number(1), canvas->height());
    menu->popup(canvas->mapToGlobal(local.toPoint()));
  });
}

}  // namespace calvian::qt
