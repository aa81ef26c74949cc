#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <string>

#include "platform/graphics/standard_dialogs.h"

namespace calvian::qt {

// The wait bar as a small window with a message and a progress bar. It has no cancel button and
// ignores its close box until the work offers to stop; then both stop it. The program works on
// the GUI thread while it shows, so every update repaints it at once.
class QtWaitBar : public hg::WaitBar {
 public:
  QtWaitBar(double fraction, const std::string& message);
  ~QtWaitBar() override;

  void update(double fraction) override;
  void setMessage(const std::string& message) override;
  void offerCancel(const std::string& buttonText) override;
  bool cancelled() const override;

  QProgressDialog* dialog() const { return dialog_; }

 private:
  void bringUpToDate();

  QPointer<QProgressDialog> dialog_;
  QObject* closeGuard_ = nullptr;  // owned by the dialog
};

}  // namespace calvian::qt
