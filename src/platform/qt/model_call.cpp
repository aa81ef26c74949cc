#include "platform/qt/model_call.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <string>

#include "platform/graphics/console.h"

namespace calvian::qt {

void postModelCall(std::function<void()> call) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [call = std::move(call)] {
        try {
          call();
        } catch (const std::exception& e) {
          hg::consoleLine(std::string("Error in an event: ") + e.what());
        }
      },
      Qt::QueuedConnection);
}

}  // namespace calvian::qt
