// Repaint cost of rubber bands on a plan of 100 000 vertices in a 1920 x 1080 view: 5 000
// polylines of 10 vertices, 50 000 points drawn as one-vertex lines with markers and 2 000 texts,
// at survey coordinates. Each motion changes the model as the editor does (the band deleted and
// made again, the two tooltip texts moved and brought back in front), then paints what the
// renderer asked to repaint, as a window does. Counters give the median and 95th percentile of
// the model time and of the paint time per motion, in milliseconds.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/render/figure_renderer.h"

namespace {

using namespace calvian;
using hg::Handle;
using val::Value;

constexpr double kX0 = 500000, kY0 = 4600000, kWidth = 1920, kHeight = 1080;

struct Plan {
  Handle fig = hg::kRoot, ax = hg::kRoot;
  hg::Handles polylines;
};

Plan& plan() {
  static Plan d = [] {
    Plan d;
    d.fig = hg::create(hg::Type::Figure, hg::kRoot,
                       {{"Visible", "off"},
                        {"Units", "pixels"},
                        {"Position", Value::row({0, 0, kWidth, kHeight})}});
    d.ax = hg::create(hg::Type::Axes, d.fig,
                      {{"Position", Value::row({0, 0, 1, 1})},
                       {"XLim", Value::row({kX0, kX0 + kWidth})},
                       {"YLim", Value::row({kY0, kY0 + kHeight})}});
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> ux(kX0, kX0 + kWidth), uy(kY0, kY0 + kHeight),
        step(-25, 25);
    const char* colours[] = {"k", "b", "r", "g"};
    for (int i = 0; i < 5000; ++i) {
      std::vector<double> x(10), y(10);
      x[0] = ux(rng);
      y[0] = uy(rng);
      for (int k = 1; k < 10; ++k) {
        x[k] = x[k - 1] + step(rng);
        y[k] = y[k - 1] + step(rng);
      }
      d.polylines.push_back(hg::create(
          hg::Type::Line, d.ax,
          {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"Color", colours[i % 4]}}));
    }
    for (int i = 0; i < 50000; ++i)
      hg::create(hg::Type::Line, d.ax,
                 {{"XData", ux(rng)},
                  {"YData", uy(rng)},
                  {"ZData", 100 + i % 50},
                  {"Marker", "+"},
                  {"MarkerSize", 3},
                  {"Color", "k"}});
    for (int i = 0; i < 2000; ++i)
      hg::create(hg::Type::Text, d.ax,
                 {{"Position", Value::row({ux(rng), uy(rng)})},
                  {"String", std::string("P").append(std::to_string(1000 + i))},
                  {"FontSize", 8}});
    return d;
  }();
  return d;
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
}

// A window's canvas: the repaint requests gathered as a region, painted as one paint event as
// the window's canvas does (each rectangle of a region of a few, else their bounding box).
struct Canvas {
  render::FigureRenderer renderer;
  QImage screen{static_cast<int>(kWidth), static_cast<int>(kHeight), QImage::Format_RGB32};
  QRegion pending;
  explicit Canvas(Handle fig) : renderer(fig) {
    renderer.setRepaintRequest([this](const QRect& r) { pending += r; });
    QPainter p(&screen);
    renderer.paint(p, screen.size());
  }
  void paint() {
    if (pending.isEmpty()) return;
    QPainter p(&screen);
    if (pending.rectCount() > 4) pending = QRegion(pending.boundingRect());
    for (const QRect& r : pending) renderer.paint(p, screen.size(), r);
    pending = QRegion();
  }
};

// The tooltip pair the pointer carries, brought back in front of the children on every motion.
struct Tooltips {
  Handle a, b;
  explicit Tooltips(Handle ax) {
    a = hg::create(hg::Type::Text, ax, {{"String", "E"}, {"FontSize", 8}});
    b = hg::create(hg::Type::Text, ax, {{"String", "N"}, {"FontSize", 8}});
  }
  ~Tooltips() { hg::deleteObjects(hg::Handles{a, b}); }
  void follow(Handle ax, double x, double y) {
    hg::set(a, {{"Position", Value::row({x + 5, y + 5})},
                {"String", std::to_string(static_cast<int>(x))}});
    hg::set(b, {{"Position", Value::row({x + 5, y - 10})},
                {"String", std::to_string(static_cast<int>(y))}});
    hg::bringToFront(ax, {a, b});
  }
};

// Runs `motion(k)` (the model's part) then the paint, timing each.
template <typename Motion>
void timeMotions(benchmark::State& state, Canvas& canvas, Motion motion) {
  std::vector<double> model, paint;
  int k = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    motion(k++);
    model.push_back(msSince(t0));
    t0 = std::chrono::steady_clock::now();
    canvas.paint();
    paint.push_back(msSince(t0));
  }
  state.counters["model_med_ms"] = quantile(model, 0.5);
  state.counters["model_p95_ms"] = quantile(model, 0.95);
  state.counters["paint_med_ms"] = quantile(paint, 0.5);
  state.counters["paint_p95_ms"] = quantile(paint, 0.95);
}

// The pointer's path: across the view along a diagonal, back and forth.
std::pair<double, double> pointer(int k) {
  const double t = (k % 200) / 200.0;
  const double s = t < 0.5 ? 2 * t : 2 - 2 * t;
  return {kX0 + 40 + s * (kWidth - 80), kY0 + 40 + s * (kHeight - 80)};
}

void BM_RubberLineAcrossTheView(benchmark::State& state) {
  Plan& d = plan();
  Canvas canvas(d.fig);
  Tooltips tips(d.ax);
  Handle band = hg::kRoot;
  timeMotions(state, canvas, [&](int k) {
    const auto [x, y] = pointer(k);
    if (band != hg::kRoot) hg::deleteObject(band);
    band = hg::create(hg::Type::Line, d.ax,
                      {{"XData", Value::row({kX0 + kWidth - 30, x})},
                       {"YData", Value::row({kY0 + 30, y})},
                       {"Color", "r"}});
    tips.follow(d.ax, x, y);
  });
  if (band != hg::kRoot) hg::deleteObject(band);
}
BENCHMARK(BM_RubberLineAcrossTheView)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ZoomFrame(benchmark::State& state) {
  Plan& d = plan();
  Canvas canvas(d.fig);
  Tooltips tips(d.ax);
  Handle frame = hg::kRoot;
  timeMotions(state, canvas, [&](int k) {
    const auto [x, y] = pointer(k);
    const double x0 = kX0 + 100, y0 = kY0 + 100;
    if (frame != hg::kRoot) hg::deleteObject(frame);
    frame = hg::create(hg::Type::Line, d.ax,
                       {{"XData", Value::row({x0, x, x, x0, x0})},
                        {"YData", Value::row({y0, y0, y, y, y0})},
                        {"LineStyle", ":"}});
    tips.follow(d.ax, x, y);
  });
  if (frame != hg::kRoot) hg::deleteObject(frame);
}
BENCHMARK(BM_ZoomFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

// The selection is made again on top of the drawing at the pointer's displacement, as the
// editor's move preview does; the originals stay below.
void BM_MoveOfAThousandPolylines(benchmark::State& state) {
  Plan& d = plan();
  Canvas canvas(d.fig);
  std::vector<std::pair<Value, Value>> source;
  for (int i = 0; i < 1000; ++i) {
    const Handle h = d.polylines[static_cast<std::size_t>(i) * 5];
    source.emplace_back(hg::get(h, "XData"), hg::get(h, "YData"));
  }
  hg::Handles moved;
  for (const auto& [x, y] : source)
    moved.push_back(hg::create(hg::Type::Line, d.ax, {{"XData", x}, {"YData", y}, {"Color", "m"}}));
  canvas.paint();
  timeMotions(state, canvas, [&](int k) {
    const double dx = (k % 40) * 2.0, dy = (k % 30) * 1.5;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      auto xs = source[i].first.numbers(), ys = source[i].second.numbers();
      std::vector<double> x(xs.begin(), xs.end()), y(ys.begin(), ys.end());
      for (double& v : x) v += dx;
      for (double& v : y) v += dy;
      hg::set(moved[i], {{"XData", Value::row(x)}, {"YData", Value::row(y)}});
    }
  });
  hg::deleteObjects(moved);
}
BENCHMARK(BM_MoveOfAThousandPolylines)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
