#pragma once

#include "platform/graphics/event_loop.h"

namespace calvian::qt {

// The model's waits on Qt: a wait runs a nested QEventLoop that ends when its condition holds
// (checked whenever the loop has handled what was pending and is about to sleep); pause runs
// one that a timer ends.
class QtEventLoop : public hg::EventLoop {
 public:
  void processEvents() override;
  void waitUntil(const std::function<bool()>& done, std::string_view what) override;
  // A time that is not a positive finite number only runs the pending events.
  void pause(double seconds) override;
  void drawnow() override;
};

}  // namespace calvian::qt
