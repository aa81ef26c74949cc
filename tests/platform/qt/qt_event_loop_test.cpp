/*
 * Drives the blocking waits of the graphics layer on the Qt event loop. Each wait is started after
 * a single-shot timer has been queued, because the calling code stands still until a click, a
 * close, a deletion or a time limit ends it. Dialog buttons carry callback text that resumes or
 * deletes their own figure, and a Watchdog bounds the waits on dialogs.
 */
#include "platform/qt/qt_event_loop.h"

#include <QPushButton>
#include <QTimer>

#include "qt_fixture.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

// A modal dialog with an OK button that runs the given callback text.
Handle dialogWithOk(const std::string& okCallback) {
  const Handle dlg = hg::create(hg::Type::Figure, hg::kRoot, {{"WindowStyle", "modal"}});
  hg::create(hg::Type::Uicontrol, dlg,
             {{"Style", "pushbutton"}, {"String", "OK"}, {"Tag", "ok"}, {"Callback", okCallback}});
  return dlg;
}

// Ends a wait that nothing else ended, so that a failing test does not hang.
struct Watchdog {
  explicit Watchdog(Handle h) {
    // guard is the timer's context object, so destroying the Watchdog cancels the timeout and the
    // captured this cannot dangle. Both calls are made because uiwait ends on a resume while
    // waitfor needs the object gone.
    QTimer::singleShot(5000, &guard, [this, h] {
      fired = true;
      hg::uiresume(h);
      hg::deleteObject(h);
    });
  }
  QObject guard;
  bool fired = false;
};

TEST_F(QtBackendTest, AModalWaitEndsWhenATimerPressesOk) {
  const Handle dlg = dialogWithOk("uiresume(gcbf)");
  settle();
  auto* ok = qobject_cast<QPushButton*>(
      windows().controlWidget(hg::findall(dlg, hg::Query().tag("ok"))[0]));
  ASSERT_NE(ok, nullptr);
  Watchdog watchdog(dlg);
  QTimer::singleShot(20, ok, [ok] { ok->click(); });
  hg::uiwait(dlg);
  EXPECT_FALSE(watchdog.fired);
  EXPECT_TRUE(hg::ishandle(dlg));
  EXPECT_FALSE(hg::isWaiting());
}

TEST_F(QtBackendTest, AWaitForDeletionEndsWhenTheWindowIsClosed) {
  const Handle dlg = dialogWithOk("delete(gcbf)");
  settle();
  Watchdog watchdog(dlg);
  FigureWindow* w = windows().window(dlg);
  QTimer::singleShot(20, w, [w] { w->close(); });  // closereq deletes the figure
  hg::waitfor(dlg);
  EXPECT_FALSE(watchdog.fired);
  EXPECT_FALSE(hg::ishandle(dlg));
}

TEST_F(QtBackendTest, PauseLetsTimersRunAndDrawnowRunsPendingEvents) {
  bool fired = false;
  QObject guard;
  QTimer::singleShot(10, &guard, [&] { fired = true; });
  hg::pause(0.1);
  EXPECT_TRUE(fired);

  const Handle fig = hg::create(hg::Type::Figure, hg::kRoot);
  hg::setCallback(fig, "KeyPressFcn", recorder("key"));
  settle();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(windowOf(fig).canvas(), &key);
  // The key press only queues its callback; nothing runs until drawnow handles the pending events.
  EXPECT_TRUE(ran.empty());
  hg::drawnow();
  EXPECT_EQ(ran, std::vector<std::string>{"key"});
}

TEST_F(QtBackendTest, NestedWaitsReturnInnermostFirst) {
  const Handle outer = dialogWithOk("uiresume(gcbf)");
  const Handle inner = dialogWithOk("uiresume(gcbf)");
  settle();
  Watchdog w1(outer), w2(inner);
  std::vector<std::string> order;
  auto okOf = [this](Handle dlg) {
    return qobject_cast<QPushButton*>(
        windows().controlWidget(hg::findall(dlg, hg::Query().tag("ok"))[0]));
  };
  QPushButton* outerOk = okOf(outer);
  QPushButton* innerOk = okOf(inner);
  // While the outer wait runs, a timer starts the inner one; the outer OK is pressed first.
  QTimer::singleShot(10, outerOk, [&] {
    QTimer::singleShot(10, outerOk, [outerOk] { outerOk->click(); });
    QTimer::singleShot(60, innerOk, [innerOk] { innerOk->click(); });
    hg::uiwait(inner);
    order.push_back("inner");
  });
  hg::uiwait(outer);
  order.push_back("outer");
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_FALSE(w1.fired || w2.fired);
}

}  // namespace
}  // namespace calvian::qt
