#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/handle.h"

class QKeyEvent;

namespace calvian::render {
class FigureRenderer;
}

namespace calvian::qt {

// The client area of a figure window: paints the figure's axes and drawn objects through a
// caching renderer, which asks for a repaint of just what the model changed; holds the
// controls as child widgets,
// and turns mouse and key events into the model's event entry points, in figure pixels from the
// bottom-left. A double click gives a press followed by a double-click press ("normal", then
// "open"). Motion events are merged while the model is busy, so a slow motion callback never
// falls behind the pointer.
class FigureCanvas : public QWidget {
 public:
  FigureCanvas(hg::Handle figure, QWidget* parent);
  ~FigureCanvas() override;

  hg::Handle figure() const { return figure_; }
  // The figure is gone: stop drawing and observing it.
  void detach();
  void setPointer(const QCursor& cursor, bool fullCrosshair);
  bool fullCrosshair() const { return fullCrosshair_; }

  // Pointer motion over the canvas or over one of its controls, in canvas coordinates. The
  // same event seen twice (a control and then its parent) is reported once.
  void pointerMoved(QPointF canvasPoint, quint64 timestamp);
  // A key typed in the canvas or in one of its buttons.
  void keyTyped(const QKeyEvent& event);
  // A canvas point in figure pixels from the bottom-left.
  QPointF figurePoint(QPointF canvasPoint) const;

  // Called after a resize, so that the controls can be placed again.
  std::function<void()> onResized;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key of the figure

 private:
  render::FigureRenderer* renderer();
  void press(QMouseEvent* event, bool doubleClick);
  void moveCrosshair(std::optional<QPoint> at);
  void commitTypedText();

  hg::Handle figure_;
  std::unique_ptr<render::FigureRenderer> renderer_;
  bool detached_ = false;
  bool paintFailing_ = false;  // the last paint failed, and the user has been told
  bool fullCrosshair_ = false;
  std::optional<QPoint> crosshair_;
  // The motion posted to the model and not yet delivered; later motions update it.
  std::shared_ptr<QPointF> pendingMotion_;
  quint64 lastMotionTime_ = 0;
  QPointF lastMotionPoint_;
};

}  // namespace calvian::qt
