#include "platform/qt/figure_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/graphics/app_data.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/model_call.h"
#include "platform/qt/pixel_mapping.h"
#include "platform/qt/pointer_shape.h"
#include "platform/qt/window_placement.h"

namespace calvian::qt {

namespace {

// The screen height the model works with (the root's ScreenSize).
int screenHeight() {
  const val::Value size = hg::get(hg::kRoot, hg::prop::ScreenSize);
  return static_cast<int>(std::lround(size.number(3)));
}

bool samePlace(const hg::PixelRect& a, const hg::PixelRect& b) {
  return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 && std::abs(a.w - b.w) < 0.5 &&
         std::abs(a.h - b.h) < 0.5;
}

}  // namespace

FigureWindow::FigureWindow(hg::Handle figure) : QWidget(nullptr, Qt::Window), figure_(figure) {
  canvas_ = new FigureCanvas(figure, this);
  setFocusProxy(canvas_);
}

FigureWindow::~FigureWindow() = default;

QMenuBar* FigureWindow::menuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
  }
  return menuBar_;
}

void FigureWindow::addToolBar(QToolBar* toolBar) {
  if (toolBar->parentWidget() != this) toolBar->setParent(this);
  toolBars_.push_back(toolBar);
  chromeChanged();
}

void FigureWindow::removeToolBar(QToolBar* toolBar) {
  std::erase(toolBars_, toolBar);
  chromeChanged();
}

bool FigureWindow::menuBarShown() const {
  if (!menuBar_) return false;
  const auto actions = menuBar_->actions();
  return std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); });
}

int FigureWindow::chromeHeight() const {
  int h = menuBarShown() ? menuBar_->sizeHint().height() : 0;
  for (const auto& t : toolBars_)
    if (t && !t->isHidden()) h += t->sizeHint().height();
  return h;
}

void FigureWindow::layOut() {
  int y = 0;
  if (menuBar_) {
    const bool shown = menuBarShown();
    menuBar_->setVisible(shown);
    if (shown) {
      const int h = menuBar_->sizeHint().height();
      menuBar_->setGeometry(0, 0, width(), h);
      y += h;
    }
  }
  for (const auto& t : toolBars_) {
    if (!t || t->isHidden()) continue;
    const int h = t->sizeHint().height();
    t->setGeometry(0, y, width(), h);
    y += h;
  }
  canvas_->setGeometry(0, y, width(), std::max(0, height() - y));
}

void FigureWindow::chromeChanged() {
  placeFromModel(isVisible());
}

bool FigureWindow::modal() const {
  return hg::ishandle(figure_) && hg::wordOf(figure_, hg::propIdOf("WindowStyle")) == "modal";
}

// A dialog of the dialog step is centred when the step centred it (not when it keeps a place of
// its own); any other modal window is centred.
bool FigureWindow::centredOnOwner() const {
  if (hg::ishandle(figure_) && dialogOwner() != hg::kRoot &&
      hg::isappdata(figure_, "DialogCentred")) {
    const val::Value centred = hg::getappdata(figure_, "DialogCentred");
    return centred.numel() == 1 && centred.number(0) != 0;
  }
  return modal();
}

hg::Handle FigureWindow::dialogOwner() const {
  if (!hg::ishandle(figure_) || !hg::isappdata(figure_, "DialogOwner")) return hg::kRoot;
  const val::Value owner = hg::getappdata(figure_, "DialogOwner");
  if (!owner.isNumeric() || owner.numel() != 1) return hg::kRoot;
  const hg::Handle h = owner.number(0);
  return h != figure_ && h != hg::kRoot && hg::ishandle(h) && hg::typeOf(h) == hg::Type::Figure
             ? h
             : hg::kRoot;
}

// The desktop may frame a window without moving or resizing it: the widget's frame then stays
// as it was, while the window's handle asks the window system.
QMargins FigureWindow::frameMargins() const {
  if (const QWindow* handle = windowHandle(); handle && isVisible()) {
    const QMargins told = handle->frameMargins();
    if (!told.isNull()) return told;
  }
  const QRect f = frameGeometry(), g = geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                  f.bottom() - g.bottom());
}

void FigureWindow::placeFromModel(bool inside, const FigureWindow* owner, bool centre) {
  if (!hg::ishandle(figure_)) return;
  // A maximised or full-screen window has the size the desktop gave it: the model hears of that
  // size, and setting it back would make it the size the window returns to when restored.
  if (isVisible() && (isMaximized() || isFullScreen())) {
    keptAt_ = QRect();
    layOut();
    return;
  }
  // Asked to restore, the window stands filled until the desktop answers, and the model may
  // still hold the filled place: the place the window returns to is the one it had before.
  const hg::PixelRect place = restoring() ? *normalPlace_ : hg::pixelPosition(figure_);
  const QRect client = screenRectOf(place, screenHeight());
  const int chrome = chromeHeight();
  QRect window(client.x(), client.y() - chrome, client.width(), client.height() + chrome);
  // A window never shown yet has no frame to measure: its owner's is the best guess.
  QMargins frame = frameMargins();
  if (frame.isNull() && owner) frame = owner->frameMargins();
  centreOn_ = centre ? owner : nullptr;
  if (centreOn_) window = centredWithFrame(window, frame, *centreOn_);
  if (inside) window = keptInside(window, frame, areaFor(window, availableAreas()));
  intended_ = window;
  keptAt_ = QRect();
  placing_ = true;
  if (hg::wordOf(figure_, hg::propIdOf("Resize")) == "off") {
    setFixedSize(window.size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (geometry() != window) setGeometry(window);
  layOut();
  placing_ = false;
  const QRect placed(window.x(), window.y() + chrome, window.width(),
                     std::max(0, window.height() - chrome));
  reportPosition(positionOfScreenRect(placed, screenHeight()));
}

void FigureWindow::reportGeometry() {
  if (placing_ || !isVisible() || !hg::ishandle(figure_)) return;
  if (beingFramed()) {
    reportWhenShown_ = true;
    return;
  }
  if (isMaximized() || isFullScreen()) {
    filledGeometry_ = geometry();
  } else {
    // Asked to restore, the window keeps its filled place until the desktop answers; a place
    // told meanwhile is the filled one, late.
    if (filledGeometry_.isValid() && geometry() == filledGeometry_) return;
    filledGeometry_ = QRect();
    normalPlace_.reset();
  }
  reportGeometryOf(geometry());
}

bool FigureWindow::restoring() const {
  return normalPlace_ && filledGeometry_.isValid() && !isMaximized() && !isFullScreen();
}

// Qt takes a maximise or a restore at once, while the desktop answers it later. Leaving the
// filled state, the model hears at once of the place the window returns to, so that nothing
// placed meanwhile puts the window at its filled size (which the desktop would then keep).
void FigureWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !hg::ishandle(figure_)) return;
  const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  const bool wasFilled = old & (Qt::WindowMaximized | Qt::WindowFullScreen);
  if (wasFilled && restoring()) reportPosition(*normalPlace_);
}

// A window manager frames a window before showing it; its new frame may stand at the screen's
// corner until it is put where the window belongs. Heard by the model, that place would move the
// window there for good. The place the window stands at once shown is told then.
bool FigureWindow::beingFramed() const {
  static const bool desktop = QGuiApplication::platformName() == QLatin1String("xcb");
  const QWindow* handle = windowHandle();
  return desktop && handle && !handle->isExposed();
}

// Qt's widgets keep an active window of their own beside the window system's focus window, and
// drop it when that window is hidden. Shown again before the desktop has told that the focus left
// it, the window gets the focus back without the focus window changing, and the widgets would
// never hear of it: no tooltip would show in it and no dialog would know it as its owner until
// the user went to another window and back. Once the window is on the screen, the active window
// follows the focus window.
void FigureWindow::followFocusWindow() {
  if (!watched_ || QGuiApplication::focusWindow() != watched_ ||
      QApplication::activeWindow() == this)
    return;
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(this);
  QT_WARNING_POP
}

bool FigureWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::Expose && watched_->isExposed())
    followFocusWindow();
  if (watched == watched_ && event->type() == QEvent::Expose && reportWhenShown_ &&
      watched_->isExposed()) {
    reportWhenShown_ = false;
    QPointer<FigureWindow> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->reportGeometry();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void FigureWindow::reportGeometryOf(const QRect& g) {
  const int chrome = chromeHeight();
  const QRect client(g.x(), g.y() + chrome, g.width(), std::max(0, g.height() - chrome));
  reportPosition(positionOfScreenRect(client, screenHeight()));
}

void FigureWindow::reportPosition(const hg::PixelRect& position) {
  const bool filled = isMaximized() || isFullScreen();
  // The place the model held before the window was filled is the one a restore returns to.
  if (filled && !normalPlace_)
    normalPlace_ =
        pendingReport_ && !pendingReport_->filled ? pendingReport_->to : hg::pixelPosition(figure_);
  // A move and a resize of one change come as two events: the model hears of it once, and of the
  // last place. A desktop framing a window may pass it through another place (its new frame
  // stands at the screen's corner until it is moved where the window belongs): the place it comes
  // back to is the one heard, even when the model holds it already.
  if (pendingReport_) {
    pendingReport_->to = position;
    pendingReport_->filled = filled;
    return;
  }
  const hg::PixelRect now = hg::pixelPosition(figure_);
  if (samePlace(position, now)) return;
  pendingReport_ = std::make_shared<PendingPlace>(PendingPlace{now, position, filled});
  QPointer<FigureWindow> self(this);
  postModelCall([self, fig = figure_, slot = pendingReport_] {
    if (self && self->pendingReport_ == slot) self->pendingReport_.reset();
    if (!hg::ishandle(fig) || !samePlace(hg::pixelPosition(fig), slot->from)) return;
    // The desktop's restore came first: the window reports its restored place by itself.
    if (slot->filled && self && !self->isMaximized() && !self->isFullScreen()) return;
    if (samePlace(slot->to, slot->from)) return;
    hg::figureResized(fig, slot->to);
  });
}

// Palettes are tool windows of their owner, so the desktop keeps them above it; modal windows
// and the windows of the dialog step are dialogs of the window that opened them.
//
// A new kind of window is taken without moving it: Qt moves a placed window whose kind changes
// to where its frame was, and from then on asks the window system to put the window's frame
// (not its inside) at the places the program gives for its inside, so a window shown for the
// first time came a title bar lower than its remembered place, after every start.
void FigureWindow::relateTo(FigureWindow* owner) {
  const Qt::WindowType type = modal() || (owner && dialogOwner() == owner->figure()) ? Qt::Dialog
                              : owner                                                ? Qt::Tool
                                                                                     : Qt::Window;
  if (windowType() != type) {
    const bool placed = testAttribute(Qt::WA_Moved);
    setAttribute(Qt::WA_Moved, false);
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type);
    setAttribute(Qt::WA_Moved, placed);
  }
  if (!windowHandle()) create();
  if (QWindow* w = windowHandle()) {
    w->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (watched_ != w) {
      watched_ = w;
      w->installEventFilter(this);
    }
  }
}

void FigureWindow::moveEvent(QMoveEvent*) {
  keepFrameInside();
  reportGeometry();
}

// The desktop's frame is known only once a window is on the screen: the first time it is, the
// window is brought inside again with its frame. A busy desktop may tell a frame in steps (the
// border, then the title bar): a frame that changes afterwards is looked at again.
void FigureWindow::keepFrameInside() {
  if (placing_ || !isVisible() || frameMargins().isNull()) return;
  if (!frameUnchecked_ && frameMargins() == checkedFrame_) return;
  frameUnchecked_ = false;
  checkedFrame_ = frameMargins();
  if (isMaximized() || isFullScreen()) return;
  // The place the program chose, not the one the desktop passed through while framing it.
  QRect place = intended_.isValid() ? intended_ : geometry();
  if (centreOn_ && centreOn_->isVisible())
    place = centredWithFrame(place, frameMargins(), *centreOn_);
  place = keptInside(place, frameMargins(), areaFor(place, availableAreas()));
  keptAt_ = place;
  if (place != geometry()) {
    placing_ = true;
    setGeometry(place);
    placing_ = false;
    reportGeometryOf(place);
  }
}

// A window rectangle whose frame has its centre on the other window's frame.
QRect FigureWindow::centredWithFrame(const QRect& window, const QMargins& frame,
                                     const FigureWindow& over) {
  return centredOn(window.marginsAdded(frame), over.frameGeometry()).marginsRemoved(frame);
}

void FigureWindow::resizeEvent(QResizeEvent*) {
  keepFrameInside();
  layOut();
  reportGeometry();
}

void FigureWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  const hg::Handle fig = figure_;
  postModelCall([fig] { hg::closeRequest(fig); });
}

void FigureWindow::updateTitle() {
  const std::string name = hg::get(figure_, hg::prop::Name).str();
  std::string title = name;
  if (hg::wordOf(figure_, hg::propIdOf("NumberTitle")) == "on")
    title = name.empty() ? "Figure" : "Figure: " + name;
  setWindowTitle(QString::fromStdString(title));
}

void FigureWindow::updateModality() {
  const Qt::WindowModality want = modal() ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() == want) return;
  // Qt takes a new modality only while the window is hidden.
  const bool shown = isVisible();
  if (shown) hide();
  setWindowModality(want);
  if (shown) updateVisibility();
}

void FigureWindow::updatePointer() {
  const std::string pointer = hg::wordOf(figure_, hg::prop::Pointer);
  canvas_->setPointer(pointerCursor(pointer, hg::get(figure_, "PointerShapeCData"),
                                    hg::get(figure_, "PointerShapeHotSpot")),
                      pointer == "fullcrosshair");
}

// Showing a window, or showing it again as figure(h) does, brings it to the front with the focus.
void FigureWindow::updateVisibility() {
  if (!hg::isVisible(figure_)) {
    hide();
    return;
  }
  if (!isVisible()) {
    FigureWindow* owner = ownerOf ? ownerOf(*this) : nullptr;
    relateTo(owner);
    placeFromModel(true, owner, centredOnOwner());
    frameUnchecked_ = frameMargins().isNull();
    checkedFrame_ = frameMargins();
    show();
    // Showing may give a dialog a transient parent of Qt's own choosing.
    if (QWindow* w = windowHandle()) w->setTransientParent(owner ? owner->windowHandle() : nullptr);
    // The desktop tells the frame's size some time after mapping the window, without moving it:
    // look again every few milliseconds, for a while, until the frame is known and for a second
    // after, for a frame told late.
    if (frameUnchecked_) {
      auto* look = new QTimer(this);
      look->setInterval(20);
      QObject::connect(look, &QTimer::timeout, this, [this, look, tries = 0, after = 0]() mutable {
        keepFrameInside();
        // A busy desktop may still shift the window as it settles: it goes back.
        if (!frameUnchecked_ && keptAt_.isValid() && !placing_ && isVisible() && !isMaximized() &&
            !isFullScreen() && geometry() != keptAt_) {
          placing_ = true;
          setGeometry(keptAt_);
          placing_ = false;
          reportGeometryOf(keptAt_);
        }
        if (++tries > 500 || (!frameUnchecked_ && ++after > 50)) {
          keptAt_ = QRect();
          look->deleteLater();
        }
      });
      look->start();
    }
  }
  raise();
  activateWindow();
}

// The canvas's renderer follows what the figure draws (Color, Colormap, size) by itself.
void FigureWindow::apply(hg::PropId id) {
  static const hg::PropId numberTitle = hg::propIdOf("NumberTitle"),
                          resize = hg::propIdOf("Resize"),
                          windowStyle = hg::propIdOf("WindowStyle"),
                          shape = hg::propIdOf("PointerShapeCData"),
                          hotSpot = hg::propIdOf("PointerShapeHotSpot");
  if (id == hg::prop::Name || id == numberTitle) {
    updateTitle();
  } else if (id == hg::prop::Position || id == hg::prop::Units || id == resize) {
    placeFromModel(isVisible());
  } else if (id == hg::prop::Visible) {
    updateVisibility();
  } else if (id == windowStyle) {
    updateModality();
  } else if (id == hg::prop::Pointer || id == shape || id == hotSpot) {
    updatePointer();
  }
}

void FigureWindow::applyAll() {
  updateTitle();
  updatePointer();
  updateModality();
  placeFromModel(false);
  updateVisibility();
}

}  // namespace calvian::qt
