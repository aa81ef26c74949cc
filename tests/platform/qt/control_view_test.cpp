/*
 * Checks the link between uicontrol objects and their Qt widgets in both directions: properties
 * set on the model must show in the widget, and clicks, signals and events on the widget must
 * change the model and run callbacks. A test creates a control through the fixture, which settles
 * before handing back the handle, and then fetches the widget by its expected class. Callbacks
 * leave their names in a shared list, so a test can check order and number of calls. Positions
 * count y from the bottom of the figure, widget geometry from the top.
 */
#include "platform/qt/control_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include "qt_fixture.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

class ControlTest : public QtBackendTest {
 protected:
  ControlTest() {
    fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 100, 400, 300})}});
    settle();
  }

  // Settling before the return matters, since tests ask for the widget straight away.
  Handle control(const hg::PropList& props) {
    const Handle h = hg::create(hg::Type::Uicontrol, fig, props);
    settle();
    return h;
  }
  // The cast gives null when the style produced another widget class. The failure is recorded with
  // EXPECT because the ASSERT macros need a function that returns void.
  template <typename W>
  W* widgetOf(Handle h) {
    auto* w = qobject_cast<W*>(windows().controlWidget(h));
    EXPECT_NE(w, nullptr);
    return w;
  }

  Handle fig;
};

TEST_F(ControlTest, PressingAPushButtonRunsItsCallback) {
  const Handle b = control({{"Style", "pushbutton"},
                            {"String", "Save & exit"},
                            {"Position", Value::row({10, 10, 120, 30})}});
  hg::setCallback(b, "Callback", recorder("pressed"));
  auto* button = widgetOf<QPushButton>(b);
  // Qt takes a single ampersand as a shortcut mark, so it is doubled to be shown as text.
  EXPECT_EQ(button->text(), "Save && exit");
  // The top edge is 300 - 10 - 30 = 260.
  EXPECT_EQ(button->geometry(), QRect(10, 260, 120, 30));
  click(button, QPointF(5, 5));
  EXPECT_EQ(ran, std::vector<std::string>{"pressed"});
  EXPECT_EQ(hg::get(fig, "CurrentObject").number(0), b);
}

TEST_F(ControlTest, AButtonMayDeleteItsOwnWindow) {
  const Handle b = control({{"Style", "pushbutton"}, {"Callback", "delete(gcbf)"}});
  // A QPointer turns null when its widget is destroyed. Plain pointers would dangle here, because
  // the callback deletes the figure that holds the button being clicked.
  QPointer<QWidget> button = windows().controlWidget(b);
  QPointer<FigureWindow> window = windows().window(fig);
  click(button, QPointF(5, 5));
  EXPECT_FALSE(hg::ishandle(fig));
  EXPECT_TRUE(button.isNull());
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(console.empty());
}

TEST_F(ControlTest, ModelChangesUpdateTheWidget) {
  const Handle b = control({{"Style", "pushbutton"}, {"String", "One"}});
  auto* button = widgetOf<QPushButton>(b);
  // No settle follows the changes in this test, so the widget has to be up to date when set
  // returns.
  hg::set(b, "String", "Two");
  EXPECT_EQ(button->text(), "Two");
  hg::set(b, "Enable", "off");
  EXPECT_FALSE(button->isEnabled());
  // An inactive control keeps its normal look, but the mouse passes through it.
  hg::set(b, "Enable", "inactive");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
  hg::set(b, "Visible", "off");
  EXPECT_FALSE(button->isVisible());
  hg::set(b, "Visible", "on");
  EXPECT_TRUE(button->isVisible());
  hg::set(b, {{"TooltipString", "Saves the job"},
              {"FontWeight", "bold"},
              {"BackgroundColor", Value::row({1, 0, 0})},
              {"Position", Value::row({0, 0, 50, 20})}});
  EXPECT_EQ(button->toolTip(), "Saves the job");
  EXPECT_TRUE(button->font().bold());
  EXPECT_EQ(button->palette().color(QPalette::Button), QColor(255, 0, 0));
  EXPECT_EQ(button->geometry(), QRect(0, 280, 50, 20));
  hg::set(b, "CData", Value::array({2, 2, 3}, std::vector<double>(12, 0.5)));
  EXPECT_EQ(button->iconSize(), QSize(2, 2));
  EXPECT_FALSE(button->icon().isNull());

  // A new style makes a new widget.
  hg::set(b, "Style", "text");
  // The earlier button pointer belongs to the old style, so the widget is looked up again. Its
  // text comes from the model's String.
  auto* label = widgetOf<QLabel>(b);
  EXPECT_EQ(label->text(), "Two");
}

TEST_F(ControlTest, ADisabledControlLetsThePressReachTheFigure) {
  const Handle b = control(
      {{"Style", "pushbutton"}, {"Enable", "off"}, {"Position", Value::row({10, 10, 120, 30})}});
  hg::setCallback(b, "Callback", recorder("callback"));
  hg::setCallback(b, "ButtonDownFcn", recorder("button down"));
  hg::setCallback(fig, "WindowButtonDownFcn", recorder("window down"));
  // Canvas row 280 is 300 - 280 = 20 from the bottom, which puts the press inside the button's 10
  // to 40.
  click(&canvasOf(fig), QPointF(20, 280));
  EXPECT_EQ(ran, (std::vector<std::string>{"window down", "button down"}));
}

TEST_F(ControlTest, ButtonsSwitchTheirValue) {
  const Handle c = control({{"Style", "checkbox"}, {"String", "Snap"}});
  auto* box = widgetOf<QCheckBox>(c);
  click(box, QPointF(5, 5));
  EXPECT_EQ(hg::get(c, "Value").number(0), 1);
  EXPECT_TRUE(box->isChecked());
  hg::set(c, "Value", 0.0);
  EXPECT_FALSE(box->isChecked());
  const Handle t = control({{"Style", "togglebutton"}, {"Value", 1.0}});
  EXPECT_TRUE(widgetOf<QPushButton>(t)->isChecked());
}

TEST_F(ControlTest, EditBoxesCommitTheirText) {
  const Handle e = control({{"Style", "edit"}, {"String", "12.5"}});
  hg::setCallback(e, "Callback", recorder("edited"));
  auto* edit = widgetOf<QLineEdit>(e);
  EXPECT_EQ(edit->text(), "12.5");
  edit->setText("40");
  // Qt sends both signals when Return is pressed, so the pair must lead to a single callback.
  emit edit->returnPressed();
  emit edit->editingFinished();  // the same text: not again
  settle();
  EXPECT_EQ(hg::get(e, "String").str(), "40");
  EXPECT_EQ(ran, std::vector<std::string>{"edited"});
}

TEST_F(ControlTest, AnEditBoxWithSeveralLinesCommitsWhenItLosesTheFocus) {
  const Handle e = control(
      {{"Style", "edit"}, {"Max", 2.0}, {"String", Value::cellOfTexts({"first", "second"})}});
  auto* edit = widgetOf<QPlainTextEdit>(e);
  EXPECT_EQ(edit->toPlainText(), "first\nsecond");
  edit->setPlainText("one\ntwo\nthree");
  // QPlainTextEdit has no editingFinished signal, so the loss of focus is what commits the text.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &out);
  settle();
  EXPECT_EQ(hg::get(e, "String").str(), "one\ntwo\nthree");
  hg::set(e, "Max", 1.0);  // back to one line
  EXPECT_NE(qobject_cast<QLineEdit*>(windows().controlWidget(e)), nullptr);
}

TEST_F(ControlTest, ListsAndPopupsReportTheEntriesPicked) {
  const Handle p = control({{"Style", "popupmenu"}, {"String", "red|green|blue"}, {"Value", 2.0}});
  auto* combo = widgetOf<QComboBox>(p);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 1);
  // Value counts from 1 and the combo index from 0, so entry 2 becomes Value 3. The signal is
  // emitted by hand because setting the index in code does not send it.
  emit combo->activated(2);
  settle();
  EXPECT_EQ(hg::get(p, "Value").number(0), 3);

  // A Max of 2 allows several entries at once, here the first and the third.
  const Handle l = control({{"Style", "listbox"},
                            {"String", Value::cellOfTexts({"a", "b", "c"})},
                            {"Max", 2.0},
                            {"Value", Value::row({1, 3})},
                            {"Position", Value::row({10, 10, 100, 100})}});
  auto* list = widgetOf<QListWidget>(l);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(list->item(0)->isSelected());
  EXPECT_FALSE(list->item(1)->isSelected());
  list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
  settle();
  EXPECT_EQ(hg::get(l, "Value"), Value(2.0));
  emit list->itemDoubleClicked(list->item(1));
  settle();
  EXPECT_EQ(hg::get(fig, "SelectionType").str(), "open");

  const Handle s = control({{"Style", "slider"},
                            {"Min", 10.0},
                            {"Max", 20.0},
                            {"Value", 15.0},
                            {"Position", Value::row({10, 10, 200, 20})}});
  auto* slider = widgetOf<QSlider>(s);
  EXPECT_EQ(slider->orientation(), Qt::Horizontal);
  // 15 lies half way between 10 and 20.
  EXPECT_EQ(slider->value(), slider->maximum() / 2);
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  settle();
  // One page step moved the value by 1, a tenth of the range from 10 to 20.
  EXPECT_DOUBLE_EQ(hg::get(s, "Value").number(0), 16);
}

}  // namespace
}  // namespace calvian::qt
