/*
 * Each call uses a FigureRenderer of its own, so nothing is cached from one call to the next.
 */
#include "platform/render/figure_painter.h"

namespace calvian::render {

void paintFigure(QPainter& painter, hg::Handle figure, QSize sizePixels) {
  FigureRenderer renderer(figure);
  renderer.paint(painter, sizePixels);
}

QImage renderFigure(hg::Handle figure) {
  FigureRenderer renderer(figure);
  return renderer.render();
}

}  // namespace calvian::render
