#pragma once

#include <QPointer>
#include <memory>
#include <unordered_map>

#include "platform/graphics/backend.h"
#include "platform/graphics/handle.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace calvian::qt {

class ContextMenuView;
class ControlView;
class FigureWindow;
class MenuItemView;
class ToolBarView;
class ToolView;

// Mirrors the object model in Qt: one top-level window per figure, a native widget per control,
// menus, context menus and toolbars. It learns of every change through the model's observer
// interface and updates only what changed; the drawing is repainted by each canvas's renderer,
// which observes the model too and asks for just the changed area (QWidget::update coalesces). A
// deleted figure's window disappears at once and is freed when the event that deleted it is over.
class WindowMirror : public hg::ModelObserver {
 public:
  // Mirrors the objects that exist now, and observes the current world from then on.
  WindowMirror();
  ~WindowMirror() override;
  WindowMirror(const WindowMirror&) = delete;
  WindowMirror& operator=(const WindowMirror&) = delete;

  // The Qt side of an object, or nullptr.
  FigureWindow* window(hg::Handle figure) const;
  QWidget* controlWidget(hg::Handle control) const;
  QAction* menuAction(hg::Handle itemOrTool) const;  // a uimenu, push tool or toggle tool
  QMenu* contextMenu(hg::Handle menu) const;
  QToolBar* toolBar(hg::Handle toolBar) const;
  // The program's main window: the oldest shown figure with menus of its own (the program's
  // palettes, dialogs and splash windows have none, or come after it). nullptr for none.
  FigureWindow* mainWindow() const;
  // The window a window belongs to when it is shown (see FigureWindow::ownerOf).
  FigureWindow* ownerOf(const FigureWindow& window) const;

  void objectCreated(hg::Handle h) override;
  void propertyChanged(hg::Handle h, hg::PropId id) override;
  void childrenReordered(hg::Handle parent) override;
  void objectDeleting(hg::Handle h) override;
  void focusGiven(hg::Handle control) override;

 private:
  void mirrorTree(hg::Handle h);
  void forgetTree(hg::Handle h);
  void forget(hg::Handle h);
  void placeControls(hg::Handle figure);
  void restackControls(hg::Handle figure);
  void orderMenu(hg::Handle parent);
  void orderTools(hg::Handle toolBar);
  void menuBarChanged(hg::Handle item);
  QWidget* menuContainer(hg::Handle parent);

  std::unordered_map<hg::Handle, QPointer<FigureWindow>> windows_;
  std::unordered_map<hg::Handle, std::unique_ptr<ControlView>> controls_;
  std::unordered_map<hg::Handle, std::unique_ptr<MenuItemView>> menus_;
  std::unordered_map<hg::Handle, std::unique_ptr<ContextMenuView>> contextMenus_;
  std::unordered_map<hg::Handle, std::unique_ptr<ToolBarView>> toolBars_;
  std::unordered_map<hg::Handle, std::unique_ptr<ToolView>> tools_;
};

}  // namespace calvian::qt
