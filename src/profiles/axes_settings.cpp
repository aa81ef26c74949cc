/*
 * Reads and writes the style of the current profile's axes: grid, direction, ticks, limits and
 * labels. The setters and dialogs begin with currentAxes and do nothing when it gives 0; after
 * writing a property they call drawingChanged. The ask functions share one path: promptOf or a
 * fixed text makes the prompt, the dialog returns a line, and the checks run before the first
 * hg::set, so a refused answer leaves the axes as they were. showGrids goes the other way, from
 * the axes to the buttons of the window.
 */
#include "profiles/axes_settings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "profiles/profile_list.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::profiles {

using val::Value;

namespace {

// Gives 0 both when there is no current row and when the row's axes are gone, so callers need a
// single test before they touch a property.
hg::Handle currentAxes() {
  const ProfileRow* row = currentRow();
  return row && hg::ishandle(row->axes) ? row->axes : 0;
}

const char* prop(Axis a, const char* s, const char* z) {
  return a == Axis::S ? s : z;
}

void errorBox(dialogs::MessageId id) {
  dialogs::errorAndWait(id);
}

// The labels of a value column, one width, right-aligned, each with a blank after it.
std::string promptOf(const std::vector<std::string>& rows) {
  // The rows "5" and "10" have width 2 and add " 5 10 " after the text, then the closing bracket.
  // Without rows only the bracket is added.
  std::size_t width = 0;
  for (const std::string& r : rows) width = std::max(width, r.size());
  std::string prompt = texto("Actual");
  for (const std::string& r : rows) prompt += std::string(width - r.size(), ' ') + r + " ";
  return prompt + "]";
}

// The typed numbers; none for Cancel or an empty line.
std::optional<std::vector<double>> typedNumbers(dialogs::MessageId id, const std::string& prompt,
                                                const std::string& title) {
  const std::vector<std::string> answer = dialogs::inputdlgMorvela(id, {prompt}, title, Value(1.0));
  if (answer.empty() || answer.front().empty()) return std::nullopt;
  // Text that does not read as numbers gives an empty list, not nullopt. The caller's test on the
  // count then shows its error box, whereas Cancel ends silently.
  const std::optional<Value> v = val::str2num(answer.front());
  if (!v) return std::vector<double>{};
  return std::vector<double>(v->numbers().begin(), v->numbers().end());
}

}  // namespace

void setGrid(Axis axis, bool on) {
  if (const hg::Handle a = currentAxes()) {
    hg::set(a, prop(axis, "XGrid", "YGrid"), Value(on ? "on" : "off"));
    drawingChanged();
  }
}

void setReversed(bool reversed) {
  if (const hg::Handle a = currentAxes()) {
    hg::set(a, "XDir", Value(reversed ? "reverse" : "normal"));
    drawingChanged();
  }
}

void showGrids() {
  const dialogs::GuiHandles h = toolWindowHandles(toolWindows().perf_fig);
  const hg::Handle a = currentAxes();
  // The test on the axes comes first, so no property is read from handle 0 and both buttons go
  // off.
  for (auto [tag, grid] : {std::pair{"radiobutton1", "XGrid"}, std::pair{"radiobutton2", "YGrid"}})
    setIf(h, tag, "Value", Value(a && hg::get(a, grid).str() == "on" ? 1.0 : 0.0));
}

void askTicks(Axis axis) {
  const hg::Handle a = currentAxes();
  if (!a) return;
  // The prompt shows the present tick labels, not the tick positions, so labels that were set as
  // other text appear as that text.
  const std::string prompt =
      promptOf(hg::textLinesOf(hg::get(a, prop(axis, "XTickLabel", "YTickLabel"))));
  const auto numbers = typedNumbers(
      "ProfileAxisTicks"_msg, prompt,
      texto(prop(axis, "EspecifiqueAbscisasVertical", "EspecifiqueAbscisasHorizontal")));
  if (!numbers) return;
  if (numbers->size() < 2) return errorBox("ERRORDeberianHaberDosValoresAlMenos");
  // Each tick must be greater than the one before: 0 5 5 is refused because 5 - 5 is 0.
  for (std::size_t i = 1; i < numbers->size(); ++i)
    if ((*numbers)[i] - (*numbers)[i - 1] <= 0) return errorBox("WARNValoresDeberianSerMonotonos");
  // Ticks and labels are written together from the same numbers. Setting the ticks alone would
  // leave labels made for the old positions.
  hg::set(a, {{prop(axis, "XTick", "YTick"), Value::row(*numbers)},
              {prop(axis, "XTickLabel", "YTickLabel"), val::num2str(Value::column(*numbers))}});
  drawingChanged();
}

void askLimits(Axis axis) {
  const hg::Handle a = currentAxes();
  if (!a) return;
  const Value lim = hg::get(a, prop(axis, "XLim", "YLim"));
  // A column puts each limit on its own line, so promptOf receives two rows and can pad them to
  // one width.
  const std::vector<std::string> rows =
      hg::textLinesOf(val::num2str(Value::column({lim.number(0), lim.number(1)})));
  const auto numbers =
      typedNumbers("ProfileAxisLimits"_msg, promptOf(rows),
                   texto("EspecifiqueValoresMaximoMinimoPara") + (axis == Axis::S ? " s" : " Z"));
  if (!numbers) return;
  if (numbers->size() != 2) return errorBox("ERRORDeberianSerExactamenteDosValores");
  // Limits that do not increase would turn the axis over: refused, saying so, as the 3-D view's
  // axes refuse them, and the axis keeps its own.
  if (!((*numbers)[0] < (*numbers)[1])) return errorBox("ERRORSegundoMayorPrimero");
  // Reached only when the first number is less than the second. The negated comparison above turns
  // away equal limits such as 3 3, and also NaN, for which a plain >= test would be false.
  hg::set(a, prop(axis, "XLim", "YLim"), Value::row(*numbers));
  drawingChanged();
}

void askLabel(Axis axis) {
  const hg::Handle a = currentAxes();
  if (!a) return;
  const std::vector<std::string> answer = dialogs::inputdlgMorvela(
      "ProfileAxisLabel"_msg,
      {texto(prop(axis, "IngreseEtiquetasEjeAbscisas", "IngreseEtiquetasEjeOrdenadas"))},
      texto("EspecifiqueTextoDeseado"), Value(1.0));
  // An empty line counts as Cancel, so it cannot be used to clear a label.
  if (answer.empty() || answer.front().empty()) return;
  // The label is a text object of its own and the axes property holds its handle, so the new
  // string goes to that object and not to the axes.
  const hg::Handle label =
      static_cast<hg::Handle>(hg::get(a, prop(axis, "XLabel", "YLabel")).number(0));
  if (hg::ishandle(label)) hg::set(label, "String", Value(answer.front()));
  drawingChanged();
}

}  // namespace calvian::profiles
