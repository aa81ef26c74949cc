/*
 * Resets the drawing window and the job records to an empty job. The order matters: the running
 * tool is ended and the question answered before anything is deleted, then objects, data, layers
 * and name are reset, and the marker and limits are set up on the emptied axes. The job is
 * declared unchanged only near the end, so the resetting itself does not count as work to save.
 */
#include "app/new_job.h"

#include "app/job_hooks.h"
#include "app/job_name.h"
#include "app/save_changes_question.h"
#include "mainwin/informacion.h"
#include "mainwin/newlim.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "state/armed_mode.h"
#include "state/job_changes.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// For removals the new job can do without: a failure there must not stop the reset halfway.
template <typename F>
void ignoringFailure(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

// Three points make two strokes that share the corner. An earlier marker is not removed here, so
// nuevo deletes it first.
void drawEmptyJobMarker() {
  const hg::Handle ax = programState().ax;
  hg::create(hg::Type::Line, ax,
             {{"XData", Value::row({-0.5, -0.5, 9.5})},
              {"YData", Value::row({9.5, -0.5, -0.5})},
              {"Color", Value::row({0, 1, 0})},
              {"LineStyle", "-"},
              {"Tag", "ejesPorDefault"}});
}

void nuevo() {
  // The tool in progress ends first: its work is part of what the question asks about.
  endArmedMode();
  switch (saveChangesQuestion()) {
    case SaveChanges::Proceed:
      break;
    case SaveChanges::Saved:
      // Starts the action over through the dispatcher and then leaves, so this call does not clear
      // a second time.
      k72("nuevo");
      return;
    case SaveChanges::Cancelled:
      return;
  }
  ProgramState& s = programState();
  // Must stay a named local: it lasts until the function returns and so spans the whole reset,
  // while a temporary would end on this line.
  const NotAJobChange renewing;
  for (hg::Handle h : hg::allChildren(s.ax)) {
    const std::string& tag = hg::tagOf(h);
    if (tag != "ejesPorDefault" && tag != "letrerito") hg::deleteObject(h);
  }
  runJobDiscardSteps();
  s.clearData();
  s.Represas = Value();
  s.H_TINspline = Value();
  s.CS_TINspline = Value();
  s.variograma = Value();

  const std::string defaultLayer = texto("LAYERNombreLayerDefecto");
  // The name list, role layers, visibility flags and pop-up change together, since layer numbers
  // are places in the list. A pop-up left at 3 would point past a list of one name.
  hg::setappdata(s.fig, "layers", Value::cellRow({Value(defaultLayer)}));
  for (const char* f : {"layer", "layerDesmonte", "layerCNivel", "layerPerfiles"})
    s.valoresPorDefecto.setField(f, Value(1.0));
  s.valoresPorDefecto.setField("tol", Value(0.1));
  s.valoresPorDefecto.setField("CNdetalle", Value(20.0));
  s.layersVisibles = {1.0};
  for (hg::Handle p : hg::findall(s.fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, {{"String", Value::cellRow({Value(defaultLayer)})},
                {"Value", s.valoresPorDefecto.field("layer")}});

  hg::set(s.fig, {{"WindowButtonMotionFcn", "coords"},
                  {"WindowButtonUpFcn", ""},
                  {"Pointer", s.valoresPorDefecto.field("pointer")}});
  untitleJob();
  setearTitulo(s.nombreTrabajo);
  resetUndoLists();

  hg::deleteObjects(hg::findall(s.ax, hg::Query().where("UserData", Value(-2.0)).depth(1)));
  s.escala = 1;

  // The sweep above spares the old marker, so it goes here; otherwise each new job would add
  // another on top.
  ignoringFailure([&] { hg::deleteObjects(hg::findall(s.ax, hg::Query().tag("ejesPorDefault"))); });
  hg::makeCurrentAxes(s.ax);
  drawEmptyJobMarker();
  hg::set(s.ax, "NextPlot", Value("add"));

  // Both ranges enclose the marker, which runs from -0.5 to 9.5. The state keeps them as given,
  // while the axes get the limits newlim derives from them for the window; if it yields none, the
  // axes keep their former limits.
  s.RangoValoresX = {-1, 20};
  s.RangoValoresY = {-1, 20};
  s.digitos = Digitos{};
  const hg::PixelRect fig = hg::pixelPosition(s.fig);
  const Value axPos = hg::get(s.ax, hg::prop::Position);
  if (const auto lim = newlim(s.RangoValoresX, s.RangoValoresY,
                              {axPos.number(0), axPos.number(1), axPos.number(2), axPos.number(3)},
                              {fig.x, fig.y, fig.w, fig.h}))
    hg::set(s.ax, {{"XLim", Value::row({lim->x[0], lim->x[1]})},
                   {"YLim", Value::row({lim->y[0], lim->y[1]})}});
  hg::set(s.ax, {{"DataAspectRatio", Value::row({1, 1, 1})}, {"UserData", Value()}});

  ignoringFailure([] {
    hg::deleteObjects(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag("banner")));
  });
  hg::setappdata(s.fig, "MDT", Value());
  // These steps run before jobUnchanged, so whatever they set up belongs to the unchanged empty
  // job.
  runNewJobSteps();
  jobUnchanged();
  informacion(texto("LEYENDABIENVENIDA"));
}

}  // namespace calvian
