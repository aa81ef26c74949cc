/*
 * Keeps timers in the order they were started; the interval is not used, since ticks run only when
 * runTimerTicks is called.
 */
#include "platform/graphics/event_loop.h"

#include <algorithm>
#include <utility>

namespace calvian::hg {

int EventLoop::startTimer(double, std::function<void()> tick) {
  const int id = nextTimerId_++;
  timers_.push_back({id, std::move(tick)});
  return id;
}

void EventLoop::stopTimer(int id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

bool EventLoop::timerActive(int id) const {
  return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

void EventLoop::runTimerTicks() {
  std::vector<int> ids;
  // Ids are copied because a tick may change the list: with 1, 2 and 3 running, if 1 stops 2, then
  // 3 still runs. Timers started by a tick wait for the next call.
  for (const Timer& t : timers_) ids.push_back(t.id);
  for (int id : ids) {
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;
    const std::function<void()> tick = it->tick;  // a tick may stop or start timers
    tick();
  }
}

}  // namespace calvian::hg
