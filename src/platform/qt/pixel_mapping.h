#pragma once

#include <QPointF>
#include <QRect>

#include "platform/graphics/axes_view.h"

// The model measures in pixels from the bottom-left corner: figures on the screen (a window at
// [0 0 w h] touches the bottom-left corner of the screen, as normalized [0 0 ...] does), controls
// and pointer positions in the figure's client area. Qt measures from the top-left. These
// functions are the only place where the two meet.
namespace calvian::qt {

// A figure's Position (screen pixels) as the Qt screen rectangle of its client area.
QRect screenRectOf(const hg::PixelRect& position, int screenHeight);
// The reverse: a client area on the Qt screen as a figure Position.
hg::PixelRect positionOfScreenRect(const QRect& rect, int screenHeight);

// A box in figure pixels (a control's Position) as a rectangle of the figure's canvas.
QRect canvasRectOf(const hg::PixelRect& box, int canvasHeight);
// A point of the canvas as figure pixels, and the reverse.
QPointF figurePointOf(QPointF canvasPoint, int canvasHeight);
QPointF canvasPointOf(double px, double py, int canvasHeight);

}  // namespace calvian::qt
