#pragma once

#include <map>
#include <memory>

#include "platform/graphics/event_loop.h"

class QTimer;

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
  // Repeating timers run by QTimer; an exception out of a tick is printed on the console.
  int startTimer(double intervalSeconds, std::function<void()> tick) override;
  void stopTimer(int id) override;
  bool timerActive(int id) const override;
  ~QtEventLoop() override;

 private:
  std::map<int, QTimer*> qtimers_;
  int nextId_ = 1;
};

}  // namespace calvian::qt
