#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

class QMenuBar;
class QToolBar;
class QWindow;

namespace calvian::qt {

class FigureCanvas;

// The top-level window of a figure: the menu bar (when the figure has menus), its toolbars
// stacked below it, and the canvas, whose screen rectangle is the figure's Position. Follows
// Name/NumberTitle (title), Position/Units, Visible, Resize, WindowStyle ("modal"), Pointer and
// the pointer shape. A move or resize by the user is reported to the model; closing the window
// asks the model (CloseRequestFcn), which decides. Showing the window (or showing it again, as
// figure(h) does) brings it to the front and gives it the focus; it never opens outside the
// screen's available area. A non-modal window stays above its owner (the program's main window),
// as a palette does; a modal one opens centred over the window that opened it, and a dialog of
// the dialog step stays above the window it was shown over.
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

  // The window this one belongs to when it is shown: the main window for a non-modal window, the
  // window that opened it for a modal one; nullptr for none. Asked at each show.
  std::function<FigureWindow*(const FigureWindow&)> ownerOf;
  bool modal() const;
  // Whether the window opens centred on its owner's frame: a modal window, or a dialog the dialog
  // step centred ("DialogCentred").
  bool centredOnOwner() const;
  // The window a dialog was shown over by the program's dialog step (its application data
  // "DialogOwner"), while that window lives; kRoot for none. Such a window is a dialog of it.
  hg::Handle dialogOwner() const;
  // Frame size around the client area as last seen (nothing before the first show).
  QMargins frameMargins() const;

  // A property of the figure changed.
  void apply(hg::PropId id);
  void applyAll();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool menuBarShown() const;
  int chromeHeight() const;
  void layOut();
  // Places the window where the figure's Position says; `inside` keeps it inside the screen's
  // available area (and tells the model of the move), `centreOn` centres it over that window.
  void placeFromModel(bool inside, const FigureWindow* owner = nullptr, bool centre = false);
  void relateTo(FigureWindow* owner);
  void reportGeometry();
  // Whether a desktop is framing the window before showing it: the places it passes through
  // meanwhile are no move of the window.
  bool beingFramed() const;
  void followFocusWindow();
  void reportGeometryOf(const QRect& window);
  // Whether the window was asked to leave the maximised or full-screen state and the desktop
  // has not yet given it its restored place.
  bool restoring() const;
  static QRect centredWithFrame(const QRect& window, const QMargins& frame,
                                const FigureWindow& over);
  void keepFrameInside();
  void reportPosition(const hg::PixelRect& position);
  void updateTitle();
  void updateModality();
  void updatePointer();
  void updateVisibility();

  hg::Handle figure_;
  FigureCanvas* canvas_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::vector<QPointer<QToolBar>> toolBars_;
  bool placing_ = false;
  bool frameUnchecked_ = false;
  bool reportWhenShown_ = false;  // a place held back while the desktop framed the window
  QPointer<QWindow> watched_;     // the native window whose showing is watched
  QMargins checkedFrame_;         // the desktop's frame when the window was last kept inside
  QRect keptAt_;  // where keepFrameInside put the window; held while the desktop settles
  // Where the program last placed the window, and the window it is centred on (modal dialogs):
  // both are placed again once the desktop's frame is known.
  QRect intended_;
  QPointer<const FigureWindow> centreOn_;
  // The new place posted to the model and not yet delivered, the Position it replaces, and
  // whether the window was maximised or full-screen when it was taken: a place the program sets
  // meanwhile wins over it, and a place of a maximised window that is restored before the model
  // hears of it is dropped (it would become the place the window is restored to).
  struct PendingPlace {
    hg::PixelRect from, to;
    bool filled = false;
  };
  std::shared_ptr<PendingPlace> pendingReport_;
  // The model's place before the window was maximised or made full-screen, and the window's
  // geometry while it was: held until the desktop restores the window.
  std::optional<hg::PixelRect> normalPlace_;
  QRect filledGeometry_;
};

}  // namespace calvian::qt
