// Edit boxes that report their text when the keyboard focus leaves them, boxes the program gives
// the focus, and tooltips that go with the pointer or with their control.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "qt_fixture.h"
#include "window_order.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

class EditFocusTest : public QtBackendTest {
 protected:
  EditFocusTest() {
    fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 100, 400, 300})}});
    settle();
    QWidget* w = &windowOf(fig);
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
  }

  Handle edit(const std::string& tag, double y) {
    const Handle h = hg::create(hg::Type::Uicontrol, fig,
                                {{"Style", "edit"},
                                 {"Tag", tag},
                                 {"String", "0"},
                                 {"Position", Value::row({10, y, 120, 24})}});
    hg::setCallback(h, "Callback", hg::Callback::bound([this, tag](const hg::CallContext& c) {
                      const bool byReturn = c.eventData.isStruct();
                      ran.push_back(tag + (byReturn ? " by return" : " on leaving"));
                    }));
    settle();
    return h;
  }
  QLineEdit* lineEdit(Handle h) { return qobject_cast<QLineEdit*>(windows().controlWidget(h)); }

  // Keys as the keyboard delivers them to the widget with the focus.
  static void key(int code, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    settle();
  }
  static void typeText(const QString& text) {
    for (QChar c : text) key(c.unicode(), QString(c));
  }

  Handle fig;
};

TEST_F(EditFocusTest, TabOutOfABoxReportsItsChangedTextOnce) {
  const Handle from = edit("from", 200), step = edit("step", 160);
  hg::focusControl(from);  // the program puts the user in the first box
  settle();
  ASSERT_EQ(QApplication::focusWidget(), lineEdit(from));
  EXPECT_EQ(lineEdit(from)->selectedText(), "0") << "typing replaces the old text";

  typeText("1250.5");
  EXPECT_TRUE(ran.empty()) << "nothing is reported while typing";
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), lineEdit(step));
  EXPECT_EQ(hg::get(from, "String").str(), "1250.5");
  EXPECT_EQ(ran, std::vector<std::string>{"from on leaving"});

  // Leaving a box whose text did not change reports nothing.
  key(Qt::Key_Backtab);
  key(Qt::Key_Tab);
  EXPECT_EQ(ran.size(), 1u);

  // Return reports once; leaving afterwards with the same text does not report again.
  lineEdit(step)->selectAll();
  typeText("5");
  key(Qt::Key_Return, "\r");
  key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), lineEdit(from));
  EXPECT_EQ(ran, (std::vector<std::string>{"from on leaving", "step by return"}));
  EXPECT_EQ(hg::get(step, "String").str(), "5");
}

TEST_F(EditFocusTest, AClickInTheWindowReportsTheTextLeftInTheBox) {
  const Handle to = edit("to", 200);
  hg::setCallback(fig, "WindowButtonDownFcn",
                  hg::Callback::bound([this](const hg::CallContext&) { ran.push_back("press"); }));
  hg::focusControl(to);
  settle();
  typeText("1300");
  click(&canvasOf(fig), QPointF(300, 40));
  EXPECT_EQ(hg::get(to, "String").str(), "1300");
  EXPECT_EQ(ran, (std::vector<std::string>{"to on leaving", "press"}))
      << "the text reaches the program before the press does";
}

class TooltipTest : public QtBackendTest {
 protected:
  TooltipTest() {
    fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 100, 400, 300})}});
    button = hg::create(hg::Type::Uicontrol, fig,
                        {{"Style", "pushbutton"},
                         {"String", "Where?"},
                         {"TooltipString", "Layer that receives the result"},
                         {"Position", Value::row({10, 10, 120, 30})}});
    settle();
    show();
  }
  // The pointer rests on the button once the desktop shows the window and gives it the focus: a
  // tooltip is shown for the active window only, and the focus coming later takes it away.
  void show() {
    windowOf(fig).show();
    ASSERT_TRUE(waitForDesktopFocus(windowOf(fig))) << "the desktop did not focus the window";
  }
  QWidget* widget() { return windows().controlWidget(button); }
  // The tooltip as the pointer resting on the button brings it up.
  void hover() {
    ASSERT_EQ(QApplication::activeWindow(), &windowOf(fig)) << "the window lost the focus";
    QWidget* w = widget();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &help);
    settle();
    ASSERT_TRUE(QToolTip::isVisible());
    ASSERT_EQ(QToolTip::text(), "Layer that receives the result");
  }
  // A tooltip fades out shortly after it is told to go.
  static bool tooltipGoes() {
    QElapsedTimer waited;
    waited.start();
    while (QToolTip::isVisible() && waited.elapsed() < 3000) settle();
    return !QToolTip::isVisible();
  }

  Handle fig, button;
};

TEST_F(TooltipTest, ATooltipGoesWithThePointerOrWithItsControl) {
  hover();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget(), &leave);
  EXPECT_TRUE(tooltipGoes()) << "the pointer left the button";

  hover();
  hg::set(button, "Visible", "off");
  EXPECT_TRUE(tooltipGoes()) << "the button was hidden";

  hg::set(button, "Visible", "on");
  settle();
  hover();
  hg::set(button, "Enable", "off");
  EXPECT_TRUE(tooltipGoes()) << "the button was disabled";

  hg::set(button, "Enable", "on");
  settle();
  hover();
  windowOf(fig).hide();
  EXPECT_TRUE(tooltipGoes()) << "the window was hidden";

  show();
  hover();
  hg::deleteObject(button);
  EXPECT_TRUE(tooltipGoes()) << "the button was deleted";
}

}  // namespace
}  // namespace calvian::qt
