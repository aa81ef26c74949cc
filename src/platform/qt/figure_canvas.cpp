/*
 * Connects a figure's model with its widget in both directions. Painting runs through a renderer
 * made on first use, which asks for repaints of what changed; if there is none or it throws, a
 * plain fill takes its place. Mouse and key events are reduced to plain values as they arrive and
 * handed to postModelCall, so the posted calls need neither the event nor a living canvas.
 * Presses, releases and motion share one pending motion slot, which keeps them in order.
 */
#include "platform/qt/figure_canvas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <string>

#include "platform/graphics/console.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/qt/key_names.h"
#include "platform/qt/model_call.h"
#include "platform/qt/pixel_mapping.h"
#include "platform/render/figure_renderer.h"

namespace calvian::qt {

namespace {

// Left is also the answer for any button other than right and middle, such as a side button.
hg::MouseButton buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return hg::MouseButton::Right;
    case Qt::MiddleButton:
      return hg::MouseButton::Middle;
    default:
      return hg::MouseButton::Left;
  }
}

hg::Modifiers modifiersOf(Qt::KeyboardModifiers m) {
  hg::Modifiers mods;
  mods.shift = m & Qt::ShiftModifier;
  mods.control = m & Qt::ControlModifier;
  mods.alt = m & Qt::AltModifier;
  return mods;
}

}  // namespace

FigureCanvas::FigureCanvas(hg::Handle figure, QWidget* parent) : QWidget(parent), figure_(figure) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background, so paintEvent has to cover the whole exposed area itself,
  // even when nothing can be drawn.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

FigureCanvas::~FigureCanvas() = default;

void FigureCanvas::detach() {
  detached_ = true;
  update();
}

// The renderer observes the model itself. It is made at the first paint and goes with the
// canvas, never while the model is telling its observers of a change.
render::FigureRenderer* FigureCanvas::renderer() {
  if (detached_ || !hg::ishandle(figure_)) return nullptr;
  if (!renderer_) {
    renderer_ = std::make_unique<render::FigureRenderer>(figure_);
    renderer_->setRepaintRequest([this](const QRect& r) { update(r); });
  }
  return renderer_.get();
}

void FigureCanvas::setPointer(const QCursor& cursor, bool fullCrosshair) {
  setCursor(cursor);
  if (fullCrosshair == fullCrosshair_) return;
  fullCrosshair_ = fullCrosshair;
  // Switching off erases the lines at once; switching on shows none until the next motion gives a
  // point.
  if (!fullCrosshair_) moveCrosshair(std::nullopt);
}

QPointF FigureCanvas::figurePoint(QPointF canvasPoint) const {
  return figurePointOf(canvasPoint, height());
}

void FigureCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  bool painted = false;
  if (render::FigureRenderer* r = renderer()) {
    try {
      // A few boxes (a band's old and new place) each on its own, else their bounding box.
      const QRegion& region = event->region();
      if (region.rectCount() <= 4) {
        for (const QRect& box : region) r->paint(painter, size(), box);
      } else {
        r->paint(painter, size(), event->rect());
      }
      painted = true;
      paintFailing_ = false;
    } catch (const std::exception& e) {
      r->invalidateAll();
      hg::consoleLine(std::string("Error while drawing a window: ") + e.what());
      // Told once, after the paint: the status line may be in this very window.
      if (!paintFailing_) {
        // Stays set until a paint succeeds, so a run of failing paints is told once and a later
        // failure is told anew.
        paintFailing_ = true;
        QTimer::singleShot(0, this, [what = std::string(e.what())] { hg::paintFault(what); });
      }
    }
  }
  if (!painted) painter.fillRect(event->rect(), palette().window());
  if (fullCrosshair_ && crosshair_) {
    // Difference with white inverts what lies beneath: a channel of 255 becomes 0, and 0 becomes
    // 255.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(0, crosshair_->y(), width(), crosshair_->y());
    painter.drawLine(crosshair_->x(), 0, crosshair_->x(), height());
  }
}

void FigureCanvas::moveCrosshair(std::optional<QPoint> at) {
  auto lines = [this](QPoint p) {
    return QRegion(0, p.y(), width(), 1) + QRegion(p.x(), 0, 1, height());
  };
  // Both the old and the new lines need a repaint. Moving from (10, 20) to (10, 30) repaints rows
  // 20 and 30 and column 10.
  QRegion changed;
  if (crosshair_) changed += lines(*crosshair_);
  crosshair_ = at;
  if (crosshair_) changed += lines(*crosshair_);
  if (!changed.isEmpty()) update(changed);
}

void FigureCanvas::resizeEvent(QResizeEvent*) {
  if (onResized) onResized();
}

// Text typed into an edit box reaches the model before a press in the drawing does, whether or
// not the box has lost the keyboard focus yet (each box reports a text once).
void FigureCanvas::commitTypedText() {
  for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (edit->isVisible() && !edit->isReadOnly()) Q_EMIT edit->editingFinished();
}

void FigureCanvas::press(QMouseEvent* event, bool doubleClick) {
  commitTypedText();
  setFocus(Qt::MouseFocusReason);
  // The posted call holds its own reference to the slot and still delivers the last point before
  // the press. Without the reset, later motion would overwrite that point and be heard ahead of
  // the press.
  pendingMotion_.reset();  // later motion comes after this press
  const QPointF p = figurePoint(event->position());
  const hg::MouseButton button = buttonOf(event->button());
  const hg::Modifiers mods = modifiersOf(event->modifiers());
  const hg::Handle fig = figure_;
  postModelCall([=] { hg::mousePress(fig, p.x(), p.y(), button, mods, doubleClick); });
  event->accept();
}

void FigureCanvas::mousePressEvent(QMouseEvent* event) {
  press(event, false);
}

void FigureCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  press(event, true);
}

void FigureCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // As for a press: the motion already posted keeps its last point from before the release.
  pendingMotion_.reset();
  const QPointF p = figurePoint(event->position());
  const hg::Handle fig = figure_;
  postModelCall([=] { hg::mouseRelease(fig, p.x(), p.y()); });
  event->accept();
}

void FigureCanvas::mouseMoveEvent(QMouseEvent* event) {
  pointerMoved(event->position(), event->timestamp());
  event->accept();
}

void FigureCanvas::leaveEvent(QEvent*) {
  moveCrosshair(std::nullopt);
}

void FigureCanvas::pointerMoved(QPointF canvasPoint, quint64 timestamp) {
  if (timestamp == lastMotionTime_ && canvasPoint == lastMotionPoint_) return;
  lastMotionTime_ = timestamp;
  lastMotionPoint_ = canvasPoint;
  if (fullCrosshair_) moveCrosshair(canvasPoint.toPoint());
  const QPointF p = figurePoint(canvasPoint);
  // While a call is waiting, only its point is replaced: motions to x = 10, 12 and 15 give one
  // call, with 15.
  if (pendingMotion_) {
    *pendingMotion_ = p;
    return;
  }
  pendingMotion_ = std::make_shared<QPointF>(p);
  QPointer<FigureCanvas> self(this);
  const hg::Handle fig = figure_;
  postModelCall([self, fig, slot = pendingMotion_] {
    // A press or release may have let a newer slot take this one's place, and that one must stay.
    // Clearing comes before the model call, so motion arriving during a callback posts a call of
    // its own.
    if (self && self->pendingMotion_ == slot) self->pendingMotion_.reset();
    hg::mouseMotion(fig, slot->x(), slot->y());
  });
}

void FigureCanvas::keyTyped(const QKeyEvent& event) {
  const KeyStroke k = keyStrokeOf(event.key(), event.modifiers(), event.text());
  const hg::Handle fig = figure_;
  postModelCall([=] { hg::keyPress(fig, k.character, k.name, k.modifiers); });
}

void FigureCanvas::keyPressEvent(QKeyEvent* event) {
  keyTyped(*event);
  event->accept();
}

}  // namespace calvian::qt
