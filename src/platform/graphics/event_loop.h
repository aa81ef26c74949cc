#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace calvian::hg {

// The event loop of the window system, through which every wait of the model runs. The Qt
// backend runs nested event loops; tests install a ScriptedUser.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs the events that are pending now.
  virtual void processEvents() = 0;
  // Runs events until done() is true (checked before waiting and after every event). Waits
  // nest: an inner wait returns before an outer one can. `what` names the wait in messages.
  virtual void waitUntil(const std::function<bool()>& done, std::string_view what) = 0;
  // Lets the given time pass while events keep running.
  virtual void pause(double seconds) = 0;
  // Brings the screen up to date and runs pending events.
  virtual void drawnow() = 0;

  // A repeating timer: `tick` runs about every `intervalSeconds` from the event loop until
  // stopTimer(id). Returns an id above 0; stopping an id that is not running does nothing. Here
  // the timer is only kept: a loop without a clock (a test's scripted user) runs the ticks when
  // asked, through runTimerTicks().
  virtual int startTimer(double intervalSeconds, std::function<void()> tick);
  virtual void stopTimer(int id);
  virtual bool timerActive(int id) const;

 protected:
  // Runs one tick of every timer running now, in the order they were started (a timer stopped by
  // an earlier tick is skipped).
  void runTimerTicks();

 private:
  struct Timer {
    int id = 0;
    std::function<void()> tick;
  };
  std::vector<Timer> timers_;
  int nextTimerId_ = 1;
};

// The loop in use. Without an installed loop, processing and drawing do nothing and a wait
// whose condition is not already true throws Error (nothing could ever end it).
EventLoop& eventLoop();
// Not owned; nullptr uninstalls.
void installEventLoop(EventLoop* loop);

}  // namespace calvian::hg
