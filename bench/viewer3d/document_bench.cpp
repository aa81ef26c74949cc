// The 3-D view's documents and pictures: exporting a 1280 x 800 viewer holding a lit terrain
// in each picture format and copying it to the clipboard, at 250 x 250 and 1000 x 1000 nodes;
// saving and reopening a document with a 1000 x 1000 terrain-model record and hidden copies of
// 2 000 contour lines. The last picture of each format stays in CALVIAN_EXPORT_DIR (default: a
// folder under /tmp) for bench/viewer3d/check_exports.py.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/graphics/camera.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/hg_file.h"
#include "platform/render/figure_painter.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "state/program_state.h"
#include "state/viewer_state.h"
#include "terrain_grid.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/myfilemenufcn.h"
#include "viewer3d/mymenubar.h"
#include "viewer3d/viewer_functions.h"

namespace {

namespace fs = std::filesystem;
using namespace calvian;
using val::Value;

// The viewer as the program makes it, 1280 x 800, a lit terrain of n x n nodes.
struct Viewer {
  explicit Viewer(int n) {
    viewerState() = ViewerState{};
    viewerState().mycameratoolbarInfoDialogShown = 1;
    programState().TEXTOS = *val::findVariable(val::loadMat(val::shareDir() / "EN.mat"), "TEXTOS");
    viewer3d::registerViewerFunctions();
    viewer3d::mymenubar("start");
    hg::set(fig(), {{"Units", "pixels"}, {"Position", Value::row({0, 0, 1280, 800})}});
    hg::set(ax(), {{"XLimMode", "auto"},
                   {"YLimMode", "auto"},
                   {"ZLimMode", "auto"},
                   {"Units", "normalized"},
                   {"Position", Value::row({0.05, 0.05, 0.9, 0.9})}});
    std::vector<double> x, y;
    const Value z = bench::terrainGrid(n, x, y);
    hg::create(hg::Type::Surface, ax(),
               {{"XData", Value::row(x)},
                {"YData", Value::row(y)},
                {"ZData", z},
                {"CData", z},
                {"FaceColor", "interp"},
                {"EdgeColor", "none"},
                {"FaceLighting", "gouraud"}});
    hg::view(ax(), 3);
    viewer3d::mycameratoolbar("togglescenelight");
    hg::set(fig(), "Visible", "on");
  }
  ~Viewer() {
    viewer3d::mycameratoolbar("close");
    hg::deleteObject(fig());
    viewerState() = ViewerState{};
  }
  static hg::Handle fig() { return viewerState().DEMfig; }
  static hg::Handle ax() { return viewerState().DEMax; }
};

fs::path exportDir() {
  const char* dir = std::getenv("CALVIAN_EXPORT_DIR");
  const fs::path p = dir ? fs::path(dir) : fs::temp_directory_path() / "calvian_view_exports";
  fs::create_directories(p);
  return p;
}

const char* const kFormats[] = {"png", "jpeg", "tiff", "bmp", "pdf", "svg"};
const char* const kExts[] = {".png", ".jpg", ".tif", ".bmp", ".pdf", ".svg"};

void BM_Export(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto f = static_cast<std::size_t>(state.range(1));
  Viewer v(n);
  const fs::path file = exportDir() / ("view" + std::to_string(n) + kExts[f]);
  for (auto _ : state) render::exportFigure(v.fig(), file, kFormats[f]);
  state.SetLabel(std::string(kFormats[f]) + " " + std::to_string(fs::file_size(file)) + " bytes");
}
BENCHMARK(BM_Export)
    ->ArgsProduct({{250, 1000}, {0, 1, 2, 3, 4, 5}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first export after the terrain changed: nothing kept from an earlier picture helps.
void BM_ExportChanged(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto f = static_cast<std::size_t>(state.range(1));
  Viewer v(n);
  const hg::Handle surface = hg::findall(v.ax(), hg::Query().type(hg::Type::Surface)).front();
  Value z = hg::get(surface, "ZData");
  const fs::path file = exportDir() / ("changed" + std::to_string(n) + kExts[f]);
  double lift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lift += 0.001;
    z.numbers()[static_cast<std::size_t>(n) * n / 2 + n / 2] = 420 + lift;
    hg::set(surface, "ZData", z);
    state.ResumeTiming();
    render::exportFigure(v.fig(), file, kFormats[f]);
  }
}
BENCHMARK(BM_ExportChanged)
    ->ArgsProduct({{250, 1000}, {0, 3}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ClipboardCopy(benchmark::State& state) {
  Viewer v(static_cast<int>(state.range(0)));
  for (auto _ : state) QGuiApplication::clipboard()->setImage(render::renderFigure(v.fig()));
}
BENCHMARK(BM_ClipboardCopy)
    ->Arg(250)
    ->Arg(1000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The document of a terrain-model record of 1000 x 1000 nodes and 2 000 hidden contour lines.
struct Document : Viewer {
  Document() : Viewer(250) {
    std::vector<double> x, y;
    Value record = Value::structure();
    const Value z = bench::terrainGrid(1000, x, y);
    record.setField("XI", Value::row(x));
    record.setField("YI", Value::row(y));
    record.setField("ZI", z);
    hg::set(ax(), "UserData", record);
    std::mt19937 rng(7u);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 2000; ++k) {
      std::vector<double> lx, ly, lz;
      const double level = 380 + k * 0.1;
      for (int i = 0; i < 60; ++i) {
        lx.push_back(352417.3 + 2500 * u(rng));
        ly.push_back(6213880.6 + 2500 * u(rng));
        lz.push_back(level);
      }
      hg::create(hg::Type::Line, ax(),
                 {{"XData", Value::row(lx)},
                  {"YData", Value::row(ly)},
                  {"ZData", Value::row(lz)},
                  {"Visible", "off"},
                  {"Tag", k % 2 ? "Hcubico" : "H_TIN"}});
    }
  }
};

void BM_SaveDocument(benchmark::State& state) {
  Document d;
  const fs::path file = exportDir() / "document.fig";
  for (auto _ : state) viewer3d::saveDocument(d.fig(), file.string());
  state.SetLabel(std::to_string(fs::file_size(file)) + " bytes");
}
BENCHMARK(BM_SaveDocument)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the reopen does with the file: load it, copy its 3-D axes into the viewer, drop the rest.
void BM_ReopenDocument(benchmark::State& state) {
  Document d;
  const fs::path file = exportDir() / "document.fig";
  viewer3d::saveDocument(d.fig(), file.string());
  for (auto _ : state) {
    const hg::Handle loaded = hg::hgload(file);
    const hg::Handle axes = hg::findall(loaded, hg::Query().tag("DEMax")).front();
    const hg::Handle copy = hg::copyobj(axes, d.fig());
    hg::deleteObject(loaded);
    state.PauseTiming();
    hg::deleteObject(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReopenDocument)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
