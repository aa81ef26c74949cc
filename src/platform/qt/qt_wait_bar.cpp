/*
 * Shows the progress of work that holds the GUI thread, in a QProgressDialog with 1000 steps. Each
 * change is followed by a short run of the event loop so that it gets painted. An event filter
 * blocks closing until offerCancel removes it, after which the work has to poll cancelled(). The
 * QPointer turns null if the dialog is destroyed elsewhere, and the updating methods then do
 * nothing.
 */
#include "platform/qt/qt_wait_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <algorithm>
#include <cmath>

namespace calvian::qt {

namespace {

constexpr int kSteps = 1000;

int stepOf(double fraction) {
  // Negative fractions and NaN give 0. Otherwise 0.256 gives step 256, and 1.7 is cut to 1.0 and
  // gives 1000.
  if (!(fraction >= 0)) return 0;
  return static_cast<int>(std::lround(std::min(fraction, 1.0) * kSteps));
}

// Keeps the bar open while the work cannot be stopped: its close box and Escape do nothing.
class CloseGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QtWaitBar::QtWaitBar(double fraction, const std::string& message) {
  dialog_ = new QProgressDialog(QString::fromStdString(message), QString(), 0, kSteps);
  dialog_->setCancelButton(nullptr);
  // Without these two settings the dialog would reset and hide itself on reaching the last step.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  dialog_->setWindowModality(Qt::NonModal);
  closeGuard_ = new CloseGuard(dialog_);
  dialog_->installEventFilter(closeGuard_);
  dialog_->setValue(stepOf(fraction));
  dialog_->show();
  bringUpToDate();
}

QtWaitBar::~QtWaitBar() {
  if (dialog_) {
    dialog_->hide();
    dialog_->deleteLater();
  }
}

void QtWaitBar::update(double fraction) {
  if (!dialog_) return;
  dialog_->setValue(stepOf(fraction));
  bringUpToDate();
}

void QtWaitBar::setMessage(const std::string& message) {
  if (!dialog_) return;
  dialog_->setLabelText(QString::fromStdString(message));
  bringUpToDate();
}

void QtWaitBar::offerCancel(const std::string& buttonText) {
  if (!dialog_) return;
  dialog_->removeEventFilter(closeGuard_);
  dialog_->setCancelButtonText(QString::fromStdString(buttonText));
  bringUpToDate();
}

bool QtWaitBar::cancelled() const {
  // A dialog that no longer exists counts as cancelled, so the work can still stop.
  return !dialog_ || dialog_->wasCanceled();
}

// Shows the change without taking user input: the work that opened the bar is still running.
void QtWaitBar::bringUpToDate() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace calvian::qt
