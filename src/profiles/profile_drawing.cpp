/*
 * Computes height profiles along the trace of the current row and draws them in that row's axes.
 * dibujar and agregar both read the data points, copy the row and its vertices into a Target, and
 * go through request, which holds the window's controls while calculoPerfiles runs. dibujar
 * replaces the old drawing and adds the reference line and the letters, while agregar lays one
 * more profile over what is there. The list of rows can change during a request, so the row is
 * found again by its object handles before anything is drawn.
 */
#include "profiles/profile_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dialogs/message_dialogs.h"
#include "editor/profile_placement.h"
#include "mainwin/informacion.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "profiles/axes_settings.h"
#include "profiles/calculo_perfiles.h"
#include "profiles/profile_list.h"
#include "profiles/vertex_letters.h"
#include "profiles/window_states.h"
#include "remote/exchange.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::profiles {

using dialogs::GuiHandles;
using val::Value;

namespace {

void errorBox(dialogs::MessageId id) {
  dialogs::errorAndWait(id);
}

// An empty field counts as unset. The reference pickers empty the field they do not use, and
// drawReference depends on reading that as no value.
Value preference(const char* field, Value fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(field);
  return v && !v->isEmpty() ? *v : fallback;
}

double controlValue(const GuiHandles& h, const char* tag, double fallback) {
  if (!h.has(tag)) return fallback;
  const Value v = hg::get(h[tag], "Value");
  return v.numel() == 1 ? v.number(0) : fallback;
}

double stepOf(const GuiHandles& h) {
  if (!h.has("edit1")) return 1;
  const double paso = val::str2double(hg::get(h["edit1"], "String").str());
  return std::isfinite(paso) && paso > 0 ? paso : 1;
}

std::vector<double> numbersOf(const Value& v) {
  return {v.numbers().begin(), v.numbers().end()};
}

// The row as it stood when the request was made.
struct Target {
  // A copy and not a pointer, since the list may be rebuilt while the request runs. Its axes and
  // frame handles identify the row afterwards.
  ProfileRow row;
  std::vector<double> xcn, ycn;
};

// Gives nothing when there is no current row, when its state is None or when it has no trace. The
// vertices are copied, so that the request, the reference and the letters work from the same path
// even if the trace is edited meanwhile.
std::optional<Target> targetOfCurrentRow() {
  const ProfileRow* row = currentRow();
  if (!row || stateOf(*row) == RowState::None || !traceOf(*row)) return std::nullopt;
  const hg::Handle trace = traceOf(*row);
  hg::set(trace, "Selected", Value("off"));
  const auto x = hg::xdataOf(trace), y = hg::ydataOf(trace);
  return Target{*row, {x.begin(), x.end()}, {y.begin(), y.end()}};
}

// The number of the row that still holds the target's objects; none when it is gone, also when
// the user deleted its frame from the plan.
std::optional<std::size_t> rowNumberOf(const Target& t) {
  // Position alone proves nothing, as rows may have been removed or moved: the target's axes and
  // frame must match and still exist. The number counts from 1.
  const auto& rows = editorState().p_handle;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].axes == t.row.axes && rows[i].frame == t.row.frame && hg::ishandle(t.row.axes) &&
        inPlan(t.row.frame))
      return i + 1;
  return std::nullopt;
}

// The request with the window's controls held; nullopt when it was cancelled or its row is gone.
std::optional<remote::ProfileAnswer> request(const Target& t, const remote::ProfileInputs& in) {
  // The flag goes up before applyEnableStates, and comes down before the second call, so that each
  // call sees the state it is to show.
  windowFlags().waiting = true;
  applyEnableStates();
  remote::ProfileAnswer answer;
  try {
    answer = calculoPerfiles(in);
  } catch (...) {
    // Without this an exception would leave the window marked as waiting and its controls held.
    windowFlags().waiting = false;
    applyEnableStates();
    throw;
  }
  windowFlags().waiting = false;
  applyEnableStates();
  // A cancel returns silently because the user asked for it; a vanished row is told in the
  // information line. Callers get nullopt in both cases and must stop drawing.
  if (answer.failed() && remote::isCancelLine(answer.errMSG)) return std::nullopt;
  if (!rowNumberOf(t)) {
    informacion(texto("INFOPerfilSinFila"));
    return std::nullopt;
  }
  return answer;
}

// Two kinds of failure: when failed() holds, the text to show is in news; otherwise any errMSG
// other than OK is itself the text. Returns true once the user has been told.
bool reportFailure(const remote::ProfileAnswer& a) {
  if (!a.failed() && a.errMSG == "OK") return false;
  dialogs::errorAndWait("ProfileCalculationFailure"_msg, a.failed() ? a.news.str() : a.errMSG);
  return true;
}

hg::Handle drawLine(hg::Handle axes, const std::vector<double>& x, const std::vector<double>& y,
                    const Value& color) {
  return hg::create(hg::Type::Line, axes,
                    {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"Color", color}});
}

void drawBand(hg::Handle axes, const remote::ProfileAnswer& a, const Value& color) {
  const std::vector<double> s = numbersOf(a.news), z = numbersOf(a.newz),
                            sigma = numbersOf(a.sigmaNewz);
  // Without one deviation for each height there is no band. Otherwise the lines lie one deviation
  // off: a height of 10 with sigma 0.5 gives 10.5 and 9.5.
  if (sigma.size() != z.size()) return;
  std::vector<double> up(z), down(z);
  for (std::size_t i = 0; i < z.size(); ++i) up[i] += sigma[i], down[i] -= sigma[i];
  drawLine(axes, s, up, color);
  drawLine(axes, s, down, color);
}

// The reference surface: the one-vertex lines of its layer in the drawing.
bool surfacePoints(double layer, std::vector<double>& X, std::vector<double>& Y,
                   std::vector<double>& Z) {
  // A line's UserData holds its layer number. Lines with more than one vertex, such as drawn
  // polylines, are not taken as points.
  for (hg::Handle h : hg::findobj(mainWindowState().ax, hg::Query().type(hg::Type::Line))) {
    const Value u = hg::get(h, "UserData");
    if (!u.isNumeric() || u.numel() != 1 || u.number(0) != layer) continue;
    const auto z = hg::zdataOf(h);
    if (z.size() != 1) continue;
    X.push_back(hg::xdataOf(h)[0]), Y.push_back(hg::ydataOf(h)[0]), Z.push_back(z[0]);
  }
  // Fewer than three points are refused, and drawReference then stops with an error.
  return X.size() >= 3;
}

// Stop ends the drawing before the letters are placed; Skipped only goes without the red line, and
// the letters follow.
enum class ReferenceOutcome { Drawn, Stop, Skipped };

// The red reference line: a level, or the profile of the surface layer's points.
ReferenceOutcome drawReference(const Target& t, const remote::ProfileInputs& in,
                               const std::vector<double>& s) {
  // Heights start at 0, then take the level, then the surface if one is set. A level of 12 with
  // four samples gives 12, 12, 12, 12.
  std::vector<double> zz(s.size(), 0.0);
  const Value level = preference("NivelDeReferencia", Value());
  if (level.isNumeric() && level.numel() == 1) zz.assign(s.size(), level.number(0));
  const Value surface = preference("superficieDeReferencia", Value());
  if (surface.isNumeric() && surface.numel() == 1) {
    std::vector<double> X, Y, Z;
    if (!surfacePoints(surface.number(0), X, Y, Z)) {
      errorBox("ERRORVOLsuperficieDeReferencia");
      return ReferenceOutcome::Stop;
    }
    // The reference uses method 3 whatever method the profile has, and takes over the profile's
    // vertices and step so that its heights can be paired with the distances s.
    remote::ProfileInputs ref = profileInputs(t.xcn, t.ycn, X, Y, Z, 3, in.paso);
    ref.Sill = ref.Rango = ref.modelo = ref.P = 1234;
    ref.Polin = std::string("1234");
    const auto answer = request(t, ref);
    // This is a second full request, so it too can be cancelled or lose its row.
    if (!answer) return ReferenceOutcome::Stop;
    if (reportFailure(*answer)) return ReferenceOutcome::Skipped;
    zz = numbersOf(answer->newz);
  }
  // The line takes its distances from s, so a surface profile with another number of samples
  // cannot be paired and is left out.
  if (zz.size() != s.size()) return ReferenceOutcome::Skipped;
  drawLine(t.row.axes, s, zz, Value::row({1, 0, 0}));
  return ReferenceOutcome::Drawn;
}

// An earlier Dibujar's lines and letters leave the row's axes, which keep their labels and
// settings: the profile drawn again replaces the old one and takes back its codes.
void clearProfile(hg::Handle axes) {
  // The label handles are gathered first because the children listed next may include them, and
  // deleting those would strip the axes of their texts. Deletion waits until the child list has
  // been walked.
  hg::Handles labels, drawn;
  for (const char* which : {"XLabel", "YLabel", "ZLabel", "Title"})
    labels.push_back(static_cast<hg::Handle>(hg::get(axes, which).number(0)));
  for (hg::Handle c : hg::allChildren(axes))
    if (std::find(labels.begin(), labels.end(), c) == labels.end()) drawn.push_back(c);
  hg::deleteObjects(drawn);
}

// The window made ready for the profile drawn: its grid buttons show that profile's grids.
void finish(std::size_t letters) {
  // profileControls is set before applyEnableStates so that the new state takes effect in this
  // same call. Five letters still report INFOListo, six give WARNMuchasLetras.
  showGrids();
  windowFlags().profileControls = true;
  applyEnableStates();
  informacion(texto(letters > 5 ? "WARNMuchasLetras" : "INFOListo"));
}

// Dibujar's request and drawing for its row; the letters made, none when it stops before them.
std::optional<std::size_t> drawProfile(const GuiHandles& h, const Target& t) {
  std::vector<double> X, Y, Z;
  readDataPoints(X, Y, Z);
  const double tipo = preference("CNtipo", Value(1.0)).number(0);
  // ensureVariogram stands first in the condition so that it runs for every method; only the
  // warning is limited to method 2.
  if (ensureVariogram(X, Y, Z) && tipo == 2)
    hg::uiwait(dialogs::warndlgMorvela("WARNlinajeEstimadoenVariograma"_msg,
                                       texto("WARNlinajeEstimadoenVariograma"), texto("WARN"),
                                       "modal"));
  const remote::ProfileInputs in = profileInputs(t.xcn, t.ycn, X, Y, Z, tipo, stepOf(h));
  const auto answer = request(t, in);
  if (!answer || reportFailure(*answer)) return std::nullopt;
  const std::vector<double> s = numbersOf(answer->news), z = numbersOf(answer->newz);
  // Returns 0 and not nullopt, so dibujar still calls finish after the message.
  if (std::none_of(z.begin(), z.end(), [](double v) { return std::isfinite(v); })) {
    errorBox("ERRORElPerfilNoPasaEntreLosDatos");
    return 0;
  }
  // The old profile goes only now, with a usable answer at hand: a cancel, a failure or a profile
  // without finite heights leaves the earlier drawing standing.
  clearProfile(t.row.axes);
  hg::set(t.row.axes, "NextPlot", Value("add"));
  drawLine(t.row.axes, s, z, preference("color", Value::row({0, 0, 0})));
  drawingChanged();
  if (tipo == 2) drawBand(t.row.axes, *answer, preference("colorMaxMin", Value::row({0, 1, 0})));
  if (controlValue(h, "radiobutton4", 0) == 1 && drawReference(t, in, s) == ReferenceOutcome::Stop)
    return std::nullopt;
  // The reference request may have let the list change, and the letters need the row's present
  // number, not the one it had at the start.
  const auto number = rowNumberOf(t);
  if (!number) return std::nullopt;
  const std::size_t letters = placeLetters(t.row, *number, t.xcn, t.ycn, s, z);
  hg::set(t.row.axes, {{"Box", Value("on")}, {"NextPlot", Value("replace")}});
  // The axes of all rows are raised together, in list order, not just those drawn here.
  hg::Handles front;
  for (const ProfileRow& r : editorState().p_handle) front.push_back(r.axes);
  hg::bringToFront(mainWindowState().fig, front);
  return letters;
}

}  // namespace

void applyExaggeration(const GuiHandles& h) {
  const ProfileRow* row = currentRow();
  if (!row || !hg::ishandle(row->axes)) return;
  // Entries 1, 2 and the rest give 10, 2 and 1. A ratio of 10 makes ten units along the profile as
  // long as one unit of height, so heights look ten times steeper. Without the list box the
  // fallback is entry 1.
  const double entry = controlValue(h, "listbox1", 1);
  const double ratio = entry == 1 ? 10 : entry == 2 ? 2 : 1;
  hg::set(row->axes, "DataAspectRatio", Value::row({ratio, 1, 1}));
}

void dibujar(const GuiHandles& h) {
  applyExaggeration(h);
  // Stored before drawProfile runs, which reads the method from this setting and not from the
  // pop-up.
  shellState().valoresPorDefecto.setField("CNtipo", Value(controlValue(h, "popupmenu1", 1)));
  hg::set(mainWindowState().fig, "WindowButtonMotionFcn", Value("coords"));
  std::vector<double> X, Y, Z;
  // Without data points the controls are still brought up to date through finish.
  if (!readDataPoints(X, Y, Z)) {
    errorBox("ERRORPERFILNOPUNTOSSELECCIONADOS");
    return finish(0);
  }
  const auto target = targetOfCurrentRow();
  if (!target) return;
  const auto letters = drawProfile(h, *target);
  // The row shows as every row does: its profile where its frame lies in the view, its frame
  // until a profile is drawn.
  editor::placeProfileAxes();
  // Not reached in effect when the request was cancelled or failed, or the row vanished; the axes
  // have been placed by then in any case.
  if (letters) finish(*letters);
}

void agregar(const GuiHandles& h) {
  std::vector<double> X, Y, Z;
  if (!readDataPoints(X, Y, Z)) return errorBox("ERRORPERFILNOPUNTOSSELECCIONADOS");
  const auto t = targetOfCurrentRow();
  if (!t) return;
  if (ensureVariogram(X, Y, Z))
    hg::uiwait(dialogs::warndlgMorvela("WARNlinajeEstimadoenVariograma"_msg,
                                       texto("WARNlinajeEstimadoenVariograma"), texto("WARN"),
                                       "modal"));
  // The method comes from the stored setting, which dibujar fills from the pop-up, while the step
  // is read from the window each time.
  const double tipo = preference("CNtipo", Value(1.0)).number(0);
  const auto answer = request(*t, profileInputs(t->xcn, t->ycn, X, Y, Z, tipo, stepOf(h)));
  if (!answer || reportFailure(*answer)) return;
  // Nothing is cleared here, so the new black line joins the earlier profiles, and the letters
  // stay as dibujar placed them. The band has its own colour setting, which tells it from
  // dibujar's.
  hg::set(t->row.axes, "NextPlot", Value("add"));
  drawLine(t->row.axes, numbersOf(answer->news), numbersOf(answer->newz), Value::row({0, 0, 0}));
  drawingChanged();
  if (tipo == 2) drawBand(t->row.axes, *answer, preference("colorRealzado", Value::row({1, 0, 0})));
}

}  // namespace calvian::profiles
