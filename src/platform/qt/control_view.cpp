/*
 * Gives a control of the model a Qt widget and keeps the two in step. build chooses the widget by
 * Style, attaches the event filter and applies the properties; apply then handles one changed
 * property at a time and builds anew when the kind of widget must change. What the user does goes
 * the other way, through postModelCall, with copies of the handle and values. committed_ holds the
 * last edit text known to both sides, so that unchanged text is not reported when the box is left.
 */
#include "platform/qt/control_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/qt/cdata_image.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/model_call.h"
#include "platform/qt/pixel_mapping.h"

namespace calvian::qt {

namespace {

using hg::Handle;
namespace prop = hg::prop;

// A slider works on whole steps; this many span its range.
constexpr int kSliderSteps = 10000;

// Takes a control's tooltip away when the pointer leaves the control or the control goes (hidden,
// disabled, deleted), so that no stale tooltip floats over the plan.
void hideTooltipOf(const QWidget* w) {
  // The tooltip on screen may belong to another widget, so its text is compared before it is
  // hidden.
  if (w && QToolTip::isVisible() && !w->toolTip().isEmpty() && QToolTip::text() == w->toolTip())
    QToolTip::hideText();
}

// Passes pointer motion over a control (and its inner widgets) to the figure, keys typed in a
// button to the figure's key handling, and presses an edit box does not take as typing (right
// presses; no menu of its own shows) to the figure's press handling, with the box as the
// object pressed.
class ControlEvents : public QObject {
 public:
  ControlEvents(FigureCanvas* canvas, Handle control, bool forwardKeys, bool forwardPresses,
                QObject* parent)
      : QObject(parent),
        canvas_(canvas),
        control_(control),
        forwardKeys_(forwardKeys),
        forwardPresses_(forwardPresses) {}

  // The canvas is looked at only for these kinds of event: others also come while the canvas is
  // being destroyed.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
      // The filter's parent is the control's outer widget, also when the event came from an inner
      // one such as a list's viewport.
      hideTooltipOf(qobject_cast<QWidget*>(parent()));
    } else if (event->type() == QEvent::KeyPress && isTab(*static_cast<QKeyEvent*>(event))) {
      // The canvas keeps Tab as a key of the figure; from a control it moves to the next one,
      // and an edit box left so reports its text.
      const auto* k = static_cast<QKeyEvent*>(event);
      // Tab alone goes forward; Backtab, or Tab with Shift, goes back.
      return moveFocus(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
    } else if (event->type() == QEvent::MouseMove) {
      if (!canvas_) return false;
      const auto* m = static_cast<QMouseEvent*>(event);
      // The motion is not consumed: control falls through to the final return false, and the
      // widget sees the event too.
      canvas_->pointerMoved(canvas_->mapFromGlobal(m->globalPosition()), m->timestamp());
    } else if (forwardKeys_ && event->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(event);
      if (!canvas_) return false;
      canvas_->keyTyped(*k);
      // The key stops here, so Space typed on a focused button reaches the figure instead of
      // clicking the button.
      return true;
    } else if (forwardPresses_ && event->type() == QEvent::ContextMenu) {
      // Consuming this event keeps Qt's own edit menu from popping up.
      return true;
    } else if (forwardPresses_ && (event->type() == QEvent::MouseButtonPress ||
                                   event->type() == QEvent::MouseButtonDblClick)) {
      const auto* m = static_cast<QMouseEvent*>(event);
      // Other mouse buttons pass on to the box, which needs them to place the cursor and select
      // text.
      if (!canvas_ || m->button() != Qt::RightButton) return false;
      // What was typed reaches the model before the press does.
      if (auto* e = qobject_cast<QLineEdit*>(parent())) Q_EMIT e->editingFinished();
      const QPointF p = canvas_->figurePoint(canvas_->mapFromGlobal(m->globalPosition()));
      const hg::Modifiers mods{(m->modifiers() & Qt::ShiftModifier) != 0,
                               (m->modifiers() & Qt::ControlModifier) != 0,
                               (m->modifiers() & Qt::AltModifier) != 0};
      // The posted call gets plain copies, so it does not depend on this filter or the event.
      const Handle h = control_;
      postModelCall(
          [h, p, mods] { hg::controlPressed(h, p.x(), p.y(), hg::MouseButton::Right, mods); });
      return true;
    } else if (forwardPresses_ && event->type() == QEvent::MouseButtonRelease) {
      // The right press was consumed above, so its release is withheld from the box as well.
      return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    }
    return false;
  }

 private:
  // Combinations with Ctrl or Alt do not count as Tab, so on a button they are forwarded to the
  // figure like other keys.
  static bool isTab(const QKeyEvent& k) {
    return (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab) &&
           !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  }
  // Gives the focus to the next (or previous) control of the window that takes Tab, or to the
  // window's drawing when there is none.
  bool moveFocus(bool forward) {
    auto* from = qobject_cast<QWidget*>(parent());
    if (!from || !canvas_) return false;
    // The focus chain is a ring, so coming back to the start means that no other control was
    // found.
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain();
         w && w != from; w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
      // The focus policy matters as well as isEnabled: applyEnable leaves an inactive control
      // enabled in Qt but gives it NoFocus, so it is passed over here.
      if (w != canvas_ && canvas_->isAncestorOf(w) && w->isVisibleTo(canvas_) && w->isEnabled() &&
          (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    canvas_->setFocus(Qt::TabFocusReason);
    return true;
  }

  QPointer<FigureCanvas> canvas_;
  Handle control_;
  bool forwardKeys_, forwardPresses_;
};

// fromRgbF expects components from 0 to 1, hence the clamp.
QColor qcolor(const hg::Rgb& c) {
  return QColor::fromRgbF(static_cast<float>(std::clamp(c[0], 0.0, 1.0)),
                          static_cast<float>(std::clamp(c[1], 0.0, 1.0)),
                          static_cast<float>(std::clamp(c[2], 0.0, 1.0)));
}

// The entries of a String: its lines, or the "|"-separated parts of a single line.
std::vector<std::string> entriesOf(Handle h) {
  std::vector<std::string> lines = hg::textLinesOf(hg::get(h, prop::String));
  if (lines.size() != 1 || lines[0].find('|') == std::string::npos) return lines;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // "A||B" gives "A", an empty entry and "B". After the last bar, find returns npos, and substr
  // then takes the rest of the line.
  for (;;) {
    const std::size_t bar = lines[0].find('|', start);
    parts.push_back(lines[0].substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

QString firstLine(Handle h) {
  const auto lines = hg::textLinesOf(hg::get(h, prop::String));
  return lines.empty() ? QString() : QString::fromStdString(lines[0]);
}

// Buttons take "&" as a mnemonic; control texts mean the character itself.
QString buttonText(const QString& s) {
  QString t = s;
  return t.replace('&', "&&");
}

// Only a single number exactly equal to Max counts as on; an array or a value in between is off.
bool isOn(Handle h) {
  const val::Value v = hg::get(h, prop::Value);
  return v.isNumeric() && v.numel() == 1 && v.number(0) == hg::numberOf(h, prop::Max);
}

bool isButtonStyle(const std::string& style) {
  return style == "pushbutton" || style == "togglebutton" || style == "radiobutton" ||
         style == "checkbox";
}

// Rows count from 1, as in the model's Value, and come in ascending order.
std::vector<double> selectedEntries(QListWidget* list) {
  std::vector<double> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i + 1);
  return rows;
}

// An edit box holds several lines when Max - Min > 1.
bool isMultiLine(Handle h) {
  // Min 0 and Max 1 give one line, Min 0 and Max 2 several.
  return hg::numberOf(h, prop::Max) - hg::numberOf(h, prop::Min) > 1;
}

// Runs an action when the watched widget loses the keyboard focus.
class FocusLoss : public QObject {
 public:
  FocusLoss(std::function<void()> action, QObject* parent)
      : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // The action runs before the widget handles the event, and returning false lets the widget
    // still handle it.
    if (event->type() == QEvent::FocusOut) action_();
    return false;
  }

 private:
  std::function<void()> action_;
};

// Drops a widget: no signal of it reaches the view any more (hiding a focused edit box would
// report its text), and it is freed once the event being handled is over.
void discard(QWidget* w) {
  if (!w) return;
  hideTooltipOf(w);
  QObject::disconnect(w, nullptr, nullptr, nullptr);
  w->hide();
  w->deleteLater();
}

}  // namespace

ControlView::ControlView(Handle control, FigureCanvas* canvas) : handle_(control), canvas_(canvas) {
  build();
}

ControlView::~ControlView() {
  discard(widget_);
}

// Once the canvas is gone there is no figure to name, and the root stands in.
Handle ControlView::figure() const {
  return canvas_ ? canvas_->figure() : hg::kRoot;
}

void ControlView::build() {
  // This also serves rebuilding: the former widget is dropped first, and on the first call there
  // is none.
  discard(widget_);
  style_ = hg::wordOf(handle_, prop::Style);
  QWidget* w = nullptr;
  if (style_ == "pushbutton" || style_ == "togglebutton" || style_ == "radiobutton" ||
      style_ == "checkbox") {
    w = makeButton();
  } else if (style_ == "edit") {
    w = makeEdit();
  } else if (style_ == "slider") {
    w = makeSlider();
  } else if (style_ == "listbox") {
    w = makeList();
  } else if (style_ == "popupmenu") {
    w = makePopup();
  } else if (style_ == "frame") {
    auto* f = new QFrame(canvas_);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    w = f;
  } else {
    // Any other Style, "text" among them, becomes a label. PlainText keeps Qt from reading markup
    // in the String.
    auto* t = new QLabel(canvas_);
    t->setTextFormat(Qt::PlainText);
    t->setWordWrap(true);
    w = t;
  }
  // applyEnable replaces the focus policy of a control that is not "on" and needs the original to
  // restore it, so it is stored before applyAll runs.
  w->setProperty("calvianFocusPolicy", static_cast<int>(w->focusPolicy()));
  // widget_ must be set before applyAll, since the apply methods work on it.
  widget_ = w;
  watchPointerAndKeys(w);
  applyAll();
}

QWidget* ControlView::makeButton() {
  QAbstractButton* b = nullptr;
  if (style_ == "checkbox") {
    b = new QCheckBox(canvas_);
  } else if (style_ == "radiobutton") {
    b = new QRadioButton(canvas_);
  } else {
    b = new QPushButton(canvas_);
    // Check boxes and radio buttons are checkable by themselves; a push button must not be, or it
    // would stay down after a click.
    b->setCheckable(style_ == "togglebutton");
  }
  b->setAutoExclusive(false);  // the program keeps radio groups itself
  const Handle h = handle_;
  // Qt does not emit clicked for setChecked, so a Value set by the model does not come back as a
  // user action.
  QObject::connect(b, &QAbstractButton::clicked, b,
                   [h] { postModelCall([h] { hg::controlActivated(h); }); });
  return b;
}

QWidget* ControlView::makeEdit() {
  // The form built is remembered, so that apply can tell when a new Min or Max calls for the other
  // one.
  multiLine_ = isMultiLine(handle_);
  if (multiLine_) {
    // Several lines: committed when the box loses the focus, lines separated by "\n".
    auto* e = new QPlainTextEdit(canvas_);
    e->setTabChangesFocus(true);
    e->installEventFilter(new FocusLoss([this, e] { commitEdit(e->toPlainText(), false); }, e));
    return e;
  }
  auto* e = new QLineEdit(canvas_);
  // On Return, Qt emits returnPressed first and editingFinished after it. The first call records
  // the text in committed_, so the second finds it unchanged and reports nothing.
  QObject::connect(e, &QLineEdit::returnPressed, e, [this, e] { commitEdit(e->text(), true); });
  QObject::connect(e, &QLineEdit::editingFinished, e, [this, e] { commitEdit(e->text(), false); });
  return e;
}

QWidget* ControlView::makeSlider() {
  auto* s = new QSlider(canvas_);
  s->setRange(0, kSliderSteps);
  // sliderPosition is read instead of value, because value is not yet updated while
  // actionTriggered is being emitted. With Min 10 and Max 20, position 2500 of 10000 reports 12.5.
  const auto report = [this, s] {
    const double min = hg::numberOf(handle_, prop::Min), max = hg::numberOf(handle_, prop::Max);
    const double v = min + (max - min) * s->sliderPosition() / kSliderSteps;
    const Handle c = handle_;
    postModelCall([c, v] { hg::sliderMoved(c, v); });
  };
  // Clicks and keys report at once; a drag reports where it ends.
  QObject::connect(s, &QSlider::actionTriggered, s, [report](int action) {
    if (action != QAbstractSlider::SliderMove) report();
  });
  QObject::connect(s, &QSlider::sliderReleased, s, report);
  return s;
}

QWidget* ControlView::makeList() {
  auto* l = new QListWidget(canvas_);
  const Handle h = handle_;
  // A press that changes the selection reports it; a click on the selection as it is reports
  // it again; a double click reports "open".
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this, h, l] {
    // The flag tells the itemClicked handler that this press has already been reported. Changes
    // made by applyString and applyValue do not get here, since they block the list's signals.
    selectionChangedByUser_ = true;
    const auto rows = selectedEntries(l);
    postModelCall([h, rows] { hg::entriesPicked(h, rows); });
  });
  QObject::connect(l, &QListWidget::itemClicked, l, [this, h, l] {
    // The flag is read and reset in one step, so the next click on an unchanged selection is
    // reported.
    if (std::exchange(selectionChangedByUser_, false)) return;
    const auto rows = selectedEntries(l);
    postModelCall([h, rows] { hg::entriesPicked(h, rows); });
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h, l] {
    const auto rows = selectedEntries(l);
    postModelCall([h, rows] { hg::entriesPicked(h, rows, true); });
  });
  return l;
}

QWidget* ControlView::makePopup() {
  auto* c = new QComboBox(canvas_);
  const Handle h = handle_;
  // activated comes only from a choice by the user, not from setCurrentIndex. Qt counts entries
  // from 0, the model from 1.
  QObject::connect(c, &QComboBox::activated, c, [h](int index) {
    const std::vector<double> entry{double(index + 1)};
    postModelCall([h, entry] { hg::entriesPicked(h, entry); });
  });
  return c;
}

void ControlView::watchPointerAndKeys(QWidget* w) {
  // The filter is a child of the widget and goes with it, so each rebuild installs a new one.
  auto* filter = new ControlEvents(canvas_, handle_, isButtonStyle(style_), style_ == "edit", w);
  // Without tracking, Qt sends move events only while a button is held.
  w->setMouseTracking(true);
  w->installEventFilter(filter);
  // Lists and multi-line boxes receive the mouse through an inner viewport, so a filter on the
  // outer widget alone would miss those events.
  for (QWidget* inner : w->findChildren<QWidget*>()) {
    inner->setMouseTracking(true);
    inner->installEventFilter(filter);
  }
}

void ControlView::commitEdit(const QString& text, bool byReturn) {
  // Return is reported even for unchanged text, while losing the focus reports only text that
  // differs from the last known one.
  if (!byReturn && text == committed_) return;
  committed_ = text;
  const Handle h = handle_;
  const std::string s = text.toStdString();
  postModelCall([h, s, byReturn] { hg::editCommitted(h, s, byReturn); });
}

// The order matters for lists and pop-ups: applyString fills in the entries that applyValue then
// selects.
void ControlView::applyAll() {
  place();
  applyString();
  applyValue();
  applyEnable();
  applyPicture();
  applyFont();
  applyColors();
  applyAlignment();
  widget_->setToolTip(QString::fromStdString(hg::get(handle_, "TooltipString").str()));
  widget_->setVisible(hg::isVisible(handle_));
}

void ControlView::apply(hg::PropId id) {
  // These two ids are looked up by name once and kept for later calls.
  static const hg::PropId sliderStep = hg::propIdOf("SliderStep"),
                          tooltip = hg::propIdOf("TooltipString");
  if (!widget_) return;
  if (id == prop::Style) {
    build();
  } else if (id == prop::Position || id == prop::Units) {
    place();
    // A normalized font size is relative to the control's size, so a new size needs a new font.
    if (hg::wordOf(handle_, prop::FontUnits) == "normalized") applyFont();
  } else if (id == prop::String) {
    applyString();
    // Refilling a list or pop-up drops its selection, so Value is applied again.
    applyValue();
  } else if (style_ == "edit" && (id == prop::Min || id == prop::Max) &&
             isMultiLine(handle_) != multiLine_) {
    // Moving between one line and several needs another widget class, which only a rebuild can
    // give.
    build();  // one line <-> several lines
  } else if (id == prop::Value || id == prop::Min || id == prop::Max || id == sliderStep ||
             id == prop::ListboxTop) {
    applyValue();
  } else if (id == prop::Enable) {
    applyEnable();
  } else if (id == prop::Visible) {
    widget_->setVisible(hg::isVisible(handle_));
  } else if (id == prop::CData) {
    applyPicture();
  } else if (id == tooltip) {
    widget_->setToolTip(QString::fromStdString(hg::get(handle_, "TooltipString").str()));
  } else if (id == prop::FontName || id == prop::FontSize || id == prop::FontUnits ||
             id == prop::FontWeight || id == prop::FontAngle) {
    applyFont();
  } else if (id == prop::BackgroundColor || id == prop::ForegroundColor) {
    applyColors();
  } else if (id == prop::HorizontalAlignment) {
    applyAlignment();
  }
}

void ControlView::place() {
  if (!widget_ || !canvas_) return;
  // The rectangle depends on the canvas height as well as on the control's own position.
  widget_->setGeometry(canvasRectOf(hg::pixelPosition(handle_), canvas_->height()));
}

void ControlView::raise() {
  if (widget_) widget_->raise();
}

void ControlView::applyString() {
  // Clearing a list emits selection changes, which would otherwise be reported as picks by the
  // user.
  const QSignalBlocker block(widget_);
  if (auto* b = qobject_cast<QAbstractButton*>(widget_)) {
    b->setText(buttonText(firstLine(handle_)));
  } else if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    const QString text = firstLine(handle_);
    // Text set by the model counts as committed, so leaving the box without typing reports
    // nothing.
    committed_ = text;
    // setText moves the cursor to the end, so a text that is already there is not set again.
    if (e->text() != text) e->setText(text);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget_)) {
    QStringList lines;
    for (const std::string& line : hg::textLinesOf(hg::get(handle_, prop::String)))
      lines << QString::fromStdString(line);
    // The lines are joined with "\n" because toPlainText separates them in the same way, which
    // makes the comparison valid.
    committed_ = lines.join('\n');
    if (m->toPlainText() != committed_) m->setPlainText(committed_);
  } else if (auto* l = qobject_cast<QListWidget*>(widget_)) {
    l->clear();
    for (const std::string& s : entriesOf(handle_)) l->addItem(QString::fromStdString(s));
  } else if (auto* c = qobject_cast<QComboBox*>(widget_)) {
    c->clear();
    for (const std::string& s : entriesOf(handle_)) c->addItem(QString::fromStdString(s));
  } else if (auto* t = qobject_cast<QLabel*>(widget_)) {
    QStringList lines;
    for (const std::string& s : hg::textLinesOf(hg::get(handle_, prop::String)))
      lines << QString::fromStdString(s);
    t->setText(lines.join('\n'));
  }
}

void ControlView::applyValue() {
  // Setting the value or selection here would otherwise emit the signals that report user actions.
  const QSignalBlocker block(widget_);
  const val::Value v = hg::get(handle_, prop::Value);
  const double min = hg::numberOf(handle_, prop::Min), max = hg::numberOf(handle_, prop::Max);
  if (auto* b = qobject_cast<QAbstractButton*>(widget_)) {
    if (b->isCheckable()) b->setChecked(isOn(handle_));
  } else if (auto* s = qobject_cast<QSlider*>(widget_)) {
    const hg::PixelRect box = hg::pixelPosition(handle_);
    // The direction follows the shape of the box in pixels; a square one is horizontal.
    s->setOrientation(box.w >= box.h ? Qt::Horizontal : Qt::Vertical);
    const val::Value step = hg::get(handle_, "SliderStep");
    // SliderStep is a fraction of the range: 0.01 gives 100 steps. A tiny fraction that rounds to
    // 0 is raised to 1, so that keys and clicks still move the slider.
    s->setSingleStep(std::max(1, static_cast<int>(std::lround(step.number(0) * kSliderSteps))));
    s->setPageStep(std::max(1, static_cast<int>(std::lround(step.number(1) * kSliderSteps))));
    // This reverses the formula in makeSlider: 12.5 between 10 and 20 gives 0.25, position 2500. A
    // Value that is not a single number, or a Max not above Min, puts the slider at its start.
    const double x =
        v.isNumeric() && v.numel() == 1 && max > min ? (v.number(0) - min) / (max - min) : 0.0;
    s->setValue(static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * kSliderSteps)));
  } else if (auto* l = qobject_cast<QListWidget*>(widget_)) {
    l->setSelectionMode(max - min > 1 ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
    l->clearSelection();
    if (v.isNumeric()) {
      for (double entry : v.numbers()) {
        const int row = static_cast<int>(entry) - 1;
        // Entries outside the list or with a fraction are ignored: 2.5 gives row 1, which is not
        // equal to 1.5.
        if (row >= 0 && row < l->count() && row == entry - 1) l->item(row)->setSelected(true);
      }
    }
    const int top = static_cast<int>(hg::numberOf(handle_, prop::ListboxTop)) - 1;
    if (top >= 0 && top < l->count())
      l->scrollToItem(l->item(top), QAbstractItemView::PositionAtTop);
  } else if (auto* c = qobject_cast<QComboBox*>(widget_)) {
    // A fraction is cut off here, so 2.5 shows the second entry. An index outside the entries
    // becomes -1, which shows none.
    const int index = v.isNumeric() && v.numel() == 1 ? static_cast<int>(v.number(0)) - 1 : -1;
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
  }
}

void ControlView::applyEnable() {
  const std::string enable = hg::wordOf(handle_, prop::Enable);
  // "off" greys the control out. Any word other than "on" and "off" leaves it looking enabled, but
  // the lines below take pointer, focus and typing away.
  widget_->setEnabled(enable != "off");
  if (enable == "off") hideTooltipOf(widget_);
  // A control that takes no input lets presses through to the figure (ButtonDownFcn).
  widget_->setAttribute(Qt::WA_TransparentForMouseEvents, enable != "on");
  const auto usual = static_cast<Qt::FocusPolicy>(widget_->property("calvianFocusPolicy").toInt());
  widget_->setFocusPolicy(enable == "on" ? usual : Qt::NoFocus);
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) e->setReadOnly(enable != "on");
  if (auto* m = qobject_cast<QPlainTextEdit*>(widget_)) m->setReadOnly(enable != "on");
}

void ControlView::applyPicture() {
  auto* b = qobject_cast<QPushButton*>(widget_);
  // Push and toggle buttons are both QPushButton here; other widgets show no picture.
  if (!b) return;
  const QImage image = imageFromCData(hg::get(handle_, prop::CData));
  if (image.isNull()) {
    // CData that gives no image also removes an icon set earlier.
    b->setIcon(QIcon());
    return;
  }
  b->setIcon(QIcon(QPixmap::fromImage(image)));
  // Without this Qt would draw the icon at the style's default size instead of the picture's own.
  b->setIconSize(image.size());
}

void ControlView::applyFont() {
  const hg::Font f = hg::fontOf(handle_);
  QFont font(QString::fromStdString(f.name));
  // Qt requires a pixel size above 0, so very small fonts are held at 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.sizePixels))));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  widget_->setFont(font);
}

void ControlView::applyColors() {
  QPalette p = widget_->palette();
  // Where the model gives no colour, the palette keeps the one it has.
  if (const auto bg = hg::colorOf(handle_, prop::BackgroundColor)) {
    const QColor c = qcolor(*bg);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
      p.setColor(role, c);
  }
  if (const auto fg = hg::colorOf(handle_, prop::ForegroundColor)) {
    // The Disabled group is left out, so the text of a control that is "off" keeps its greyed
    // colour.
    const QColor c = qcolor(*fg);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, role, c);
  }
  widget_->setPalette(p);
  // Texts, frames, check boxes and radio buttons show their background colour.
  widget_->setAutoFillBackground(style_ == "text" || style_ == "frame" || style_ == "checkbox" ||
                                 style_ == "radiobutton");
}

void ControlView::applyAlignment() {
  const std::string a = hg::wordOf(handle_, prop::HorizontalAlignment);
  const Qt::Alignment h = a == "left"    ? Qt::AlignLeft
                          : a == "right" ? Qt::AlignRight
                                         : Qt::AlignHCenter;
  // Only labels and one-line boxes are aligned: labels from the top, where their text starts, and
  // boxes centred in height.
  if (auto* t = qobject_cast<QLabel*>(widget_)) t->setAlignment(h | Qt::AlignTop);
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) e->setAlignment(h | Qt::AlignVCenter);
}

}  // namespace calvian::qt
