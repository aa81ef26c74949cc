#include "platform/qt/figure_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/graphics/object_api.h"
#include "platform/render/figure_painter.h"

namespace calvian::qt {

bool copyFigureToClipboard(hg::Handle figure) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !hg::ishandle(figure) || hg::typeOf(figure) != hg::Type::Figure) return false;
  const QImage image = render::renderFigure(figure);
  if (image.isNull()) return false;
  clipboard->setImage(image);
  return true;
}

}  // namespace calvian::qt
