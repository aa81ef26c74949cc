#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

class QMenuBar;
class QToolBar;

namespace calvian::qt {

class FigureCanvas;

// The top-level window of a figure: the menu bar (when the figure has menus), its toolbars
// stacked below it, and the canvas, whose screen rectangle is the figure's Position. Follows
// Name/NumberTitle (title), Position/Units, Visible, Resize, WindowStyle ("modal"), Pointer and
// the pointer shape. A move or resize by the user is reported to the model; closing the window
// asks the model (CloseRequestFcn), which decides.
class FigureWindow : public QWidget {
 public:
  explicit FigureWindow(hg::Handle figure);
  ~FigureWindow() override;

  hg::Handle figure() const { return figure_; }
  FigureCanvas* canvas() const { return canvas_; }

  // The menu bar, made on first use.
  QMenuBar* menuBar();
  void addToolBar(QToolBar* toolBar);
  void removeToolBar(QToolBar* toolBar);
  // The menu bar or the toolbars changed: lay the window out again, keeping the canvas where
  // the figure's Position puts it.
  void chromeChanged();

  // A property of the figure changed.
  void apply(hg::PropId id);
  void applyAll();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool menuBarShown() const;
  int chromeHeight() const;
  void layOut();
  void placeFromModel();
  void reportGeometry();
  void updateTitle();
  void updateModality();
  void updatePointer();
  void updateVisibility();

  hg::Handle figure_;
  FigureCanvas* canvas_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::vector<QPointer<QToolBar>> toolBars_;
  bool placing_ = false;
  // The new place posted to the model and not yet delivered.
  std::shared_ptr<hg::PixelRect> pendingReport_;
};

}  // namespace calvian::qt
