#include "platform/qt/figure_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/model_call.h"
#include "platform/qt/pixel_mapping.h"
#include "platform/qt/pointer_shape.h"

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
  placeFromModel();
}

void FigureWindow::placeFromModel() {
  if (!hg::ishandle(figure_)) return;
  const QRect client = screenRectOf(hg::pixelPosition(figure_), screenHeight());
  const int chrome = chromeHeight();
  const QRect window(client.x(), client.y() - chrome, client.width(), client.height() + chrome);
  placing_ = true;
  if (hg::wordOf(figure_, hg::propIdOf("Resize")) == "off") {
    setFixedSize(window.size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  setGeometry(window);
  layOut();
  placing_ = false;
}

void FigureWindow::reportGeometry() {
  if (placing_ || !isVisible() || !hg::ishandle(figure_)) return;
  const int chrome = chromeHeight();
  const QRect g = geometry();
  const QRect client(g.x(), g.y() + chrome, g.width(), std::max(0, g.height() - chrome));
  const hg::PixelRect position = positionOfScreenRect(client, screenHeight());
  if (samePlace(position, hg::pixelPosition(figure_))) return;
  // A move and a resize of one change come as two events: the model hears of it once.
  if (pendingReport_) {
    *pendingReport_ = position;
    return;
  }
  pendingReport_ = std::make_shared<hg::PixelRect>(position);
  QPointer<FigureWindow> self(this);
  postModelCall([self, fig = figure_, slot = pendingReport_] {
    if (self && self->pendingReport_ == slot) self->pendingReport_.reset();
    hg::figureResized(fig, *slot);
  });
}

void FigureWindow::moveEvent(QMoveEvent*) {
  reportGeometry();
}

void FigureWindow::resizeEvent(QResizeEvent*) {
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
  const bool modal = hg::wordOf(figure_, hg::propIdOf("WindowStyle")) == "modal";
  const Qt::WindowModality want = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() == want) return;
  // Qt takes a new modality only while the window is hidden.
  const bool shown = isVisible();
  if (shown) hide();
  setWindowModality(want);
  if (shown) show();
}

void FigureWindow::updatePointer() {
  const std::string pointer = hg::wordOf(figure_, hg::prop::Pointer);
  canvas_->setPointer(pointerCursor(pointer, hg::get(figure_, "PointerShapeCData"),
                                    hg::get(figure_, "PointerShapeHotSpot")),
                      pointer == "fullcrosshair");
}

void FigureWindow::updateVisibility() {
  if (hg::isVisible(figure_)) {
    if (isVisible()) {
      raise();  // shown again (figure(h)): brought to the front
    } else {
      placeFromModel();
      show();
    }
  } else {
    hide();
  }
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
    placeFromModel();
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
  placeFromModel();
  updateVisibility();
}

}  // namespace calvian::qt
