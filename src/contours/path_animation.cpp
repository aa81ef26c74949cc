/*
 * Moves a marker, a body and a tail along a path as three line objects, in 2-D or 3-D, and replays
 * the stored drop paths with the 2-D form. Both entry points check the path, settle the axes, take
 * a guard that marks an animation as running and hand a wait callback to one common stepping
 * routine; they differ in how they pause and in what they do to the axes first. The running flag
 * is shared by the whole program, and the replay returns at once while it is set. Objects may
 * disappear during the waits, so handles are tested around every step.
 */
#include "contours/path_animation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "contours/dibujarcnivel.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"
#include "state/contour_state.h"
#include "state/main_window_state.h"
#include "state/tool_windows_state.h"

namespace calvian::contours {

using hg::Handle;
using val::Value;

namespace {

bool& running() {
  static bool r = false;
  return r;
}

const char* const kReplayButton = "pushbutton25";

// Keeps the flag and, for the length of one animation, the controls that would start another
// off: the contour window's replay button and the terrain window's drop switch.
class RunningAnimation {
 public:
  // Remembers whether a guard was already in force. A nested one touches no control and leaves the
  // flag for the outermost guard to clear.
  RunningAnimation() : outer_(running()) {
    running() = true;
    if (outer_) return;
    hold(toolWindows().cniv_fig, kReplayButton);
    hold(toolWindows().mdt_fig, "radiobutton16");
  }
  ~RunningAnimation() {
    if (outer_) return;
    running() = false;
    // Puts back the saved state rather than "on", so a button that was disabled before the
    // animation stays disabled. The window may have closed meanwhile, hence the handle test.
    for (const auto& [control, state] : held_)
      if (hg::ishandle(control)) hg::set(control, "Enable", state);
  }
  // A copy would clear the flag and restore the controls a second time.
  RunningAnimation(const RunningAnimation&) = delete;
  RunningAnimation& operator=(const RunningAnimation&) = delete;

 private:
  void hold(Handle window, const char* tag) {
    const dialogs::GuiHandles h = toolWindowHandles(window);
    if (!h.has(tag) || !hg::ishandle(h[tag])) return;
    held_.push_back({h[tag], hg::get(h[tag], "Enable")});
    hg::set(h[tag], "Enable", Value("off"));
  }

  bool outer_;
  std::vector<std::pair<Handle, Value>> held_;
};

struct Comet {
  Handle head = 0, body = 0, tail = 0;
  bool alive(Handle axes) const {
    return hg::ishandle(axes) && hg::ishandle(head) && hg::ishandle(body) && hg::ishandle(tail);
  }
  void remove() const {
    for (Handle h : {tail, body, head})
      if (hg::ishandle(h)) hg::deleteObject(h);
  }
};

Comet makeComet(Handle axes, double x, double y, const double* z) {
  const Value order = hg::get(axes, "ColorOrder");
  const auto row = [&](std::size_t r) {
    // Falls back to blue when the colour order lacks the row or has fewer than three columns.
    if (order.rows() <= r || order.cols() < 3) return Value::row({0, 0, 1});
    return Value::row({order.number(r, 0), order.number(r, 1), order.number(r, 2)});
  };
  // With fewer than three colours all the lines share the first one, and the body is dashed to
  // tell it from the tail.
  const bool three = order.rows() >= 3;
  const Value none = Value::row({});
  Comet c;
  hg::PropList head = {{"Color", row(0)},
                       {"Marker", "o"},
                       {"LineStyle", "none"},
                       {"XData", Value(x)},
                       {"YData", Value(y)}};
  if (z) head.push_back({"ZData", Value(*z)});
  c.head = hg::create(hg::Type::Line, axes, head);
  // Body and tail start without data, since a segment needs a second point; the steps fill them
  // in.
  c.body = hg::create(hg::Type::Line, axes,
                      {{"Color", three ? row(1) : row(0)},
                       {"LineStyle", three ? "-" : "--"},
                       {"XData", none},
                       {"YData", none}});
  c.tail = hg::create(
      hg::Type::Line, axes,
      {{"Color", three ? row(2) : row(0)}, {"LineStyle", "-"}, {"XData", none}, {"YData", none}});
  return c;
}

// The segment of points i − 1 and i (0-based i ≥ 1) into a line.
void segment(Handle line, const std::vector<double>& x, const std::vector<double>& y,
             const std::vector<double>* z, std::size_t i) {
  if (z)
    hg::setData(line, {x[i - 1], x[i]}, {y[i - 1], y[i]}, {(*z)[i - 1], (*z)[i]});
  else
    hg::setData(line, {x[i - 1], x[i]}, {y[i - 1], y[i]});
}

void point(Handle line, const std::vector<double>& x, const std::vector<double>& y,
           const std::vector<double>* z, std::size_t i) {
  if (z)
    hg::setData(line, {x[i]}, {y[i]}, {(*z)[i]});
  else
    hg::setData(line, {x[i]}, {y[i]});
}

// The steps of one comet: grow the body, the main run, clean up the tail. `wait(main)` runs after
// every step. Returns early when the comet or its axes are gone.
void run(Handle axes, const std::vector<double>& x, const std::vector<double>& y,
         const std::vector<double>* z, double p, const std::function<void(bool)>& wait) {
  const std::size_t m = x.size();
  // k is at most m − 1, which keeps x[i] in range in the first loop. For m = 20 and p = 0.1, k =
  // 2: two steps grow the body, i = 3…19 form the main run with tail segments 1…17, and i = 20 and
  // 21 draw segments 18 and 19. A path of one point has k = 0 and takes no step.
  const auto k = static_cast<std::size_t>(cometBodyLength(p, m));
  const Comet c = makeComet(axes, x[0], y[0], z ? &(*z)[0] : nullptr);
  const auto step = [&](auto&& update, bool main) {
    // Keeps the update off deleted lines. The second test, after the wait, ends the loops when
    // something went during it.
    if (!c.alive(axes)) return false;
    update();
    wait(main);
    return c.alive(axes);
  };
  bool going = true;
  for (std::size_t i = 1; going && i <= k; ++i)
    going = step(
        [&] {
          point(c.head, x, y, z, i);
          segment(c.body, x, y, z, i);
        },
        false);
  for (std::size_t i = k + 1; going && i < m; ++i)
    going = step(
        [&] {
          point(c.head, x, y, z, i);
          segment(c.body, x, y, z, i);
          // The tail trails the head by k points, so i − k starts at 1, the smallest index a
          // segment accepts.
          segment(c.tail, x, y, z, i - k);
        },
        true);
  // Head and body rest at the end of the path while the tail covers its last k segments.
  for (std::size_t i = m; going && i < m + k; ++i)
    going = step([&] { segment(c.tail, x, y, z, i - k); }, false);
  // Reached after an early stop too; whichever of the lines still exist are deleted then.
  c.remove();
}

Handle axesOrCurrent(Handle axes) {
  return axes == hg::kRoot ? hg::gca() : axes;
}

void requirePath(std::size_t m, std::size_t other, std::size_t third) {
  // Ruling out m = 0 here lets the callers divide by the length and read point 0.
  if (m == 0) throw Error("Not enough input arguments.");
  if (other != m || third != m) throw Error("The path's coordinates differ in length.");
}

}  // namespace

int cometBodyLength(double p, std::size_t m) {
  const double k = val::roundHalfAway(p * double(m));
  // Written as a negation so that NaN also gives 0, like zero and negative lengths.
  if (!(k > 0)) return 0;
  // For p = 0.1 and m = 25, 2.5 has become 3 and stays; for p = 1 and m = 10 the cap cuts 10 to 9.
  return static_cast<int>(std::min(k, double(m) - 1));
}

void cometMorvela(const std::vector<double>& x, const std::vector<double>& y, double p, double N,
                  Handle axes) {
  // An empty x is passed as if it matched, because it is filled with 1…m just below.
  requirePath(y.size(), x.empty() ? y.size() : x.size(), y.size());
  std::vector<double> xs = x;
  if (xs.empty())
    for (std::size_t i = 1; i <= y.size(); ++i) xs.push_back(double(i));
  axes = axesOrCurrent(axes);
  if (hg::get(axes, "NextPlot").str() != "add") {
    hg::deleteObjects(hg::allChildren(axes));
    const auto finite = [](const std::vector<double>& v) {
      // Starts from an inverted range, so data without a finite value ends with lo > hi and fails
      // the tests below.
      double lo = std::numeric_limits<double>::infinity(), hi = -lo;
      for (double d : v)
        if (std::isfinite(d)) lo = std::min(lo, d), hi = std::max(hi, d);
      return std::pair{lo, hi};
    };
    const auto [x0, x1] = finite(xs);
    const auto [y0, y1] = finite(y);
    // Limits are set only for a range with some width: a vertical path, with a single x value,
    // leaves XLim as it was.
    if (x0 < x1) hg::set(axes, "XLim", Value::row({x0, x1}));
    if (y0 < y1) hg::set(axes, "YLim", Value::row({y0, y1}));
  }
  // Taken after the checks, so a rejected path leaves the controls alone. It lasts to the end of
  // the function, also when an exception leaves it.
  const RunningAnimation guard;
  // With N = 3 and 60 points a step waits 3 / 60 / 3 = 1/60 s; p = 0.1 makes 59 + 6 steps, a
  // little over a second of pauses.
  const double seconds = N / double(xs.size()) / 3;
  run(axes, xs, y, nullptr, p, [&](bool) {
    hg::pause(seconds);
    hg::drawnow();
  });
}

void comet3Morvela(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z, double p, Handle axes) {
  std::vector<double> xs = x, ys = y;
  // One missing coordinate replaces both: a given x is dropped when y is empty.
  if (x.empty() || y.empty()) {
    xs.clear();
    for (std::size_t i = 1; i <= z.size(); ++i) xs.push_back(double(i));
    ys = xs;
  }
  requirePath(z.size(), xs.size(), ys.size());
  axes = axesOrCurrent(axes);
  const RunningAnimation guard;
  const double seconds = 1 / double(z.size());
  run(axes, xs, ys, &z, p, [&](bool main) {
    if (main) hg::pause(seconds);
    hg::drawnow();
  });
}

bool pathAnimationRunning() {
  return running();
}

hg::Handles livePathLines() {
  hg::Handles live;
  for (Handle h : contourState().Gotas)
    if (dataObjectAlive(h)) live.push_back(h);
  return live;
}

void replayDropPaths() {
  if (running()) return;
  const Handle fig = mainWindowState().fig;
  if (hg::ishandle(fig)) hg::makeCurrentFigure(fig);
  // Pruned before the test below, so paths deleted in the drawing no longer count.
  contourState().Gotas = livePathLines();
  if (contourState().Gotas.empty()) {
    setIf(toolWindowHandles(toolWindows().cniv_fig), kReplayButton, "Enable", Value("off"));
    return;
  }
  const Handle ax = mainWindowState().ax;
  // Runs over a copy, since the list may change while an animation waits; for the same reason both
  // handles are tested anew for each line.
  for (Handle line : hg::Handles(contourState().Gotas)) {
    if (!hg::ishandle(line) || !hg::ishandle(ax)) continue;
    const auto xs = hg::xdataOf(line), ys = hg::ydataOf(line);
    // Own copies of the coordinates, which outlast the line if it is deleted during its animation.
    const std::vector<double> x(xs.begin(), xs.end()), y(ys.begin(), ys.end());
    // Shows the whole path in red for the length of its animation. It is a separate line, so the
    // stored path keeps its own colour.
    const Handle red = hg::create(hg::Type::Line, ax,
                                  {{"XData", Value::row(x)},
                                   {"YData", Value::row(y)},
                                   {"Color", Value::row({1, 0, 0})},
                                   {"LineStyle", "-"}});
    cometMorvela(x, y, 0.1, 3, ax);
    if (hg::ishandle(red)) hg::deleteObject(red);
  }
}

}  // namespace calvian::contours
