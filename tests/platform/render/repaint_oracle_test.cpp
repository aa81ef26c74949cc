// The picture a window shows, kept by the renderer and repainted only where it asks, against a
// whole drawing of the same figure made anew: after every change of a seeded series over an
// irregular survey plan, the two agree pixel for pixel, and every pixel that changed lies in what
// the renderer asked the window to repaint.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/change_batch.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_batch.h"
#include "platform/render/figure_renderer.h"
#include "render_fixture.h"
#include "survey_plan.h"

namespace calvian::render {
namespace {

using hg::Handle;
using hg::Type;
using val::Value;

// A window as FigureCanvas is one: its picture is painted from the renderer only where the
// renderer asked (each box of a few, else their bounding box), as the window system merges them.
class ShownWindow {
 public:
  explicit ShownWindow(Handle figure) : renderer_(figure) {
    renderer_.setRepaintRequest([this](const QRect& r) { asked_ += r; });
    // The window's first paint, all of it.
    shown_ = QImage(kSize, QImage::Format_ARGB32_Premultiplied);
    shown_.fill(Qt::transparent);
    QPainter p(&shown_);
    renderer_.paint(p, kSize);
  }
  ~ShownWindow() { renderer_.setRepaintRequest({}); }

  // The window's paint event for what was asked since the last one.
  void repaint() {
    QPainter p(&shown_);
    if (asked_.rectCount() <= 4) {
      for (const QRect& box : asked_) renderer_.paint(p, kSize, box);
    } else if (!asked_.isEmpty()) {
      renderer_.paint(p, kSize, asked_.boundingRect());
    }
    asked_ = QRegion();
  }
  const QImage& shown() const { return shown_; }
  const QRegion& asked() const { return asked_; }
  FigureRenderer& renderer() { return renderer_; }

  static constexpr QSize kSize{400, 300};

 private:
  FigureRenderer renderer_;
  QImage shown_;
  QRegion asked_;
};

// Where two pictures differ, and how many pixels.
struct Difference {
  int pixels = 0;
  QRect box;
  QPoint first{-1, -1};
  std::string text() const {
    return std::to_string(pixels) + " pixels in " + std::to_string(box.x()) + "," +
           std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
           std::to_string(box.height()) + ", first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y());
  }
};

// The pixels where a and b differ, left out those `except` holds.
Difference differ(const QImage& a, const QImage& b, const QRegion& except = {}) {
  Difference d;
  const QImage x = a.convertToFormat(QImage::Format_RGB32),
               y = b.convertToFormat(QImage::Format_RGB32);
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c)
      if (x.pixel(c, r) != y.pixel(c, r) && !except.contains(QPoint(c, r))) {
        if (d.pixels++ == 0) d.first = {c, r};
        d.box |= QRect(c, r, 1, 1);
      }
  return d;
}

// One change as a user's action makes it, and the values it wrote over, for taking it back.
struct Written {
  Handle object;
  hg::PropList before;
};

class RepaintOracleTest : public RenderTest {
 protected:
  RepaintOracleTest() {
    // The survey imported twice over the bank (rows of a store), a few points drawn one by one,
    // a polyline, texts and a patch, as a plan holds them.
    points = addShots(ax, shots(140, 3, true), true);
    const hg::Handles more = addShots(ax, shots(60, 400, false), true);
    points.insert(points.end(), more.begin(), more.end());
    const hg::Handles single = addShots(ax, shots(12, 900, true), false);
    points.insert(points.end(), single.begin(), single.end());
    others.push_back(hg::create(Type::Line, ax,
                                {{"XData", row({1.3, 6.2, 11.9, 17.4, 23.8})},
                                 {"YData", row({2.2, 7.9, 3.4, 8.8, 1.7})},
                                 {"Color", row({0.6, 0.2, 0})}}));
    others.push_back(hg::create(
        Type::Patch, ax,
        {{"XData", row({14, 19, 16.5})}, {"YData", row({1, 1.6, 5})}, {"FaceColor", "g"}}));
    others.push_back(
        hg::create(Type::Text, ax, {{"Position", row({4.1, 8.3})}, {"String", "Cota 812.4"}}));
  }

  // A change drawn from the generator: its values before are kept for an undo.
  std::vector<Written> change(std::mt19937& g, std::string& what);
  static hg::PropList valuesOf(Handle h, const std::vector<const char*>& names) {
    hg::PropList out;
    for (const char* n : names) out.emplace_back(n, hg::get(h, n));
    return out;
  }
  Handle anyPoint(std::mt19937& g) {
    for (;;) {
      const Handle h = points[std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(g)];
      if (hg::ishandle(h)) return h;
    }
  }

  // Plays `steps` changes from the seed, the window repainted after all but a few, and checks
  // both oracles after each repaint; returns the first failure, or "".
  std::string play(unsigned seed, int steps);

  hg::Handles points, others, labels;
  std::vector<std::vector<Written>> done;  // for undo, newest last
  std::set<std::string> played;            // the kinds of change played
};

std::vector<Written> RepaintOracleTest::change(std::mt19937& g, std::string& what) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
  auto real = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  std::vector<Written> w;
  switch (pick(13)) {
    case 0: {  // a point moved (a row's numbers written together)
      const Handle h = anyPoint(g);
      w.push_back({h, valuesOf(h, {"XData", "YData"})});
      hg::set(h, {{"XData", Value(real(0.5, 29.5))}, {"YData", Value(real(0.3, 9.7))}});
      what = "move";
      break;
    }
    case 1: {  // its X typed alone
      const Handle h = anyPoint(g);
      w.push_back({h, valuesOf(h, {"XData"})});
      hg::set(h, "XData", Value(real(0.5, 29.5)));
      what = "x";
      break;
    }
    case 2: {  // many restyled at once
      hg::Handles chosen;
      for (int i = 0, n = 10 + pick(60); i < n; ++i) chosen.push_back(anyPoint(g));
      std::sort(chosen.begin(), chosen.end());
      chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
      for (Handle h : chosen) w.push_back({h, valuesOf(h, {"Color", "Visible"})});
      const Value color = row({real(0, 1), real(0, 0.5), real(0, 1)});
      if (pick(2)) {
        hg::setMany(chosen, {{"Color", color}, {"Visible", pick(3) ? "on" : "off"}});
      } else {
        hg::ChangeBatch batch;
        for (Handle h : chosen) hg::set(h, "Color", color);
      }
      what = "restyle";
      break;
    }
    case 3: {  // a few shown or hidden one by one
      for (int i = 0, n = 1 + pick(5); i < n; ++i) {
        const Handle h = anyPoint(g);
        w.push_back({h, valuesOf(h, {"Visible"})});
        hg::set(h, "Visible", pick(2) ? "on" : "off");
      }
      what = "visible";
      break;
    }
    case 4: {  // chosen or let go, a few or all
      const bool on = pick(2);
      if (pick(3) == 0) {
        for (Handle h : points)
          if (hg::ishandle(h)) w.push_back({h, valuesOf(h, {"Selected"})});
        hg::Handles live;
        for (const Written& x : w) live.push_back(x.object);
        hg::setMany(live, {{"Selected", on ? "on" : "off"}});
      } else {
        for (int i = 0, n = 1 + pick(40); i < n; ++i) {
          const Handle h = anyPoint(g);
          w.push_back({h, valuesOf(h, {"Selected"})});
          hg::set(h, "Selected", on ? "on" : "off");
        }
      }
      what = "select";
      break;
    }
    case 5: {  // labels beside many points, made one by one
      for (int i = 0, n = 20 + pick(50); i < n; ++i) {
        const Handle h = anyPoint(g);
        labels.push_back(hg::create(Type::Text, ax,
                                    {{"Position", row({hg::xdataOf(h)[0], hg::ydataOf(h)[0]})},
                                     {"String", std::to_string(812 + pick(90)) + ".3"},
                                     {"FontSize", 8.0}}));
      }
      what = "labels";
      break;
    }
    case 6: {  // the labels taken away
      for (Handle h : labels)
        if (hg::ishandle(h)) hg::deleteObject(h);
      labels.clear();
      what = "unlabel";
      break;
    }
    case 7: {  // a vertex of the polyline typed, now and then far outside the view
      const Handle line = others[0];
      w.push_back({line, valuesOf(line, {"XData", "YData"})});
      Value x = hg::get(line, "XData");
      x.numbers()[static_cast<std::size_t>(pick(5))] = pick(4) ? real(0, 30) : 1e9;
      hg::set(line, "XData", x);
      what = "vertex";
      break;
    }
    case 8: {  // the text and patch edited
      const Handle t = others[2];
      w.push_back({t, valuesOf(t, {"Position", "String"})});
      hg::set(t, {{"Position", row({real(1, 28), real(1, 9)})},
                  {"String", pick(2) ? "Cota" : "Cota 812.40 (revisada)"}});
      what = "text";
      break;
    }
    case 9: {  // a point deleted
      const Handle h = anyPoint(g);
      hg::deleteObject(h);
      what = "delete";
      break;
    }
    case 10: {  // one point or a few restyled alone (the row given another look)
      const char* markers[] = {"+", "o", "x", "s", "^"};
      for (int i = 0, n = 1 + pick(3); i < n; ++i) {
        const Handle h = anyPoint(g);
        w.push_back({h, valuesOf(h, {"Marker", "MarkerSize"})});
        hg::set(h, {{"Marker", markers[pick(5)]}, {"MarkerSize", Value(3.0 + pick(6))}});
      }
      what = "restyle one";
      break;
    }
    case 11: {  // one object brought to the front
      hg::Handles order = hg::children(ax);
      const auto k = static_cast<std::size_t>(pick(static_cast<int>(order.size())));
      const Handle h = order[k];
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
      order.insert(order.begin(), h);
      hg::set(ax, "Children", hg::handlesValue(order));
      what = "front";
      break;
    }
    default: {  // the last change taken back
      what = "undo";
      if (done.empty()) break;
      hg::ChangeBatch batch;
      const std::vector<Written> last = std::move(done.back());
      done.pop_back();
      for (auto it = last.rbegin(); it != last.rend(); ++it)
        if (hg::ishandle(it->object)) hg::set(it->object, it->before);
      return {};
    }
  }
  return w;
}

// Both oracles for the change just made: what changed since `before` was asked for, and once
// the window has repainted, it shows the whole drawing; "" when both hold.
std::string checked(ShownWindow& window, Handle fig, const QImage& before, const std::string& at) {
  const QImage fresh = FigureRenderer::rebuilt(fig, ShownWindow::kSize);
  const Difference unasked = differ(before, fresh, window.asked());
  if (unasked.pixels) return at + "changed but not asked for: " + unasked.text();
  window.repaint();
  const Difference shown = differ(window.shown(), fresh);
  if (shown.pixels) {
    if (qEnvironmentVariableIsSet("CALVIAN_ORACLE_DUMP")) {
      window.shown().save("/tmp/oracle_shown.png");
      fresh.save("/tmp/oracle_fresh.png");
      before.save("/tmp/oracle_before.png");
    }
    return at + "shown unlike a whole drawing: " + shown.text();
  }
  return {};
}

std::string RepaintOracleTest::play(unsigned seed, int steps) {
  ShownWindow window(fig);
  std::mt19937 g(seed);
  for (int step = 0; step < steps; ++step) {
    const QImage before = window.shown();
    std::string what;
    std::vector<Written> w = change(g, what);
    played.insert(what);
    if (!w.empty()) done.push_back(std::move(w));
    // Now and then two changes come before the window repaints.
    if (std::uniform_int_distribution<int>(0, 4)(g) == 0 && step + 1 < steps) continue;
    const std::string failed = checked(
        window, fig, before,
        "seed " + std::to_string(seed) + " step " + std::to_string(step) + " (" + what + "): ");
    if (!failed.empty()) return failed;
  }
  return {};
}

// Sequences that once left part of the window unpainted, shrunk to their fewest changes, each
// checked after every change.
TEST_F(RepaintOracleTest, KeptSequencesRepaintAllTheyChange) {
  const Value shot = Value::row({0.1, 0.6, 0.2});
  hg::Handles many;
  struct Kept {
    const char* what;
    std::vector<std::function<void()>> steps;
  };
  const std::vector<Kept> kept = {
      {"labels made one by one, past the boxes the drawing merges", {[&] {
         for (std::size_t i = 0; i < 60; ++i)
           labels.push_back(hg::create(
               Type::Text, ax,
               {{"Position", row({hg::xdataOf(points[i])[0], hg::ydataOf(points[i])[0]})},
                {"String", std::to_string(812 + i) + ".25"}}));
       }}},
      {"many chosen one by one, then let go one by one",
       {[&] {
          for (std::size_t i = 0; i < 70; ++i) hg::set(points[i], "Selected", "on");
        },
        [&] {
          for (std::size_t i = 0; i < 70; ++i) hg::set(points[i], "Selected", "off");
        }}},
      {"a point of the import moved after many were restyled",
       {[&] {
          hg::setMany(hg::Handles(points.begin(), points.begin() + 90), {{"Color", shot}});
        },
        [&] {
          hg::set(points[17], {{"XData", Value(21.3)}, {"YData", Value(2.9)}});
        },
        [&] { hg::set(points[40], "XData", Value(3.7)); }}},
      {"thousands chosen one by one, and a point of the survey moved before the window repaints",
       {[&] {
          // Thousands more in a corner of the view, away from the survey's point 5.
          Shots corner = shots(4200, 7000, true);
          for (double& x : corner.x) x = 0.6 + 0.12 * x;
          for (double& y : corner.y) y = 0.4 + 0.15 * y;
          many = addShots(ax, corner, true);
        },
        [&] {
          for (std::size_t i = 0; i < 4150; ++i) hg::set(many[i], "Selected", "on");
          hg::set(points[5], {{"XData", Value(3.3)}, {"YData", Value(8.1)}});
        }}},
      {"a vertex typed far outside the view, and back",
       {[&] {
          Value x = hg::get(others[0], "XData");
          x.numbers()[1] = 1e9;
          hg::set(others[0], "XData", x);
        },
        [&] {
          Value x = hg::get(others[0], "XData");
          x.numbers()[1] = 6.2;
          hg::set(others[0], "XData", x);
        }}},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.what);
    ShownWindow window(fig);
    for (std::size_t i = 0; i < k.steps.size(); ++i) {
      const QImage before = window.shown();
      k.steps[i]();
      EXPECT_EQ(checked(window, fig, before, "step " + std::to_string(i) + ": "), "");
    }
    // The next sequence starts from the plan as it was.
    for (Handle h : labels) hg::deleteObject(h);
    labels.clear();
    for (Handle h : points) hg::set(h, {{"Selected", "off"}});
    for (Handle h : many) hg::deleteObject(h);
    many.clear();
  }
}

// Every way an object takes its data out of, or into, the reach of limits that follow the data:
// made, moved, hidden, deleted, moved to another axes, taken back. Under each kind of view the
// shown picture is a whole drawing once the window has repainted what was asked. A plan's view
// keeps its X and Y limits and its data aspect ratio, and its Z limits still follow the data:
// heights far beyond the others reshape the box the plan is drawn in.
TEST_F(RepaintOracleTest, AnObjectThatMovesTheLimitsRepaintsTheWholeView) {
  struct View {
    const char* what;
    hg::PropList props;
  };
  const std::vector<View> views = {
      {"a plan, its heights automatic", {{"DataAspectRatio", row({1, 1, 1})}}},
      {"automatic limits", {{"XLimMode", "auto"}, {"YLimMode", "auto"}}},
      {"a turned view", {{"XLimMode", "auto"}, {"YLimMode", "auto"}, {"View", row({-37.5, 30})}}},
  };
  // A polyline whose data reach far beyond the rest in x, y and height, and one inside.
  const hg::PropList far = {{"XData", row({2.5, 4.1e4, 9.8})},
                            {"YData", row({3.3, -2.7e4, 6.1})},
                            {"ZData", row({812.4, 3.1e14, 799.2})},
                            {"Color", row({0.1, 0.4, 0.9})}};
  const hg::PropList near = {{"XData", row({2.5, 11.6, 9.8})},
                             {"YData", row({3.3, 4.7, 6.1})},
                             {"ZData", row({812.4, 806.9, 799.2})}};
  struct Route {
    const char* what;
    bool farFirst;  // the far polyline is there before the route
    std::function<void(Handle& line)> step;
  };
  const Handle other = newAxes(fig);
  hg::set(other, {{"Position", row({360, 260, 30, 30})}, {"Visible", "off"}});
  const Handle elsewhere = newAxes(newFigure());
  const std::vector<Route> routes = {
      {"made", false, [&](Handle& line) { line = hg::create(Type::Line, ax, far); }},
      {"moved out", false, [&](Handle& line) { hg::set(line, far); }},
      {"moved back", true, [&](Handle& line) { hg::set(line, near); }},
      {"hidden", true, [&](Handle& line) { hg::set(line, "Visible", "off"); }},
      {"deleted", true, [&](Handle& line) { hg::deleteObject(line); }},
      {"deleted with others", true,
       [&](Handle& line) {
         hg::deleteObjects(hg::Handles{others[2], line, others[1]});
       }},
      {"moved to another axes", true, [&](Handle& line) { hg::set(line, "Parent", other); }},
      {"moved to another window", true, [&](Handle& line) { hg::set(line, "Parent", elsewhere); }},
      {"taken back in one batch", true,
       [&](Handle& line) {
         hg::ChangeBatch batch;
         hg::set(line, near);
         hg::set(others[0], "Visible", "off");
       }},
  };
  const hg::PropList plain =
      valuesOf(ax, {"XLim", "YLim", "ZLimMode", "View", "DataAspectRatioMode"});
  for (const View& v : views) {
    for (const Route& r : routes) {
      SCOPED_TRACE(std::string(v.what) + ", " + r.what);
      hg::set(ax, plain);
      hg::set(ax, v.props);
      Handle line = r.farFirst ? hg::create(Type::Line, ax, far) : hg::create(Type::Line, ax, near);
      const Value kept1 = hg::get(others[1], "XData");
      {
        ShownWindow window(fig);
        const QImage before = window.shown();
        r.step(line);
        EXPECT_EQ(checked(window, fig, before, ""), "");
      }
      if (hg::ishandle(line)) hg::deleteObject(line);
      // The plan as it was for the next route.
      if (!hg::ishandle(others[1])) {
        others[1] = hg::create(Type::Patch, ax,
                               {{"XData", kept1}, {"YData", row({1, 1.6, 5})}, {"FaceColor", "g"}});
        others[2] =
            hg::create(Type::Text, ax, {{"Position", row({4.1, 8.3})}, {"String", "Cota 812.4"}});
      }
      hg::set(others[0], "Visible", "on");
    }
  }
}

// Each seed plays on a plan of its own.
class SeededRepaintTest : public RepaintOracleTest,
                          public ::testing::WithParamInterface<unsigned> {};

TEST_P(SeededRepaintTest, TheShownPictureIsAWholeDrawingAfterEveryChange) {
  EXPECT_EQ(play(GetParam(), 80), "");
  // Every route of change was met.
  const std::set<std::string> routes = {"move",        "x",       "restyle", "visible", "select",
                                        "labels",      "unlabel", "vertex",  "text",    "delete",
                                        "restyle one", "front",   "undo"};
  EXPECT_EQ(played, routes);
}

// The same series where the limits follow the data and the plan's heights shape its box: a
// point deleted or moved inside the data repaints its own box only, one that held an end of the
// limits everything.
TEST_P(SeededRepaintTest, TheShownPictureIsAWholeDrawingWhereTheLimitsFollowTheData) {
  hg::set(ax, {{"XLimMode", "auto"}, {"YLimMode", "auto"}, {"DataAspectRatio", row({1, 1, 1})}});
  EXPECT_EQ(play(GetParam() + 1000, 80), "");
}

// Objects of every kind a plan draws, in every look the style dialogs give, at irregular places
// a fraction of a pixel apart: a few reach past the axes box, a few lie a hair inside its edge.
class EveryKind {
 public:
  EveryKind(std::mt19937& g, Handle ax) : g_(g), ax_(ax) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(g_); }
  double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g_); }
  double x() { return pick(8) == 0 ? real(-2.5, 32.5) : real(0.05, 29.95); }
  double y() { return pick(8) == 0 ? real(-1.2, 11.2) : real(0.02, 9.98); }
  Value colour() {
    const char* named[] = {"k", "r", "g", "b", "m"};
    return pick(3) ? row({real(0, 1), real(0, 1), real(0, 1)}) : Value(named[pick(5)]);
  }
  Value colourOr(const char* word) { return pick(3) ? colour() : Value(word); }
  Value width() {
    const double widths[] = {0.5, 1, 1.5, 2.25, 4, 7.5};
    return Value(pick(3) ? widths[pick(6)] : real(0.1, 9));
  }
  const char* lineStyle() {
    const char* styles[] = {"-", "--", ":", "-.", "none"};
    return styles[pick(5)];
  }
  Value markerSize() { return Value(pick(6) ? real(0.5, 24) : real(24, 90)); }
  hg::PropList lineLook() {
    const char* markers[] = {"+", "o", "*",         ".", "x", "square",   "diamond",
                             "v", "^", "pentagram", ">", "<", "hexagram", "none"};
    return {{"Marker", markers[pick(14)]},
            {"MarkerSize", markerSize()},
            {"LineWidth", width()},
            {"LineStyle", lineStyle()},
            {"Color", colour()},
            {"MarkerEdgeColor", colourOr("auto")},
            {"MarkerFaceColor", pick(2) ? colourOr("auto") : Value("none")}};
  }
  // What every kind shares: chosen (its handles drawn) and clipped to the axes box or not.
  hg::PropList common() {
    return {{"Selected", pick(5) == 0 ? "on" : "off"}, {"Clipping", pick(4) == 0 ? "off" : "on"}};
  }
  std::vector<double> coords(int n, bool xs) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(xs ? x() : y());
    return v;
  }

  Handle make() {
    switch (pick(6)) {
      case 0:
      case 1: {  // a polyline, or a point alone (a marker on one vertex)
        const int n = pick(2) ? 1 : 2 + pick(6);
        hg::PropList props = lineLook();
        if (n == 1 && pick(4)) props.push_back({"LineStyle", "none"});
        props.push_back({"XData", Value::row(coords(n, true))});
        props.push_back({"YData", Value::row(coords(n, false))});
        return withCommon(Type::Line, props);
      }
      case 2: {  // a patch, its edge styled as a line's
        const int n = 3 + pick(3);
        hg::PropList props = {{"XData", Value::column(coords(n, true))},
                              {"YData", Value::column(coords(n, false))},
                              {"FaceColor", colourOr("none")},
                              {"EdgeColor", colourOr("none")},
                              {"LineWidth", width()},
                              {"LineStyle", lineStyle()}};
        if (pick(3) == 0) props.push_back(lineLook()[0]), props.push_back(lineLook()[1]);
        return withCommon(Type::Patch, props);
      }
      case 3: {  // a text, turned, boxed and aligned in every way
        const char* strings[] = {"Cota 812.40", "P-17", "Eje", "x", "Borde de camino (revisado)"};
        const char* h[] = {"left", "center", "right"};
        const char* v[] = {"top", "cap", "middle", "baseline", "bottom"};
        const double turns[] = {0, 90, -90, 180};
        return withCommon(Type::Text,
                          {{"Position", row({x(), y()})},
                           {"String", strings[pick(5)]},
                           {"FontSize", Value(real(4, 26))},
                           {"Rotation", Value(pick(2) ? turns[pick(4)] : real(-180, 180))},
                           {"HorizontalAlignment", h[pick(3)]},
                           {"VerticalAlignment", v[pick(5)]},
                           {"Color", colour()},
                           {"BackgroundColor", pick(3) ? Value("none") : colour()},
                           {"EdgeColor", pick(2) ? Value("none") : colour()},
                           {"LineWidth", width()},
                           {"LineStyle", lineStyle()},
                           {"FontWeight", pick(3) ? "normal" : "bold"},
                           {"FontAngle", pick(3) ? "normal" : "italic"}});
      }
      case 4: {  // a rectangle, square or rounded
        return withCommon(Type::Rectangle,
                          {{"Position", row({x(), y(), real(0.05, 7), real(0.05, 3)})},
                           {"Curvature", pick(2) ? row({0, 0}) : row({real(0, 1), real(0, 1)})},
                           {"FaceColor", colourOr("none")},
                           {"EdgeColor", colourOr("none")},
                           {"LineWidth", width()},
                           {"LineStyle", lineStyle()}});
      }
      default: {  // an image of a few cells
        const int w = 1 + pick(4), h = 1 + pick(4);
        std::vector<double> cells;
        for (int i = 0; i < w * h; ++i) cells.push_back(1 + pick(60));
        const double x0 = x(), y0 = y();
        return withCommon(Type::Image, {{"XData", row({x0, x0 + real(0.1, 4)})},
                                        {"YData", row({y0, y0 + real(0.1, 2)})},
                                        {"CData", Value::matrix(h, w, cells)}});
      }
    }
  }

  // Its look changed as a style dialog changes it, its place as a move does.
  void restyle(Handle h) {
    switch (hg::typeOf(h)) {
      case Type::Line:
        hg::set(h, lineLook());
        break;
      case Type::Patch:
        hg::set(h, {{"FaceColor", colourOr("none")}, {"LineWidth", width()}});
        break;
      case Type::Text:
        hg::set(h, {{"FontSize", Value(real(4, 26))}, {"Rotation", Value(real(-180, 180))}});
        break;
      case Type::Rectangle:
        hg::set(h, {{"LineWidth", width()}, {"Curvature", row({real(0, 1), real(0, 1)})}});
        break;
      default:
        break;
    }
    if (pick(3) == 0) hg::set(h, common());
  }
  void move(Handle h) {
    const double dx = pick(2) ? real(-0.08, 0.08) : real(-6, 6);
    const double dy = pick(2) ? real(-0.04, 0.04) : real(-3, 3);
    auto shifted = [&](const char* name, double by) {
      Value v = hg::get(h, name);
      for (double& n : v.numbers()) n += by;
      return v;
    };
    switch (hg::typeOf(h)) {
      case Type::Text:
      case Type::Rectangle: {
        Value p = hg::get(h, "Position");
        p.numbers()[0] += dx;
        p.numbers()[1] += dy;
        hg::set(h, "Position", p);
        break;
      }
      default:
        hg::set(h, {{"XData", shifted("XData", dx)}, {"YData", shifted("YData", dy)}});
    }
  }

 private:
  Handle withCommon(Type t, hg::PropList props) {
    for (auto& p : common()) props.push_back(std::move(p));
    return hg::create(t, ax_, props);
  }
  std::mt19937& g_;
  Handle ax_;
};

// A plan of every kind drawn at a screen resolution of the seed's: the points of an import too,
// in looks of their own.
class EveryKindTest : public RepaintOracleTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  hg::Handles drawEveryKind(std::mt19937& g, int count) {
    const double resolutions[] = {72, 96, 113.7, 61.3};
    hg::set(hg::kRoot, "ScreenPixelsPerInch", resolutions[GetParam() % 4]);
    EveryKind kinds(g, ax);
    const char* markers[] = {"o", "square", "x", "^", "."};
    for (int i = 0; i < 4; ++i) {
      const auto first = points.begin() + i * 40;
      hg::setMany(hg::Handles(first, first + 30),
                  {{"Marker", markers[kinds.pick(5)]}, {"MarkerSize", kinds.markerSize()}});
    }
    hg::Handles made;
    for (int i = 0; i < count; ++i) made.push_back(kinds.make());
    return made;
  }
};

// Whatever part of the window is painted, alone, it holds the pixels a whole drawing holds there:
// small parts around the edges of the marks, where a mark drawn another way for a small part
// shows, and larger ones anywhere.
TEST_P(EveryKindTest, AnyPartPaintedAloneIsTheWholeDrawingThere) {
  std::mt19937 g(GetParam());
  drawEveryKind(g, 70);
  const QSize size = ShownWindow::kSize;
  const QImage whole = FigureRenderer::rebuilt(fig, size).convertToFormat(QImage::Format_RGB32);
  std::vector<QPoint> ink;
  for (int r = 0; r < size.height(); ++r)
    for (int c = 0; c < size.width(); ++c)
      if ((whole.pixel(c, r) & 0xFFFFFF) != kWhite) ink.emplace_back(c, r);
  ASSERT_FALSE(ink.empty());
  FigureRenderer renderer(fig);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
  for (int k = 0; k < 400; ++k) {
    QRect part;
    if (k % 4 == 3) {
      part = QRect(pick(size.width()), pick(size.height()), 1 + pick(120), 1 + pick(90));
    } else {
      // A pixel of a mark, on any side or corner of a part a few pixels wide.
      const QPoint at = ink[static_cast<std::size_t>(pick(static_cast<int>(ink.size())))];
      const int w = 1 + pick(7), h = 1 + pick(7);
      part = QRect(at.x() - pick(2) * (w - 1), at.y() - pick(2) * (h - 1), w, h);
    }
    part &= QRect(QPoint(0, 0), size);
    QImage alone(size, QImage::Format_RGB32);
    alone.fill(Qt::magenta);
    renderer.invalidateAll();
    {
      QPainter p(&alone);
      renderer.paint(p, size, part);
    }
    const Difference d = differ(alone.copy(part), whole.copy(part));
    ASSERT_EQ(d.pixels, 0) << "part " << part.x() << "," << part.y() << " " << part.width() << "x"
                           << part.height() << ": " << d.text();
  }
}

// Objects of every kind moved by a hair or far, restyled, chosen, hidden, deleted and made: after
// each change the window, repainted where the renderer asked, shows a whole drawing.
TEST_P(EveryKindTest, EveryKindChangedRepaintsAsAWholeDrawing) {
  std::mt19937 g(GetParam() + 500);
  hg::Handles made = drawEveryKind(g, 40);
  EveryKind kinds(g, ax);
  ShownWindow window(fig);
  std::set<std::string> routes;
  for (int step = 0; step < 120; ++step) {
    const QImage before = window.shown();
    std::string what;
    const std::size_t k = static_cast<std::size_t>(kinds.pick(static_cast<int>(made.size())));
    const std::string kind = hg::typeName(hg::typeOf(made[k]));
    switch (kinds.pick(6)) {
      case 0:
        kinds.move(made[k]);
        what = "move";
        break;
      case 1:
        kinds.restyle(made[k]);
        what = "restyle";
        break;
      case 2:
        hg::set(made[k], "Selected", hg::get(made[k], "Selected").isText("on") ? "off" : "on");
        what = "select";
        break;
      case 3:
        hg::set(made[k], "Visible", hg::get(made[k], "Visible").isText("on") ? "off" : "on");
        what = "visible";
        break;
      case 4:
        hg::deleteObject(made[k]);
        made[k] = kinds.make();
        what = "delete and make";
        break;
      default: {  // a point of the import restyled alone
        const Handle h = anyPoint(g);
        hg::set(h, {{"Marker", kinds.lineLook()[0].second}, {"MarkerSize", kinds.markerSize()}});
        what = "restyle a point";
      }
    }
    routes.insert(what);
    if (what != "restyle a point") what += " of a " + kind;
    ASSERT_EQ(checked(window, fig, before, "step " + std::to_string(step) + " (" + what + "): "),
              "");
  }
  EXPECT_EQ(routes.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EveryKindTest,
                         ::testing::Values(3u, 11u, 96u, 105u, 110u, 132u, 197u, 317u, 330u, 590u,
                                           754u, 4242u, 8361u));

INSTANTIATE_TEST_SUITE_P(Seeds, SeededRepaintTest,
                         ::testing::Values(1u, 7u, 42u, 2024u, 90210u, 31337u, 5u, 777u));

}  // namespace
}  // namespace calvian::render
