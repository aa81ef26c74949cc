#include "platform/qt/qt_wait_bar.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <cmath>

namespace calvian::qt {

namespace {

constexpr int kSteps = 1000;

int stepOf(double fraction) {
  if (!(fraction >= 0)) return 0;
  return static_cast<int>(std::lround(std::min(fraction, 1.0) * kSteps));
}

}  // namespace

QtWaitBar::QtWaitBar(double fraction, const std::string& message) {
  dialog_ = new QProgressDialog(QString::fromStdString(message), QString(), 0, kSteps);
  dialog_->setCancelButton(nullptr);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  dialog_->setWindowModality(Qt::NonModal);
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

// Shows the change without taking user input: the work that opened the bar is still running.
void QtWaitBar::bringUpToDate() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace calvian::qt
