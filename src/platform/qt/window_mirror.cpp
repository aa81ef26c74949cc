/*
 * Keeps a tree of Qt windows and widgets matching the model's objects. The constructor mirrors
 * what exists and then registers as observer; from there on, creation, property changes,
 * reordering and deletion arrive as notifications. Each mirrored object has an entry under its
 * handle in the map for its kind, and the entry's view does the Qt work. Parents must be mirrored
 * before their children, because a child's view is built into the window, menu or toolbar found
 * through the parent.
 */
#include "platform/qt/window_mirror.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

#include "platform/graphics/callback_runner.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/qt/context_menu_view.h"
#include "platform/qt/control_view.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/figure_window.h"
#include "platform/qt/menu_item_view.h"
#include "platform/qt/tool_bar_view.h"
#include "platform/qt/tool_view.h"

namespace calvian::qt {

using hg::Handle;
using hg::Type;

namespace {

// Children in the order they were made (the model lists them newest first).
hg::Handles creationOrder(Handle parent) {
  // Reverses whatever order the model gives at the moment: [c b a] becomes [a b c]. The ordering
  // methods below rely on this after a reorder.
  hg::Handles c = hg::allChildren(parent);
  std::reverse(c.begin(), c.end());
  return c;
}

bool hasShownMenus(Handle figure) {
  for (Handle c : hg::allChildren(figure))
    if (hg::typeOf(c) == Type::Uimenu && hg::isVisible(c)) return true;
  return false;
}

// Returns a borrowed pointer to the view, or null when the handle has no entry. The map keeps
// ownership, so the pointer is good only until that entry is erased.
template <typename Map>
auto* find(const Map& map, Handle h) {
  const auto it = map.find(h);
  return it == map.end() ? nullptr : &*it->second;
}

// Puts a container's actions back in the order given, each after its separator.
void reorderActions(QWidget* container, const std::vector<std::pair<QAction*, QAction*>>& items) {
  // removeAction only detaches an action and does not delete it. Taking all of them out before
  // adding leaves any action that is not in the list ahead of those put back.
  for (const auto& [separator, action] : items) {
    container->removeAction(separator);
    container->removeAction(action);
  }
  for (const auto& [separator, action] : items) {
    container->addAction(separator);
    container->addAction(action);
  }
}

}  // namespace

WindowMirror::WindowMirror() {
  for (Handle h : creationOrder(hg::kRoot)) mirrorTree(h);
  hg::addObserver(this);
}

WindowMirror::~WindowMirror() {
  // Notifications stop first, then the views go before the windows that hold their widgets, and
  // tools before their toolbars.
  hg::removeObserver(this);
  tools_.clear();
  toolBars_.clear();
  menus_.clear();
  contextMenus_.clear();
  controls_.clear();
  for (auto& [h, w] : windows_) delete w.data();
}

FigureWindow* WindowMirror::window(Handle figure) const {
  const auto it = windows_.find(figure);
  return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* WindowMirror::controlWidget(Handle control) const {
  const ControlView* v = find(controls_, control);
  return v ? v->widget() : nullptr;
}

FigureWindow* WindowMirror::mainWindow() const {
  for (Handle h : creationOrder(hg::kRoot)) {
    FigureWindow* w = window(h);
    // The main window is the first figure in creation order that is visible, not modal and has at
    // least one visible top-level menu.
    if (w && hg::isVisible(h) && !w->modal() && hasShownMenus(h)) return w;
  }
  return nullptr;
}

// A window of the dialog step belongs to the window it was shown over. Any other modal window
// opens over the window whose callback opened it, else over the active window, else over the main
// window; any other non-modal one belongs to the main window.
FigureWindow* WindowMirror::ownerOf(const FigureWindow& window) const {
  FigureWindow* main = mainWindow();
  // Rejects a missing window, a hidden one and the window itself, which cannot be its own owner.
  const auto usable = [&window](FigureWindow* w) {
    return w && w != &window && w->isVisible() ? w : nullptr;
  };
  // The root handle stands for "no owner given". An owner that is hidden or gone falls through to
  // the rules below.
  if (const Handle asker = window.dialogOwner(); asker != hg::kRoot)
    if (FigureWindow* w = usable(this->window(asker))) return w;
  if (!window.modal()) return main == &window ? nullptr : main;
  const Handle caller = hg::gcbf();
  if (FigureWindow* w = usable(caller != hg::kRoot ? this->window(caller) : nullptr)) return w;
  // The cast gives null both when no window is active and when the active one is not a figure
  // window.
  if (FigureWindow* w = usable(dynamic_cast<FigureWindow*>(QApplication::activeWindow()))) return w;
  return usable(main);
}

// An edit box given the focus has its text selected, so that typing replaces it.
void WindowMirror::focusGiven(Handle control) {
  QWidget* w = controlWidget(control);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

QAction* WindowMirror::menuAction(Handle h) const {
  if (const MenuItemView* m = find(menus_, h)) return m->action();
  if (const ToolView* t = find(tools_, h)) return t->action();
  return nullptr;
}

QMenu* WindowMirror::contextMenu(Handle menu) const {
  const ContextMenuView* v = find(contextMenus_, menu);
  return v ? v->menu() : nullptr;
}

QToolBar* WindowMirror::toolBar(Handle toolBar) const {
  const ToolBarView* v = find(toolBars_, toolBar);
  return v ? v->toolBar() : nullptr;
}

void WindowMirror::mirrorTree(Handle h) {
  // The object comes before its children, whose views look up the parent's.
  objectCreated(h);
  for (Handle c : creationOrder(h)) mirrorTree(c);
}

// Finds the widget that holds the menu items of `parent`: a figure's menu bar, a menu's submenu or
// a context menu. Null means that the parent is not mirrored or cannot hold menu items.
QWidget* WindowMirror::menuContainer(Handle parent) {
  switch (hg::typeOf(parent)) {
    case Type::Figure:
      if (FigureWindow* w = window(parent)) return w->menuBar();
      return nullptr;
    case Type::Uimenu:
      if (MenuItemView* m = find(menus_, parent)) return m->submenu();
      return nullptr;
    case Type::Uicontextmenu:
      if (ContextMenuView* c = find(contextMenus_, parent)) return c->menu();
      return nullptr;
    default:
      return nullptr;
  }
}

void WindowMirror::objectCreated(Handle h) {
  const Type type = hg::typeOf(h);
  if (type == Type::Root) return;
  if (type == Type::Figure) {
    auto* w = new FigureWindow(h);
    windows_[h] = w;
    // Both hooks capture this mirror, which is why forget clears them on a window that outlives
    // its entry.
    w->canvas()->onResized = [this, h] { placeControls(h); };
    w->ownerOf = [this](const FigureWindow& fw) { return ownerOf(fw); };
    w->applyAll();
    return;
  }
  if (type == Type::Axes || hg::isAxesChild(type)) return;  // drawn by the canvas's renderer
  const Handle parent = hg::parentOf(h);
  FigureWindow* w = window(hg::figureOf(h));
  // An object whose figure has no window gets no view.
  if (!w) return;
  switch (type) {
    case Type::Uicontrol:
      controls_[h] = std::make_unique<ControlView>(h, w->canvas());
      break;
    case Type::Uimenu:
      // An item whose parent has no container is left out, and its own children then find no
      // container either.
      if (QWidget* container = menuContainer(parent)) {
        menus_[h] = std::make_unique<MenuItemView>(h, container);
        menuBarChanged(h);
      }
      break;
    case Type::Uicontextmenu:
      contextMenus_[h] = std::make_unique<ContextMenuView>(h, w->canvas());
      break;
    case Type::Uitoolbar:
      toolBars_[h] = std::make_unique<ToolBarView>(h, w);
      break;
    case Type::Uipushtool:
    case Type::Uitoggletool:
      if (ToolBarView* bar = find(toolBars_, parent))
        tools_[h] = std::make_unique<ToolView>(h, bar->toolBar());
      break;
    default:
      break;
  }
}

void WindowMirror::propertyChanged(Handle h, hg::PropId id) {
  if (id == hg::prop::Parent) {
    // Moved to another parent: mirrored again there.
    const Type type = hg::typeOf(h);
    if (type == Type::Axes || hg::isAxesChild(type)) return;
    // The views are tied to the window or container they were built in, so the whole subtree is
    // dropped and built again.
    forgetTree(h);
    mirrorTree(h);
    return;
  }
  if (FigureWindow* w = window(h)) {
    w->apply(id);
    // Controls are placed again here as well as when the canvas is resized.
    if (id == hg::prop::Position || id == hg::prop::Units) placeControls(h);
    return;
  }
  if (ControlView* c = find(controls_, h)) {
    c->apply(id);
  } else if (MenuItemView* m = find(menus_, h)) {
    m->apply(id);
    if (id == hg::prop::Visible) menuBarChanged(h);
  } else if (ContextMenuView* cm = find(contextMenus_, h)) {
    cm->apply(id);
  } else if (ToolBarView* tb = find(toolBars_, h)) {
    tb->apply(id);
  } else if (ToolView* t = find(tools_, h)) {
    t->apply(id);
  }
}

void WindowMirror::childrenReordered(Handle parent) {
  switch (hg::typeOf(parent)) {
    case Type::Figure:
      // A figure's children include both controls and top-level menus, so both orders are renewed.
      restackControls(parent);
      orderMenu(parent);
      break;
    case Type::Uimenu:
    case Type::Uicontextmenu:
      orderMenu(parent);
      break;
    case Type::Uitoolbar:
      orderTools(parent);
      break;
    default:
      break;
  }
}

void WindowMirror::objectDeleting(Handle h) {
  const Type type = hg::typeOf(h);
  // Worked out before forget, and the window is told afterwards, when the menu's view is already
  // gone.
  const bool topMenu = type == Type::Uimenu && hg::typeOf(hg::parentOf(h)) == Type::Figure;
  forget(h);
  if (topMenu)
    if (FigureWindow* w = window(hg::parentOf(h))) w->chromeChanged();
}

void WindowMirror::forget(Handle h) {
  // The handle is tried in every map, since erasing a missing key does nothing.
  controls_.erase(h);
  tools_.erase(h);
  toolBars_.erase(h);
  menus_.erase(h);
  contextMenus_.erase(h);
  const auto it = windows_.find(h);
  if (it != windows_.end()) {
    if (FigureWindow* w = it->second) {
      // deleteLater leaves the window alive until the event loop gets to it. Until then it must
      // not call back into this mirror, so the hooks are cut and the canvas is detached first.
      w->canvas()->onResized = nullptr;
      w->ownerOf = nullptr;
      w->canvas()->detach();
      w->hide();
      w->deleteLater();
    }
    windows_.erase(it);
  }
}

void WindowMirror::forgetTree(Handle h) {
  // Children go before their parent, the reverse of mirrorTree, so views are removed while the
  // parent's is still there.
  for (Handle c : hg::allChildren(h)) forgetTree(c);
  forget(h);
}

void WindowMirror::placeControls(Handle figure) {
  for (auto& [h, c] : controls_)
    if (c->figure() == figure) c->place();
}

void WindowMirror::restackControls(Handle figure) {
  // Each raise puts a control above the ones before it, so the last in this order ends on top: a,
  // b, c leaves c uppermost.
  for (Handle c : creationOrder(figure))
    if (ControlView* v = find(controls_, c)) v->raise();
}

void WindowMirror::orderMenu(Handle parent) {
  QWidget* container = menuContainer(parent);
  if (!container) return;
  std::vector<std::pair<QAction*, QAction*>> items;
  // Children without a menu view, such as a figure's axes and controls, are passed over.
  for (Handle c : creationOrder(parent))
    if (MenuItemView* m = find(menus_, c)) items.emplace_back(m->separator(), m->action());
  reorderActions(container, items);
}

void WindowMirror::orderTools(Handle toolBar) {
  ToolBarView* bar = find(toolBars_, toolBar);
  if (!bar) return;
  std::vector<std::pair<QAction*, QAction*>> items;
  for (Handle c : creationOrder(toolBar))
    if (ToolView* t = find(tools_, c)) items.emplace_back(t->separator(), t->action());
  reorderActions(bar->toolBar(), items);
}

// A top-level menu appeared, went or changed visibility: the menu bar may have come or gone.
void WindowMirror::menuBarChanged(Handle item) {
  const Handle parent = hg::parentOf(item);
  // Items inside a submenu or context menu do not affect the menu bar.
  if (hg::typeOf(parent) != Type::Figure) return;
  if (FigureWindow* w = window(parent)) w->chromeChanged();
}

}  // namespace calvian::qt
