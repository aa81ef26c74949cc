/*
 * Builds menus, context menus and toolbars in the graphics model and checks the Qt actions that
 * stand for them, in both directions. Handles created through make are looked up in windows() as
 * QAction, QMenu or QToolBar objects; triggering an action must run the model callback, and
 * hg::set must show on the action. User actions need settle() before their effects are read,
 * because callbacks run from pending events. The recorder callbacks append to ran, which fixes the
 * order in which they fired.
 */
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/qt/context_menu_view.h"
#include "platform/qt/menu_item_view.h"
#include "platform/qt/tool_view.h"
#include "qt_fixture.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

class MenuTest : public QtBackendTest {
 protected:
  MenuTest() {
    fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 100, 400, 300})}});
    settle();
  }
  // Settling after each creation gives the window side time to build its widget, so the tests can
  // look the handle up straight away.
  Handle make(hg::Type type, Handle parent, const hg::PropList& props) {
    const Handle h = hg::create(type, parent, props);
    settle();
    return h;
  }
  // The visible entries of a menu: labels, "-" for a separator.
  static QStringList entries(QWidget* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
      if (a->isVisible()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
  }

  Handle fig;
};

TEST_F(MenuTest, ChoosingAMenuItemRunsItsCallback) {
  const Handle file = make(hg::Type::Uimenu, fig, {{"Label", "&File"}});
  const Handle open = make(hg::Type::Uimenu, file, {{"Label", "&Open..."}, {"Accelerator", "o"}});
  const Handle recent = make(hg::Type::Uimenu, file, {{"Label", "Recent"}, {"Separator", "on"}});
  const Handle job = make(hg::Type::Uimenu, recent, {{"Label", "plan.tmt"}, {"Checked", "on"}});
  hg::setCallback(open, "Callback", recorder("open"));
  hg::setCallback(job, "Callback", recorder("job"));
  hg::setCallback(recent, "Callback", recorder("recent opens"));

  QMenuBar* bar = windowOf(fig).menuBar();
  EXPECT_EQ(entries(bar), QStringList{"&File"});
  QMenu* fileMenu = windows().menuAction(file)->menu();
  ASSERT_NE(fileMenu, nullptr);
  EXPECT_EQ(entries(fileMenu), (QStringList{"&Open...", "-", "Recent"}));
  EXPECT_EQ(windows().menuAction(open)->shortcut(), QKeySequence("Ctrl+O"));
  QAction* jobAction = windows().menuAction(job);
  EXPECT_TRUE(jobAction->isChecked());

  windows().menuAction(open)->trigger();
  settle();
  jobAction->trigger();  // Qt would uncheck it; the model says it stays checked
  settle();
  EXPECT_TRUE(jobAction->isChecked());
  // A submenu is opened rather than chosen, so its callback is tied to the menu being about to
  // show; emitting the signal stands in for opening it.
  emit windows().menuAction(recent)->menu()->aboutToShow();
  settle();
  EXPECT_EQ(ran, (std::vector<std::string>{"open", "job", "recent opens"}));

  hg::set(open, "Enable", "off");
  EXPECT_FALSE(windows().menuAction(open)->isEnabled());
  hg::set(job, "Checked", "off");
  EXPECT_FALSE(jobAction->isChecked());
  // Position counts from 1 among the siblings, so Recent moves ahead of Open, and its separator
  // moves with it.
  hg::set(recent, "Position", 1.0);
  EXPECT_EQ(entries(fileMenu), (QStringList{"-", "Recent", "&Open..."}));
  hg::set(open, "Visible", "off");
  EXPECT_EQ(entries(fileMenu), (QStringList{"-", "Recent"}));
  hg::deleteObject(recent);
  settle();
  EXPECT_TRUE(entries(fileMenu).isEmpty());
  windows().menuAction(open)->trigger();  // disabled and hidden: no callback
  settle();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(MenuTest, ARightPressPopsUpTheContextMenu) {
  const Handle ax = make(hg::Type::Axes, fig,
                         {{"Units", "pixels"},
                          {"Position", Value::row({0, 0, 400, 300})},
                          {"XLim", Value::row({0, 400})},
                          {"YLim", Value::row({0, 300})}});
  const Handle menu = make(hg::Type::Uicontextmenu, fig, {});
  const Handle item = make(hg::Type::Uimenu, menu, {{"Label", "Delete"}});
  hg::setCallback(item, "Callback", recorder("delete"));
  // The line lies at y = 100 from the bottom of a 300-pixel axes, which is canvas y = 300 - 100 =
  // 200 from the top. The click at (200, 200) therefore lands on it.
  make(hg::Type::Line, ax,
       {{"XData", Value::row({0, 400})},
        {"YData", Value::row({100, 100})},
        {"UIContextMenu", Value(menu)}});
  QMenu* popup = windows().contextMenu(menu);
  ASSERT_NE(popup, nullptr);
  click(&canvasOf(fig), QPointF(200, 200), Qt::RightButton);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(entries(popup), QStringList{"Delete"});
  windows().menuAction(item)->trigger();
  // Hiding the popup by hand must be reported back to the model, which is why Visible is read
  // after settling.
  popup->hide();
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"delete"});
  EXPECT_EQ(hg::get(menu, "Visible").str(), "off");
}

TEST_F(MenuTest, ToolbarsHoldPushAndToggleTools) {
  // Global canvas rectangle before any toolbar exists; adding one must neither move nor resize the
  // drawing area.
  const QRect canvasBefore(canvasOf(fig).mapToGlobal(QPoint(0, 0)), canvasOf(fig).size());
  const Handle bar = make(hg::Type::Uitoolbar, fig, {});
  // The icon is 16 x 16 pixels in three colour planes, hence 16 * 16 * 3 = 768 values.
  const Handle zoom = make(hg::Type::Uipushtool, bar,
                           {{"TooltipString", "Zoom"},
                            {"CData", Value::array({16, 16, 3}, std::vector<double>(768, 0.2))}});
  const Handle grid = make(hg::Type::Uitoggletool, bar, {{"Separator", "on"}});
  hg::setCallback(zoom, "ClickedCallback", recorder("zoom"));
  hg::setCallback(grid, "OnCallback", recorder("grid on"));
  hg::setCallback(grid, "OffCallback", recorder("grid off"));
  QToolBar* toolBar = windows().toolBar(bar);
  ASSERT_NE(toolBar, nullptr);
  EXPECT_TRUE(toolBar->isVisible());
  EXPECT_EQ(QRect(canvasOf(fig).mapToGlobal(QPoint(0, 0)), canvasOf(fig).size()), canvasBefore);
  QAction* zoomAction = windows().menuAction(zoom);
  EXPECT_EQ(zoomAction->toolTip(), "Zoom");
  EXPECT_FALSE(zoomAction->icon().isNull());
  EXPECT_EQ(entries(toolBar), (QStringList{"", "-", ""}));

  zoomAction->trigger();
  settle();
  QAction* gridAction = windows().menuAction(grid);
  // The toggle flips State in the model as well: the first trigger turns it on and runs
  // OnCallback, the second turns it off and runs OffCallback.
  gridAction->trigger();
  settle();
  EXPECT_EQ(hg::get(grid, "State").str(), "on");
  EXPECT_TRUE(gridAction->isChecked());
  gridAction->trigger();
  settle();
  EXPECT_FALSE(gridAction->isChecked());
  EXPECT_EQ(ran, (std::vector<std::string>{"zoom", "grid on", "grid off"}));
  hg::set(grid, "State", "on");
  EXPECT_TRUE(gridAction->isChecked());
}

}  // namespace
}  // namespace calvian::qt
