/*
 * Builds the drawings and the point-file text that the exchange benchmarks run on. setUpMainWindow
 * fills the shared program state and creates the figure and its axes, and the two drawing
 * functions add their objects to the axes held in that state, so it has to run before them.
 * Polylines go through one helper, which stores the layer number as UserData. The contours and the
 * point text draw from a generator seeded by the caller, so repeated runs of one build get the
 * same data.
 */
#include "sample_drawing.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "state/program_state.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/object_api.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"

namespace calvian::exchange::bench {
namespace {

using val::Value;

// An empty `z` gives an empty ZData, which keeps the line flat; otherwise `z` needs one height per
// vertex.
void line(std::vector<double> x, std::vector<double> y, std::vector<double> z, double layer,
          hg::PropList more = {}) {
  hg::PropList p = {{"XData", Value::row(x)},
                    {"YData", Value::row(y)},
                    {"ZData", z.empty() ? Value() : Value::row(z)},
                    {"LineWidth", Value(1.0)},
                    {"UserData", Value(layer)}};
  // Extras go after the defaults, so the list can name a property twice: the broken line below
  // carries LineWidth 1.0 and then 2.0.
  p.insert(p.end(), more.begin(), more.end());
  hg::create(hg::Type::Line, mainWindowState().ax, p);
}

}  // namespace

void setUpMainWindow() {
  hg::setScreen(1024, 768, 96);
  ProgramState& s = programState();
  try {
    const auto texts = val::loadMat(val::shareDir() / "EN.mat");
    if (const Value* t = val::findVariable(texts, "TEXTOS")) s.TEXTOS = *t;
  } catch (const std::exception&) {
    // Without the texts the keys themselves name the layers and messages.
  }
  Value prefs = Value::structure();
  prefs.setField("layer", Value(1.0));
  prefs.setField("tol", Value(0.1));
  prefs.setField("LineWidth", Value(1.0));
  prefs.setField("FontSize", Value(7.0));
  prefs.setField("ACADHatchStyle", Value("ANSI31"));
  prefs.setField("hatchAngulo", Value(30.0));
  prefs.setField("DXF2DWGparameters", Value(" -acad14 -dwg"));
  s.valoresPorDefecto = prefs;
  s.fig = hg::create(
      hg::Type::Figure, hg::kRoot,
      {{"Visible", "off"}, {"Units", "pixels"}, {"Position", Value::row({0, 0, 800, 600})}});
  s.ax = hg::create(hg::Type::Axes, s.fig,
                    {{"Units", "normalized"},
                     {"Position", Value::row({0.1, 0.1, 0.8, 0.8})},
                     {"XLim", Value::row({-10, 110})},
                     {"YLim", Value::row({-10, 80})},
                     {"DataAspectRatio", Value::row({1, 1, 1})},
                     {"NextPlot", "add"}});
  hg::setappdata(s.fig, "layers",
                 Value::cellRow({Value("Layer 1"), Value("Curvas de nivel"), Value("A\xC3\xB1o")}));
  // One flag for each name in "layers" above; the two lists have to keep the same length.
  s.layersVisibles = {1, 1, 1};
}

void drawEveryKindOfObject() {
  const hg::Handle ax = mainWindowState().ax;
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  hg::create(hg::Type::Rectangle, ax,
             {{"Position", Value::row({0, 0, 4, 4})},
              {"Curvature", Value::row({1, 1})},
              {"EdgeColor", Value::row({1, 0, 0})},
              {"UserData", Value(1.0)}});
  // Full curvature as before, but on a 4 by 2 box, so the outline is an ellipse and not a circle.
  hg::create(hg::Type::Rectangle, ax,
             {{"Position", Value::row({0, 0, 4, 2})},
              {"Curvature", Value::row({1, 1})},
              {"UserData", Value(1.0)}});
  hg::create(hg::Type::Rectangle, ax,
             {{"Position", Value::row({10, 10, 5, 3})},
              {"Curvature", Value::row({0.3, 0.3})},
              {"EdgeColor", "none"},
              {"UserData", Value(1.0)}});
  hg::create(hg::Type::Text, ax,
             {{"String", Value::textRows({"Hello", "A\xC3\xB1o 50%"})},
              {"Position", Value::row({5, 6})},
              {"Tag", "7"},
              {"Color", Value::row({0, 0, 1})},
              {"Rotation", Value(30.0)},
              {"UserData", Value(3.0)}});
  hg::create(hg::Type::Text, ax,
             {{"String", "P1"},
              {"Position", Value::row({7.5, 8})},
              {"Tag", "Borrame"},
              {"Visible", "off"},
              {"UserData", Value(1.0)}});
  line({7}, {8}, {15}, 1, {{"Marker", "+"}, {"Tag", "P1: tree"}});
  hg::create(hg::Type::Patch, ax,
             {{"XData", Value::column({20, 24, 22})},
              {"YData", Value::column({0, 0, 3})},
              {"FaceColor", Value::row({0, 1, 0})},
              {"UserData", Value(1.0)}});
  // Equal heights make this a contour; the next line has the same shape with heights 100, 101,
  // 102, which makes it a profile.
  line({0, 10, 20}, {30, 31, 30}, {100, 100, 100}, 2);
  line({0, 10, 20}, {40, 41, 40}, {100, 101, 102}, 2);
  // The NaN in x alone splits the line into two pieces, x from 0 to 1 and from 2 to 4.
  line({0, 1, nan, 2, 3, 4}, {50, 50, 50, 50, 51, 50}, {}, 1, {{"LineWidth", Value(2.0)}});
  const char* styles[] = {"-", "--", ":", "-.", "none"};
  // The factors keep each colour component within 0 to 1: k = 4 gives (1, 0.2, 0.5), drawn at y =
  // 64.
  for (int k = 0; k < 5; ++k)
    line({0, 5, 10}, {60.0 + k, 60.5 + k, 60.0 + k}, {}, 1,
         {{"LineStyle", styles[k]}, {"Color", Value::row({k * 0.25, 1 - k * 0.2, 0.5})}});
  line({0, 5}, {70, 70}, {}, -1);
}

void drawContours(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-0.5, 0.5);
  for (std::size_t c = 0; c < count; ++c) {
    std::vector<double> x(50), y(50);
    for (std::size_t i = 0; i < 50; ++i) {
      // Vertices lie 2 apart and the jitter stays within 0.5, so x keeps increasing; contours 3
      // apart in y cannot touch.
      x[i] = 412000 + static_cast<double>(i) * 2 + jitter(random);
      y[i] = 6171000 + static_cast<double>(c) * 3 + jitter(random);
    }
    // One height for the whole contour, rising by 0.5 each time: c = 4 lies at 102.
    line(x, y, std::vector<double>(50, 100.0 + static_cast<double>(c) * 0.5), 2);
  }
}

// With the same seed, the text for a smaller count is the beginning of the text for a larger one.
std::string pointFileText(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(0, 1000);
  std::string text;
  char line[160];
  for (std::size_t i = 0; i < count; ++i) {
    // Drawn in statements of their own, which fixes the order of the random draws; only one draw
    // is left among the arguments below, whose evaluation order is unspecified. Heights run from
    // 90 to 110: an offset of 500 gives 100.
    const double height = 90 + offset(random) / 50, north = 6171000 + offset(random);
    std::snprintf(line, sizeof line, "P%zu,%.3f,%.3f,%.2f,%s\n", i, 412000 + offset(random), north,
                  height, i % 3 == 0 ? "ARBOL" : "CERCO");
    text += line;
  }
  return text;
}

}  // namespace calvian::exchange::bench
