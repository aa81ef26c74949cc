// The decoration of the 3-D axes: grid lines, ticks, ranges with the model blanked outside
// them, axis labels, the colour bar, the exaggeration and whether the axes are shown.
#include <cmath>
#include <limits>

#include "dialogs/inputdlg_morvela.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/plots/colorbar.h"
#include "platform/value/text_number.h"
#include "state/texts.h"
#include "terrain/mdt_blanking.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_record.h"
#include "terrain/mdt_support.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using val::Value;

// Serves the axis controls of the 3-D window. The callbacks take the axes from demax() and change
// nothing when there are none. The typed ones show the present value, treat an empty answer as no
// change, and check the numbers before they set a property. A new range goes on to the model: the
// stored record's grid is blanked against the three ranges the axes then hold, and the result
// replaces the heights of the drawn surface. The record itself is not changed.
Eigen::MatrixXd blankOutside(const MdtGrid& grid, const std::array<double, 2>& xlim,
                             const std::array<double, 2>& ylim, const std::array<double, 2>& zlim) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Works on a copy of the full grid, so blanking starts from the whole model each time: heights
  // lost to a narrow range come back when the range is widened.
  Eigen::MatrixXd z = grid.ZI;
  for (Eigen::Index j = 0; j < z.cols(); ++j)
    for (Eigen::Index i = 0; i < z.rows(); ++i) {
      // Columns of ZI run along ValoresX and rows along ValoresY, hence j for x and i for y.
      const double x = grid.ValoresX[static_cast<std::size_t>(j)];
      const double y = grid.ValoresY[static_cast<std::size_t>(i)];
      const double v = z(i, j);
      // With zlim {100, 200} a height of 200 stays and one of 100 goes; with xlim {0, 50} the
      // columns at 0 and at 50 both go. A height that is already NaN stays NaN.
      if (v > zlim[1] || v <= zlim[0] || x >= xlim[1] || x <= xlim[0] || y >= ylim[1] ||
          y <= ylim[0])
        z(i, j) = kNaN;
    }
  return z;
}

namespace {

const char* const kAxis[] = {"X", "Y", "Z"};

// Builds the property name from the axis number, so prop(0, "Lim") is "XLim". The number must be
// 0, 1 or 2, as it indexes kAxis unchecked.
std::string prop(int axis, const char* suffix) {
  return std::string(kAxis[axis]) + suffix;
}

// The numbers of a typed answer by the strict parser; none for text that is no list of numbers.
std::vector<double> numbers(const std::string& text) {
  const std::optional<Value> v = val::str2num(text);
  if (!v || !v->isNumeric()) return {};
  return {v->numbers().begin(), v->numbers().end()};
}

// An answer without entries becomes empty text, which the callers take as "leave it as it is",
// just like a field left blank.
std::string ask(dialogs::MessageId id, const std::string& prompt, const std::string& title) {
  const std::vector<std::string> answer = dialogs::inputdlgMorvela(id, {prompt}, title, Value(1.0));
  return answer.empty() ? std::string() : answer[0];
}

// Leaves a space after the last item too: "0" and "50" give "0 50 ", and the callers then add the
// closing "]".
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += s + " ";
  return out;
}

std::array<double, 2> limits(hg::Handle ax, int axis) {
  const Value l = hg::get(ax, prop(axis, "Lim"));
  return {l.number(0), l.number(1)};
}

}  // namespace

void verGrilla(const GuiHandles& h, int axis) {
  const char* tags[] = {"radiobutton4", "radiobutton5", "radiobutton6"};
  if (const hg::Handle ax = demax())
    hg::set(ax, prop(axis, "Grid"), Value(valueOf(h, tags[axis]) == 1 ? "on" : "off"));
}

void marcasGrilla(const GuiHandles&, int axis) {
  const hg::Handle ax = demax();
  if (!ax) return;
  const Value current = hg::get(ax, prop(axis, "TickLabel"));
  // The labels can be held as a cell of texts or as lines of text; both become one list for the
  // prompt.
  const std::vector<std::string> labels =
      current.isCell() ? current.cellTexts() : current.textLines();
  const std::string text = ask("ModelAxisTicks"_msg, texto("Actual") + listed(labels) + "]",
                               texto(std::string("EspecifiqueValoresParaLaGrilla") + kAxis[axis]));
  if (text.empty()) return;
  const std::vector<double> ticks = numbers(text);
  if (ticks.size() < 2) return errorAndWait("ERRORDeberianHaberDosValoresAlMenos"_msg);
  // Written as a negated comparison so that a NaN is refused along with equal or falling values: 0
  // 50 100 passes, 0 50 50 does not.
  for (std::size_t k = 1; k < ticks.size(); ++k)
    if (!(ticks[k] > ticks[k - 1])) return errorAndWait("WARNValoresDeberianSerMonotonos"_msg);
  // The labels are made from the accepted numbers themselves, so the k-th label names the k-th
  // tick.
  std::vector<std::string> names;
  for (double t : ticks) names.push_back(val::num2str(t));
  hg::set(ax, prop(axis, "Tick"), Value::row(ticks));
  hg::set(ax, prop(axis, "TickLabel"), Value::cellOfTexts(names));
}

void rangoEje(const GuiHandles&, int axis) {
  const hg::Handle ax = demax();
  if (!ax) return;
  const std::array<double, 2> now = limits(ax, axis);
  const std::string text =
      ask("ModelAxisLimits"_msg,
          texto("Actual") + listed({val::num2str(now[0]), val::num2str(now[1])}) + "]",
          texto("EspecifiqueValoresMaximoMinimoPara") + " " + kAxis[axis]);
  if (text.empty()) return;
  const std::vector<double> range = numbers(text);
  if (range.size() != 2) return errorAndWait("ERRORDeberianSerExactamenteDosValores"_msg);
  if (!(range[1] > range[0])) return errorAndWait("ERRORSegundoMayorPrimero"_msg);
  // Set before the model is looked at, so the range applies even without one, and so that the
  // limits read back below include it.
  hg::set(ax, prop(axis, "Lim"), Value::row(range));
  // Without a model there is nothing to blank.
  const std::optional<MdtGrid> grid = mdtGridOf(storedRecord());
  if (!grid) return;
  const Eigen::MatrixXd z = blankOutside(*grid, limits(ax, 0), limits(ax, 1), limits(ax, 2));
  // A surface takes the blanked heights only when it holds as many values as the grid; the count
  // is compared, not the shape.
  for (hg::Handle s : hg::allChildren(ax))
    if (hg::typeOf(s) == hg::Type::Surface &&
        hg::get(s, "ZData").numel() == static_cast<std::size_t>(z.size()))
      hg::set(s, "ZData", matrixValue(z));
}

void etiquetaEje(const GuiHandles&, int axis) {
  const hg::Handle ax = demax();
  if (!ax) return;
  const std::string text =
      ask("ModelAxisLabel"_msg, texto(std::string("IngreseEtiquetasEje") + kAxis[axis]),
          texto("EspecifiqueTextoDeseado"));
  if (text.empty()) return;
  // The label property holds the handle of a text object, and the text is set on that object.
  hg::set(static_cast<hg::Handle>(hg::get(ax, prop(axis, "Label")).number(0)), "String",
          Value(text));
}

// Steps through the bar's states, one per press: no bar gives the first kind, a bar at least as
// wide as it is high is replaced by the second kind, and a narrower one is removed.
void barraDeColores(const GuiHandles&) {
  const hg::Handle viewer = demfig(), ax = demax();
  if (!viewer || !ax) return;
  hg::Handles bars;
  for (hg::Handle b : tagged(viewer, "Colorbar"))
    if (hg::typeOf(b) == hg::Type::Axes) bars.push_back(b);
  hg::set(hg::kRoot, "CurrentFigure", Value(viewer));
  if (bars.empty()) {
    plots::colorbar(ax, true);
    return;
  }
  // Keeps only the first bar found, so that one position decides the next state.
  hg::deleteObjects(hg::Handles(bars.begin() + 1, bars.end()));
  // The position must be read before the bar is deleted. A width of 0.8 over a height of 0.05
  // gives 16, so a new bar follows; the reverse gives about 0.06 and none does.
  const Value p = hg::get(bars.front(), "Position");
  hg::deleteObject(bars.front());
  if (p.number(2) / p.number(3) >= 1) plots::colorbar(ax, false);
}

void exageracion(const GuiHandles& h) {
  const double v = valueOf(h, "slider1");
  // With v at 5, one unit of height is drawn as long as five units in plan, so the relief looks
  // five times steeper.
  if (const hg::Handle ax = demax()) hg::daspect(ax, {v, v, 1});
}

// The axes controls follow the switch, since they have nothing visible to act on while the axes
// are hidden.
void verFondo(const GuiHandles& h) {
  const bool shown = valueOf(h, "radiobutton7") != 0;
  if (const hg::Handle ax = demax()) hg::set(ax, "Visible", Value(shown ? "on" : "off"));
  enable(h, axesControls(), shown);
}

}  // namespace calvian::terrain
