// The surveyor's route through the started program, headless, on a generated survey: File ›
// Import of the points and the first frame of the plan (1920 x 1080); the contour window opened
// from its menu and its data polygon drawn with four presses in the plan; TIN contours at 50
// levels through the real calculation helper; the frame that shows them; a full redraw and a
// pan. The argument is the number of points (BM_Route/1000000 for the full route; 3 and 10
// million are registered too, and CALVIAN_ROUTE_POINTS adds other counts, comma-separated). Each
// stage's wall time, the peak resident memory of the program and that of the helper are printed
// as "route <stage> <seconds>" lines (read by run.sh) and given as counters. With
// CALVIAN_ROUTE_REOPEN set the job is then saved with File › Save as, File › New is chosen and
// the job opened again with File › Open (stages save_job and open_job); with CALVIAN_ROUTE_RSS
// set, the resident memory, the allocator's live bytes and the peak after each stage go to
// standard error. CALVIAN_ROUTE_METHOD=1 picks the cubic method in place of TIN (the stage keeps
// its name).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell_actions.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/numeric/freed_memory.h"
#include "platform/render/figure_renderer.h"
#include "platform/value/mat_file.h"
#include "remote/exchange_folders.h"
#include "route_survey.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/drawing_state.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"

namespace {

using namespace calvian;
using hg::Handle;
using val::Value;
namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;

// The main window's canvas: repaint requests gathered, painted as one paint event.
struct Canvas {
  render::FigureRenderer renderer;
  QImage screen{kWidth, kHeight, QImage::Format_RGB32};
  QRegion pending;
  explicit Canvas(Handle fig) : renderer(fig) {
    renderer.setRepaintRequest([this](const QRect& r) { pending += r; });
  }
  void paint() {
    QPainter p(&screen);
    if (pending.rectCount() > 4) pending = QRegion(pending.boundingRect());
    for (const QRect& r : pending) renderer.paint(p, screen.size(), r);
    pending = QRegion();
  }
  void paintAll() {
    renderer.invalidateAll();
    pending = QRegion();
    QPainter p(&screen);
    renderer.paint(p, screen.size());
  }
};

// A scratch folder for the user's settings and the helper exchange, removed at the end.
struct Scratch {
  fs::path path;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "calvian-route-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The program started as its main starts it, with the real helpers of the build, on a screen of
// the view's size, asking nothing.
struct StartedProgram {
  hg::ScopedWorld world;
  Scratch home, exchange;
  hg::ScriptedUser user;
  hg::ScriptedDialogs dialogs;
  hg::ConsoleSink console;
  StartedProgram() {
    console = hg::setConsoleSink([](std::string_view) {});  // the program's trace lines
    setenv("CALVIAN_SHARE", CALVIAN_SHARE, 1);
    setenv("CALVIAN_HOME", home.path.c_str(), 1);
    programState() = ProgramState{};
    hg::setScreen(kWidth, kHeight, 96);
    Value r = Value::structure();
    r.setField("ScreenSize", Value(double(kWidth) * kHeight));
    r.setField("Idioma", Value("EN"));
    r.setField("Directorio", Value(home.path.string()));
    r.setField("DirectorioTrabajos", Value(home.path.string()));
    val::saveMat(home.path / "default.mat", {{"valoresPorDefecto", r}});
    installProgram();
    const char* helpers = std::getenv("CALVIAN_BENCH_HELPERS");  // another build's, side by side
    remote::setHelperDir(helpers && *helpers ? helpers : CALVIAN_BIN);
    remote::setExchangeDir(exchange.path);
    k72("start");
    hg::set(programState().fig,
            {{"Units", Value("pixels")}, {"Position", Value::row({0, 0, kWidth, kHeight})}});
  }
  ~StartedProgram() {
    hg::setConsoleSink(std::move(console));
    remote::setHelperDir({});
    remote::setExchangeDir({});
  }
};

// The contour lines drawn: lines of more than one vertex made by the contour window.
std::size_t contourLines(Handle ax) {
  std::size_t n = 0;
  for (Handle h : hg::allChildren(ax))
    if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() > 4) ++n;
  return n;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return static_cast<double>(std::atol(line.c_str() + 6)) / 1024.0;
  return 0;
}

// What the allocator has handed out and not had back, when it is jemalloc; 0 otherwise.
double heapMegabytes() {
  return static_cast<double>(num::allocatedBytes().value_or(0)) / (1024.0 * 1024.0);
}

// The largest peak resident memory of the helpers the program starts, read from their /proc
// status every few milliseconds while they run (the kernel's count for waited children would
// take in the program's own peak, since a helper is spawned sharing its memory until it starts).
// Also the most the program and its helpers held at one moment of those readings.
class HelperPeak {
 public:
  HelperPeak() : watcher_([this] { watch(); }) {}
  ~HelperPeak() {
    done_ = true;
    watcher_.join();
  }
  double megabytes() const { return double(peakKb_.load()) / 1024.0; }
  double togetherMegabytes() const { return double(togetherKb_.load()) / 1024.0; }

 private:
  // The children are read from the kernel's list of each thread's children (cheap, unlike a
  // scan of every process), so the watcher takes next to nothing from the route it measures.
  void watch() {
    std::string own;
    std::ifstream self("/proc/self/status");
    std::getline(self, own);  // the "Name:" line
    while (!done_) {
      std::error_code ec;
      long helpersKb = 0;
      for (fs::directory_iterator task("/proc/self/task", ec), end; !ec && task != end;
           task.increment(ec)) {
        std::ifstream children(task->path() / "children");
        for (std::string pid; children >> pid;) {
          std::ifstream status("/proc/" + pid + "/status");
          for (std::string line; std::getline(status, line);)
            if (line.rfind("Name:", 0) == 0 && line == own) {
              break;  // not yet the helper: a copy of this process that shares its memory
            } else if (line.rfind("VmHWM:", 0) == 0) {
              const long kb = std::atol(line.c_str() + 6);
              long seen = peakKb_.load();
              while (kb > seen && !peakKb_.compare_exchange_weak(seen, kb)) {
              }
            } else if (line.rfind("VmRSS:", 0) == 0) {
              helpersKb += std::atol(line.c_str() + 6);
            }
        }
      }
      const long kb = helpersKb + static_cast<long>(residentMegabytes() * 1024.0);
      if (kb > togetherKb_.load()) togetherKb_ = kb;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::atomic<bool> done_{false};
  std::atomic<long> peakKb_{0}, togetherKb_{0};
  std::thread watcher_;
};

struct Stages {
  benchmark::State& state;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  template <typename Step>
  void time(const char* name, Step step) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const double s = secondsSince(t0);
    if (std::getenv("CALVIAN_ROUTE_CLOCK"))  // the stage's span on the monotonic clock, for perf
      std::fprintf(stderr, "span %s %.6f %.6f\n", name,
                   std::chrono::duration<double>(t0.time_since_epoch()).count(),
                   std::chrono::duration<double>(t0.time_since_epoch()).count() + s);
    std::printf("route %-22s %9.3f\n", name, s);
    if (std::getenv("CALVIAN_ROUTE_RSS"))  // what the program holds once the stage is done
      std::fprintf(stderr, "rss after %s: %.1f MB, heap %.1f MB, peak %.1f MB\n", name,
                   residentMegabytes(), heapMegabytes(), peakMegabytes());
    std::fflush(stdout);
    state.counters[name] = s;
  }
};

void BM_Route(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const fs::path file = bench::routeSurveyFile(n);
  for (auto _ : state) {
    StartedProgram program;
    const Handle fig = programState().fig, ax = programState().ax;
    hg::ScriptedUser& user = program.user;
    Canvas canvas(fig);
    canvas.paintAll();
    const HelperPeak helperPeak;
    if (std::getenv("CALVIAN_ROUTE_RSS"))
      std::fprintf(stderr, "rss at start: %.1f MB, heap %.1f MB\n", residentMegabytes(),
                   heapMegabytes());
    // The levels a surveyor types in, worked out from the file before the clock starts: reading
    // it again is the harness's work, not the program's (the peer takes them from its columns).
    const bench::LevelRange levels = bench::fiftyLevels(file);
    Stages stages{state};
    stages.time("import+first_frame", [&] {
      program.dialogs.chooseFile(file.string());
      user.in(hg::kRoot).menu("importarDatos").run();
      canvas.paint();
    });
    // Four presses just inside the view, the last one right, then the summary's OK.
    const auto xs = hg::numbersOf(ax, hg::prop::XLim), ys = hg::numbersOf(ax, hg::prop::YLim);
    const std::vector<double> xl(xs.begin(), xs.end()), yl(ys.begin(), ys.end());
    auto at = [&](double fx, double fy) {
      return std::pair{xl[0] + fx * (xl[1] - xl[0]), yl[0] + fy * (yl[1] - yl[0])};
    };
    const std::pair<double, double> corners[] = {at(0.013, 0.021), at(0.987, 0.008),
                                                 at(0.991, 0.982), at(0.004, 0.993)};
    stages.time("data_polygon", [&] {
      user.in(hg::kRoot).menu("menucnivel").run();
      user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
      for (int i = 0; i < 4; ++i)
        user.click("QUELVARAXES", corners[i].first, corners[i].second,
                   i == 3 ? hg::MouseButton::Right : hg::MouseButton::Left);
      user.press("OKButton").run();
    });
    if (const char* until = std::getenv("CALVIAN_ROUTE_UNTIL");
        until && std::string(until) == "data_polygon") {  // the import and the choice alone
      std::printf("route %-22s %9.1f\n", "peak_rss_mb", peakMegabytes());
      std::fflush(stdout);
      continue;
    }
    stages.time("tin_contours", [&] {
      const Handle w = toolWindows().cniv_fig;
      const char* method = std::getenv("CALVIAN_ROUTE_METHOD");
      user.in(w)
          .pick("popupmenu1", method ? std::atoi(method) : 3)
          .type("edit1", levels.first)
          .type("edit2", levels.step);
      user.type("edit3", levels.last).press("pushbutton4").in(hg::kRoot).run();
    });
    stages.time("frame_with_contours", [&] { canvas.paint(); });
    stages.time("redraw", [&] { canvas.paintAll(); });
    stages.time("pan", [&] {
      const double dx = 0.23 * (xl[1] - xl[0]), dy = -0.11 * (yl[1] - yl[0]);
      hg::set(ax, {{"XLim", Value::row({xl[0] + dx, xl[1] + dx})},
                   {"YLim", Value::row({yl[0] + dy, yl[1] + dy})}});
      canvas.paint();
    });
    const double total = secondsSince(stages.start);
    // The program's peak, taken before the counting below, which lists every drawn object (after
    // the job's save and opening when they run).
    double peak = peakMegabytes();
    const std::size_t chosen = drawingState().seleccionados.size(), lines = contourLines(ax);
    if (std::getenv("CALVIAN_ROUTE_REOPEN")) {  // the job saved, then opened again from File
      const std::string job = (program.home.path / "route.tmt").string();
      stages.time("save_job", [&] {
        program.dialogs.chooseFile(job);
        user.in(hg::kRoot).menu("salvarComo").run();
      });
      user.in(hg::kRoot).menu("nuevo").run();
      if (std::getenv("CALVIAN_ROUTE_RSS"))
        std::fprintf(stderr, "after File › New: rss %.1f MB, heap %.1f MB\n", residentMegabytes(),
                     heapMegabytes());
      stages.time("open_job", [&] {
        program.dialogs.chooseFile(job);
        user.in(hg::kRoot).menu("abrir").run();
        canvas.paint();
      });
      if (hg::childCountOf(programState().ax) < n) std::printf("refused: the job did not open\n");
      peak = peakMegabytes();
    }
    std::printf("route %-22s %9.3f\n", "whole_route", total);
    std::printf("route %-22s %9.1f\n", "peak_rss_mb", peak);
    std::printf("route %-22s %9.1f\n", "helper_peak_rss_mb", helperPeak.megabytes());
    std::printf("route %-22s %9.1f\n", "together_peak_mb", helperPeak.togetherMegabytes());
    std::printf("route %-22s %9zu\n", "chosen_points", chosen);
    std::printf("route %-22s %9zu\n", "contour_lines", lines);
    for (const std::string& r : user.refusals()) std::printf("refused: %s\n", r.c_str());
    std::fflush(stdout);
    state.counters["whole_route"] = total;
    state.counters["peak_rss_mb"] = peak;
    state.counters["helper_peak_rss_mb"] = helperPeak.megabytes();
    state.counters["together_peak_mb"] = helperPeak.togetherMegabytes();
  }
}

// The survey sizes: the million of the everyday route, larger surveys, smaller ones for a quick
// look, and any given in CALVIAN_ROUTE_POINTS.
void routeSizes(benchmark::internal::Benchmark* b) {
  std::vector<long> sizes = {1000000, 3000000, 10000000, 100000, 10000};
  const char* more = std::getenv("CALVIAN_ROUTE_POINTS");
  for (const char* at = more; at && *at;) {
    char* end = nullptr;
    const long n = std::strtol(at, &end, 10);
    if (end == at) break;
    if (n > 0 && std::find(sizes.begin(), sizes.end(), n) == sizes.end()) sizes.push_back(n);
    at = *end == ',' ? end + 1 : end;
  }
  for (long n : sizes) b->Arg(n);
}
BENCHMARK(BM_Route)->Apply(routeSizes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
