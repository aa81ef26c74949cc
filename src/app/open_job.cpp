#include "app/open_job.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "app/job_file.h"
#include "app/job_folder.h"
#include "app/job_hooks.h"
#include "app/job_name.h"
#include "app/job_relink.h"
#include "app/recent_files.h"
#include "app/save_changes_question.h"
#include "contours/variogram_controls.h"
#include "dialogs/message_dialogs.h"
#include "kriging/variogram_record.h"
#include "mainwin/crear_menues.h"
#include "mainwin/informacion.h"
#include "mainwin/newlim.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/action_guard.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/foreign_callbacks.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

std::string lowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

void showError(dialogs::MessageId id, const std::string& message) {
  dialogs::errorAndWait(id, message);
}

// The end of an open that did not happen: the program is idle again.
void abandonOpen() {
  endArmedMode();
  idleHandlers();
}

// Deletes a window loaded from a file. Its callback texts came from the file: none of them runs.
void discardLoadedWindow(hg::Handle loaded) {
  if (loaded == hg::kRoot || !hg::ishandle(loaded)) return;
  for (hg::Handle h : hg::findall(loaded)) hg::set(h, "DeleteFcn", Value(""));
  hg::deleteObject(loaded);
}

// A loaded job window and its drawing axes, or nothing when the file is no job.
struct LoadedJob {
  hg::Handle window = 0;
  hg::Handle axes = 0;
  Value jobState;
};

// The callback texts the program itself puts on its objects, as they are now and as the modes
// set them; a text read from a file is kept only where it is one of these.
hg::CallbackTexts programCallbackTexts() {
  hg::CallbackTexts texts;
  texts.addFrom(hg::kRoot);
  texts.add(hg::Type::Figure, hg::prop::WindowButtonDownFcn, "k72down");
  for (const char* motion : {"coords", "k72motion", "xplore"})
    texts.add(hg::Type::Figure, hg::prop::WindowButtonMotionFcn, motion);
  texts.add(hg::Type::Figure, hg::prop::WindowButtonUpFcn, "k72up");
  texts.add(hg::Type::Uicontrol, hg::prop::ButtonDownFcn, "k72down");
  for (int n = 1; n <= 10; ++n)
    texts.add(hg::Type::Uimenu, hg::prop::Callback,
              "k72('ReabrirTrabajo" + std::to_string(n) + "')");
  return texts;
}

// Reads a job file and checks everything the open will use, before the current drawing is
// touched. Nothing when the file is no usable job; the reason goes to the console. Running out
// of memory says nothing of the file: it goes on to the action's guard, which tells it as memory
// and keeps the current job.
std::optional<LoadedJob> loadJob(const std::string& path) {
  const hg::CallbackTexts own = programCallbackTexts();
  LoadedJob job;
  try {
    job.window = hg::hgload(path);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    hg::consoleLine(e.what());
    return std::nullopt;
  }
  // Whatever fails from here on, memory among it, the loaded window goes: left, it would stand
  // beside the job on screen as a second one.
  struct LetGo {
    hg::Handle window;
    ~LetGo() {
      if (window == hg::kRoot) return;
      try {
        discardLoadedWindow(window);
        hg::makeCurrentFigure(programState().fig);
      } catch (...) {
      }
    }
  } letGo{job.window};
  const std::size_t cleared = hg::clearForeignCallbacks(job.window, own);
  if (cleared > 0)
    hg::consoleLine(path + ": " + std::to_string(cleared) +
                    " callback texts of the file were not the program's own and were cleared");
  if (hg::typeOf(job.window) == hg::Type::Figure) hg::set(job.window, "Visible", Value("off"));
  const hg::Handles axes =
      hg::typeOf(job.window) == hg::Type::Figure
          ? hg::findall(job.window, hg::Query().type(hg::Type::Axes).tag("QUELVARAXES"))
          : hg::Handles();
  const std::optional<std::string> problem =
      axes.empty() ? std::optional<std::string>("no drawing axes")
                   : jobStateProblem(hg::get(axes.front(), hg::prop::UserData));
  if (problem) {
    hg::consoleLine(path + ": " + *problem);
    return std::nullopt;
  }
  job.axes = axes.front();
  job.jobState = hg::get(job.axes, hg::prop::UserData);
  letGo.window = hg::kRoot;
  return job;
}

std::array<double, 2> pairOf(const Value& v) {
  return {v.number(0), v.number(1)};
}

// A layer comes back hidden when it holds objects and none of them is shown: the flags say what
// the drawing shows.
std::vector<double> shownLayers(hg::Handle axes, std::size_t count) {
  std::vector<double> shown(count, 1.0);
  std::vector<bool> holdsShown(count, false), holdsAny(count, false);
  for (hg::Handle h : hg::findall(axes)) {
    if (h == axes) continue;
    const Value& ud = hg::userDataOf(h);
    if (!ud.isDouble() || ud.numel() != 1) continue;
    const double n = ud.number(0);
    if (n < 1 || n > static_cast<double>(count) || n != static_cast<double>(std::size_t(n)))
      continue;
    const std::size_t i = static_cast<std::size_t>(n) - 1;
    holdsAny[i] = true;
    if (hg::isVisible(h)) holdsShown[i] = true;
  }
  for (std::size_t i = 0; i < count; ++i)
    if (holdsAny[i] && !holdsShown[i]) shown[i] = 0.0;
  return shown;
}

// The current layer the job was saved with: in its record, or in a file written before the record
// held it, the value of its layer pop-up.
std::optional<double> savedCurrentLayer(const LoadedJob& job) {
  if (const Value* v = job.jobState.findField("currentLayer"); v && v->numel() == 1)
    return v->number(0);
  for (hg::Handle p : hg::findall(job.window, hg::Query().tag("PopUpDeCapas"))) {
    const Value v = hg::get(p, "Value");
    if (v.isNumeric() && v.numel() == 1) return v.number(0);
  }
  return std::nullopt;
}

// Everything the loaded job brings, worked out from the loaded window before the job on screen is
// touched: the work that grows with the drawing (its walks, the relinked selection) is done here,
// where running out of memory costs nothing but the loaded window.
struct IncomingJob {
  std::optional<std::array<std::array<double, 2>, 2>> limits;
  Value layers;
  std::vector<double> shown;
  std::optional<double> savedLayer;
  Value variograma;
  Value tol;
  double escala = 1;
  std::vector<DataRow> selection;
  hg::Handles profiles;
};

IncomingJob prepareIncoming(const LoadedJob& job) {
  ProgramState& s = programState();
  IncomingJob in;
  hg::deleteObjects(hg::findall(job.axes, hg::Query().tag("letrerito")));
  // The rectangles find their lines among the loaded objects, which are the ones they can name.
  relinkRectangles(job.window);

  const hg::PixelRect fig = hg::pixelPosition(s.fig);
  const Value axPos = hg::get(job.axes, hg::prop::Position);
  if (const auto lim =
          newlim(pairOf(job.jobState.field("xlim")), pairOf(job.jobState.field("ylim")),
                 {axPos.number(0), axPos.number(1), axPos.number(2), axPos.number(3)},
                 {fig.x, fig.y, fig.w, fig.h}))
    in.limits = {{lim->x, lim->y}};

  const Value* layers = job.jobState.findField("layers");
  in.layers = layers && layers->isCell() && !layers->isEmpty()
                  ? *layers
                  : Value::cellRow({Value(texto("LAYERNombreLayerDefecto"))});
  in.shown = shownLayers(job.axes, in.layers.numel());
  in.savedLayer = savedCurrentLayer(job);
  const Value* variograma = job.jobState.findField("variograma");
  in.variograma = variograma && !variograma->isEmpty() ? *variograma : defaultVariograma();
  if (const Value* tol = job.jobState.findField("tol"); tol && !tol->isEmpty()) in.tol = *tol;
  in.escala = savedEscala(job.jobState, job.axes);

  const Value* saved = job.jobState.findField("seleccionados");
  if (saved && saved->isNumeric() && !saved->isEmpty() && saved->cols() == 4) {
    std::vector<DataRow> rows;
    rows.reserve(saved->rows());
    for (std::size_t r = 0; r < saved->rows(); ++r)
      rows.push_back(
          {saved->number(r, 0), saved->number(r, 1), saved->number(r, 2), saved->number(r, 3)});
    const std::vector<hg::Handle> owners = relinkSelection(job.axes, rows);
    if (!owners.empty()) {
      for (std::size_t i = 0; i < owners.size(); ++i) rows[i][3] = owners[i];
      in.selection = std::move(rows);
    }
  }
  // The profiles laid over the plan come with it, over it and in the order they were saved.
  for (hg::Handle a : hg::findall(job.window, hg::Query().type(hg::Type::Axes)))
    if (hg::tagOf(a).rfind("AxesPerfil:", 0) == 0) in.profiles.push_back(a);
  std::reverse(in.profiles.begin(), in.profiles.end());
  return in;
}

// The job on screen, held whole while another comes in: its drawing and the profiles over it
// stand aside in the hidden loaded window, its records are copies. An open that fails at any
// step after the swap began puts it back as it was.
struct HeldJob {
  HeldJob(const ProgramState& s, const EditorState& e) : state(s), editor(e) {}
  ProgramState state;
  EditorState editor;
  hg::Handles axes;  // the drawing axes and the profiles over it
  Value children;    // the window's stacking order
  Value layers, mdt, title;
  std::vector<std::pair<hg::Handle, std::pair<Value, Value>>> popUps;
  Value record;  // what the reopen steps are given to find the held objects again
  bool untitled = false;
  bool changed = false;
};

HeldJob holdCurrentJob() {
  ProgramState& s = programState();
  HeldJob held(s, editorState());
  for (hg::Handle a : hg::findall(s.fig, hg::Query().type(hg::Type::Axes).depth(1))) {
    const std::string tag = hg::tagOf(a);
    if (tag == "QUELVARAXES" || tag.rfind("AxesPerfil:", 0) == 0) held.axes.push_back(a);
  }
  held.children = hg::get(s.fig, hg::prop::Children);
  held.layers = hg::getappdata(s.fig, "layers");
  held.mdt = hg::getappdata(s.fig, "MDT");
  held.title = hg::get(s.fig, "Name");
  for (hg::Handle p : hg::findall(s.fig, hg::Query().tag("PopUpDeCapas")))
    held.popUps.push_back({p, {hg::get(p, "String"), hg::get(p, "Value")}});
  held.record = buildJobState(false);
  held.untitled = jobIsUntitled();
  held.changed = jobChanged();
  return held;
}

// Puts the held job back after an open that failed midway; the loaded objects that came in go
// back to the loaded window, which is then let go.
void putBack(HeldJob& held, const LoadedJob& job, const IncomingJob& in) {
  ProgramState& s = programState();
  for (hg::Handle a : in.profiles)
    if (hg::ishandle(a)) hg::set(a, hg::prop::Parent, Value(job.window));
  if (hg::ishandle(job.axes)) hg::set(job.axes, hg::prop::Parent, Value(job.window));
  for (hg::Handle a : held.axes) hg::set(a, hg::prop::Parent, Value(s.fig));
  // Back in their places among the window's children, when nothing else came or went meanwhile.
  try {
    hg::set(s.fig, hg::prop::Children, held.children);
  } catch (const std::exception&) {
  }
  if (held.untitled)
    untitleJob();
  else
    nameJob(held.state.nombreTrabajo);
  s = std::move(held.state);
  editorState() = std::move(held.editor);
  hg::setappdata(s.fig, "layers", held.layers);
  hg::setappdata(s.fig, "MDT", held.mdt);
  hg::set(s.fig, "Name", held.title);
  for (const auto& [p, values] : held.popUps)
    if (hg::ishandle(p)) hg::set(p, {{"String", values.first}, {"Value", values.second}});
  // The rest only brings the windows round to the held job: memory running short here leaves the
  // job itself back all the same.
  try {
    followUndoButtons(programUndoLists());
    // Unchanged, the held job is its own measure of change again; changed, it stays changed.
    if (held.changed)
      shellState().DebeGuardar = true;
    else
      jobUnchanged();
    discardLoadedWindow(job.window);
    hg::makeCurrentFigure(s.fig);
    // The tool windows and the records kept by handle find the held drawing again.
    runReopenSteps(held.record);
  } catch (const std::bad_alloc&) {
  }
}

// Swaps the loaded job in for the current drawing and restores its state.
void swapIn(const LoadedJob& job, IncomingJob& in, const std::string& path,
            const hg::Handles& heldAxes) {
  ProgramState& s = programState();
  nameJob(path);
  // The profiles the job on screen laid over its plan stand aside with it, not deleted.
  editorState().p_handle.clear();
  for (hg::Handle old : heldAxes) hg::set(old, hg::prop::Parent, Value(job.window));
  s.letrerito.clear();
  s.clearData();
  runJobDiscardSteps();

  // The loaded drawing moves into the window as it is: a copy would make every object twice.
  s.ax = job.axes;
  hg::set(s.ax, hg::prop::Parent, Value(s.fig));
  hg::set(s.ax, hg::prop::UserData, Value());
  for (hg::Handle a : in.profiles) hg::set(a, hg::prop::Parent, Value(s.fig));

  if (in.limits) {
    const auto& [x, y] = *in.limits;
    hg::set(s.ax, {{"XLim", Value::row({x[0], x[1]})}, {"YLim", Value::row({y[0], y[1]})}});
    s.RangoValoresX = x;
    s.RangoValoresY = y;
  }
  // The next zoom scales the texts from the factor they are shown at.
  s.escala = in.escala;
  hg::setappdata(s.fig, "layers", in.layers);
  s.layersVisibles = std::move(in.shown);
  // The current layer comes back as saved; else the present one stays when the job has it, else
  // the first.
  Value& layer = s.valoresPorDefecto.fieldRef("layer");
  if (in.savedLayer) layer = Value(*in.savedLayer);
  const double current = layer.isNumeric() && layer.numel() == 1 ? layer.number(0) : 1;
  if (!(current >= 1 && current <= static_cast<double>(in.layers.numel()) &&
        current == static_cast<double>(std::size_t(current))))
    layer = Value(1.0);
  for (hg::Handle p : hg::findall(s.fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, {{"String", in.layers}, {"Value", layer}});
  s.variograma = in.variograma;
  if (!in.tol.isEmpty()) s.valoresPorDefecto.setField("tol", in.tol);
  if (!in.selection.empty()) s.chooseData(DataRows(std::move(in.selection)));
  // The terrain model drawn for the job before is not this job's: as after New, the model is
  // drawn again from this job's data when asked for.
  hg::setappdata(s.fig, "MDT", Value());
  runReopenSteps(job.jobState);
  // With its data points back, the contour window can calculate with the saved variogram.
  if (!s.seleccionados.empty()) contours::showSavedVariogram();
  setearTitulo(path);
  resetUndoLists();
  jobUnchanged();
}

// Puts the loaded job in place of the current drawing. The new drawing is made ready aside and
// swapped in only whole: running out of memory, or any other failure, at any step leaves the job
// on screen, its undo steps and its name as they were, and goes on to the action's guard.
void replaceDrawing(const LoadedJob& job, const std::string& path) {
  ProgramState& s = programState();
  const NotAJobChange opening;
  IncomingJob in;
  std::optional<HeldJob> kept;
  try {
    in = prepareIncoming(job);
    kept.emplace(holdCurrentJob());
  } catch (...) {
    discardLoadedWindow(job.window);
    hg::makeCurrentFigure(s.fig);
    throw;
  }
  HeldJob& held = *kept;
  try {
    swapIn(job, in, path, held.axes);
  } catch (...) {
    putBack(held, job, in);
    throw;
  }
  // Past here the job is in, whole. What is left frees the held job and tidies the window; should
  // memory run short even so, the open has still happened, and is not told as undone.
  try {
    for (hg::Handle old : held.axes)
      if (hg::ishandle(old)) hg::deleteObject(old);
  } catch (const std::bad_alloc&) {
  }
  try {
    discardLoadedWindow(job.window);
    hg::makeCurrentFigure(s.fig);
    idleHandlers();
    endArmedMode();
    informacion(texto("INFOListo"));
    k72("reubicoBotones");
    setRecentFiles(moveToFront(recentFiles(), path, recentFileCount()));
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

Value defaultVariograma() {
  Value v = Value::structure();
  v.setField("Sill", Value(1.0));
  v.setField("Range", Value(1.0));
  v.setField("r", Value(terrain::kDefaultVariogramR));
  v.setField("b", Value(0.0));
  v.setField("model", Value(4.0));
  v.setField("P", Value(0.0));
  v.setField("Polin", Value("monom   "));
  v.setField("linaje", Value("estimated"));
  return v;
}

void abrir() {
  ProgramState& s = programState();
  // The tool in progress ends first, so the question about changes knows of its work.
  endArmedMode();
  informacion(texto("LEYENDAELIJAARCHIVO"));
  hg::FileRequest request;
  request.title = texto("LEYENDAELIJAARCHIVO");
  request.folder = jobFolder();
  request.filters = {{"*.tmt", ""}};
  const auto choice = hg::standardDialogs().openFile(request);
  if (!choice || choice->names.empty() || choice->names[0].empty()) {
    informacion(texto("LEYENDALECTURACANCELADA"));
    return;
  }
  rememberJobFolder(choice->folder);
  const std::string path = choice->path();
  const std::vector<std::string> recent = recentFiles();
  s.OpEnDibujo = path;
  const std::string ext = lowerExtension(path);
  if (ext == ".tmt")
    k72("ReabrirTrabajo");
  else if (ext == ".fig")
    k72("reabrirFig");
  else
    abandonOpen();
  // Only a file that opened enters the list; the reopen has put it in front. The job is open by
  // now: memory running short for the list does not make the open undone.
  try {
    const std::vector<std::string> now = recentFiles();
    if (!now.empty() && now.front() == path) {
      setRecentFiles(markInPlace(recent, path, recentFileCount()));
      crearMenues();
    }
  } catch (const std::bad_alloc&) {
  }
}

void reabrirTrabajoN(int n) {
  ProgramState& s = programState();
  const std::string callback = "k72('ReabrirTrabajo" + std::to_string(n) + "')";
  for (hg::Handle item : s.file_menu) {
    if (item == hg::kRoot || !hg::ishandle(item)) continue;
    if (hg::get(item, hg::prop::Callback).str().rfind(callback, 0) != 0) continue;
    endArmedMode();
    s.OpEnDibujo = hg::get(item, hg::prop::Tag).str();
    k72("ReabrirTrabajo");
    return;
  }
}

void reabrirTrabajo() {
  ProgramState& s = programState();
  const std::string path = s.OpEnDibujo;
  hg::set(s.fig, "WindowButtonMotionFcn", Value(""));

  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) {
    showError("ERRORalLocalizarArchivo"_msg, path + texto("ERRORalLocalizarArchivo"));
    abandonOpen();
    return;
  }
  const std::string ext = lowerExtension(path);
  if (ext == ".fig") {
    k72("reabrirFig");
    return;
  }
  if (ext != ".tmt") {
    abandonOpen();
    return;
  }
  switch (saveChangesQuestion()) {
    case SaveChanges::Proceed:
      break;
    case SaveChanges::Saved:
      s.OpEnDibujo = path;
      k72("ReabrirTrabajo");
      return;
    case SaveChanges::Cancelled:
      abandonOpen();
      return;
  }

  // Read and check the file before anything of the current job goes. Memory running out is told
  // by the guard, whichever way the open came (a menu row, a recent file, the command line).
  std::optional<LoadedJob> job;
  bool read = false;
  hg::runGuarded([&] {
    job = loadJob(path);
    read = true;
  });
  if (!read) {
    abandonOpen();
    return;
  }
  if (!job) {
    showError("ERRORTrabajoIlegible"_msg, path + texto("ERRORTrabajoIlegible"));
    abandonOpen();
    return;
  }

  bool replaced = false;
  hg::runGuarded([&] {
    replaceDrawing(*job, path);
    replaced = true;
  });
  if (!replaced) abandonOpen();
}

}  // namespace calvian
