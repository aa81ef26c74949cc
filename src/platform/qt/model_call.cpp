#include "platform/qt/model_call.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <string>

#include "platform/graphics/action_guard.h"
#include "platform/graphics/console.h"

namespace calvian::qt {

void postModelCall(std::function<void()> call) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [call = std::move(call)] {
        // What runs here outside any callback is guarded as a callback is: run out of memory,
        // it leaves the job as it was and is told to the user.
        try {
          hg::runGuarded(call);
        } catch (const std::exception& e) {
          hg::consoleLine(std::string("Error in an event: ") + e.what());
        }
      },
      Qt::QueuedConnection);
}

}  // namespace calvian::qt
