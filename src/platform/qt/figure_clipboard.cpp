#include "platform/qt/figure_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/graphics/object_api.h"
#include "platform/render/figure_painter.h"

namespace calvian::qt {

bool copyFigureToClipboard(hg::Handle figure) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !hg::ishandle(figure) || hg::typeOf(figure) != hg::Type::Figure) return false;
  const QImage image = render::renderFigure(figure);
  if (image.isNull()) return false;
  // A picture and a scalable drawing side by side: the pasting program takes what it reads.
  auto* data = new QMimeData;
  data->setImageData(image);
  data->setData(QStringLiteral("image/svg+xml"), render::figureSvg(figure));
  clipboard->setMimeData(data);
  return true;
}

}  // namespace calvian::qt
