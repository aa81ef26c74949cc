// The data, method and style controls, and the switches that lay other results over the model:
// the plan's contour lines, the cut areas, the drop paths and the dams.
#include <algorithm>
#include <set>

#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/plots/new_plot.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_hooks.h"
#include "terrain/mdt_record.h"
#include "terrain/mdt_support.h"
#include "terrain/mdt_window.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using val::Value;

namespace {

// Handle lists in the program's state can outlast their objects; the order of the living ones is
// kept.
hg::Handles alive(const hg::Handles& hs) {
  hg::Handles out;
  for (hg::Handle h : hs)
    if (hg::ishandle(h)) out.push_back(h);
  return out;
}

// The contour tags of a record's kind: its method, or all three after Agregar.
std::vector<std::string> contourTags(int kind) {
  if (kind == 0) return {"Hcubico", "Hkrigeado", "H_TIN"};
  const char* tag = contourTagOf(kind);
  // An unknown kind gives an empty list, because a string cannot be built from nullptr.
  return tag ? std::vector<std::string>{tag} : std::vector<std::string>{};
}

// While drops are replayed, neither a second replay nor a redraw can start.
class ReplayGuard {
 public:
  // The Enable state is saved before it is switched off, so the destructor gives back what was
  // there, which need not be "on".
  explicit ReplayGuard(const GuiHandles& h) {
    for (const char* tag : {"radiobutton16", "pushbutton14"})
      if (h.has(tag)) {
        saved_.push_back({h[tag], hg::get(h[tag], "Enable")});
        hg::set(h[tag], "Enable", Value("off"));
      }
  }
  ~ReplayGuard() {
    // The animation runs while this guard lives, so a control may be gone by now and is tested
    // first.
    for (const auto& [control, state] : saved_)
      if (hg::ishandle(control)) hg::set(control, "Enable", state);
  }
  // A copy would put the saved states back a second time, perhaps while the replay is still
  // running.
  ReplayGuard(const ReplayGuard&) = delete;
  ReplayGuard& operator=(const ReplayGuard&) = delete;

 private:
  std::vector<std::pair<hg::Handle, Value>> saved_;
};

}  // namespace

// Only the mode is armed: the Draw menu's action would also promote the closed-polygon tool in
// the tool column and the line palette.
void definirDatos(const GuiHandles&) {
  // A line the user has under way is finished before the data polygon starts.
  endArmedMode();
  EditorState& e = editorState();
  // The objects are deleted first and the list emptied after, so no dead handles of an earlier
  // polygon remain in it.
  hg::deleteObjects(e.patchPoligonal);
  e.patchPoligonal.clear();
  const hg::Handle fig = mainWindowState().fig;
  for (hg::Handle s : hg::findall(fig, hg::Query().where("Selected", Value("on"))))
    hg::set(s, "Selected", Value("off"));
  hg::set(hg::kRoot, "CurrentFigure", Value(fig));
  armMode("dibujarPoligonoCerrado");
  // These two fields record what the polygon is for and which window asked; MenuMdt::close clears
  // both.
  e.pedidoDelModo = "seleccionarDatos";
  e.venimosDeMenu = "menumdt";
  e.origenPoligonal.clear();
  informacion(texto("LEYENDADIBUJARPOLIGONOCERRADO"));
  // The polygon is clicked in the plan whatever handler an earlier mode or window left there.
  hg::set(fig,
          {{"WindowButtonMotionFcn", Value("coords")}, {"WindowButtonDownFcn", Value("k72down")}});
}

// Switches the overlays off and enables only those that have something to show under the new
// method, then stores the method and tells the hooks.
void elegirMetodo(const GuiHandles& h) {
  const int method = static_cast<int>(valueOf(h, "popupmenu1"));
  const char* tag = contourTagOf(method);
  hg::Handles lines = tag ? tagged(mainWindowState().ax, tag) : hg::Handles{};
  // The plan's lines count first; copies left in the 3-D axes still keep the switch usable when
  // the plan has none.
  if (lines.empty() && tag) lines = tagged(demax(), tag);
  setIf(h, "radiobutton2", "Value", Value(0.0));
  enable(h, {"radiobutton2"}, !lines.empty());
  hg::Handles cuts = tagged(mainWindowState().fig, "desmonte");
  if (cuts.empty()) cuts = tagged(demfig(), "desmonte");
  setIf(h, "radiobutton3", "Value", Value(0.0));
  enable(h, {"radiobutton3"}, !cuts.empty());
  // Off by default; the next line enables it again only for kriging with at least one living drop
  // path.
  setIf(h, "radiobutton16", {{"Value", 0.0}, {"Enable", "off"}});
  if (method == 2 && !alive(contourState().Gotas).empty()) enable(h, {"radiobutton16"}, true);
  // Stored before the hooks run, so a hook that reads the preference finds the new method.
  setPreference("CNtipo", Value(static_cast<double>(method)));
  if (mdtHooks().actualizarMetodo) mdtHooks().actualizarMetodo(method);
  if (mdtHooks().habilitoMDT) mdtHooks().habilitoMDT();
}

void elegirEstilo(const GuiHandles& h) {
  const int style = static_cast<int>(valueOf(h, "popupmenu2"));
  setIf(h, "pushbutton13", "CData", iconPicture("MDTTipo" + std::to_string(style)));
}

void siguienteEstilo(const GuiHandles& h) {
  const hg::Handle list = h["popupmenu2"];
  const Value entries = hg::get(list, "String");
  // A cell has one element per entry and a text matrix one row per entry; the minimum of 1 keeps
  // an empty text from making the remainder below divide by zero.
  const std::size_t n =
      entries.isCell() ? entries.numel() : std::max<std::size_t>(entries.rows(), 1);
  // Steps through entries counted from 1 and wraps: with n = 4, style 3 gives 3 % 4 + 1 = 4, and
  // style 4 gives 4 % 4 + 1 = 1.
  const int style = static_cast<int>(valueOf(h, "popupmenu2")) % static_cast<int>(n) + 1;
  // The pop-up's value is set here by the program, so the button's picture is updated below as
  // well.
  hg::set(list, "Value", Value(static_cast<double>(style)));
  const Value fondo = hg::get(h.output(), "Color");
  setIf(h, "pushbutton13", "CData",
        pictureOnWindow(iconPicture("MDTTipo" + std::to_string(style)), fondo));
}

void verCurvas(const GuiHandles& h) {
  const hg::Handle ax = demax();
  if (!ax) return;
  const Value tipo = fieldOf(storedRecord(), "tipo");
  // Only a stored kind of 0 is used as such. A missing one (-1) or a single method gives way to
  // the method chosen in the pop-up.
  int kind = tipo.isNumeric() && !tipo.isEmpty() ? static_cast<int>(tipo.number(0)) : -1;
  if (kind != 0) kind = static_cast<int>(valueOf(h, "popupmenu1"));
  const bool on = valueOf(h, "radiobutton2") == 1;
  // A set, so a line that turns up more than once is switched once.
  std::set<hg::Handle> copies;
  for (const std::string& tag : contourTags(kind)) {
    // Copies are brought up to date only when switching on; switching off just hides those
    // present.
    const hg::Handles present =
        on ? currentCopies(ax, tag, tagged(mainWindowState().ax, tag)) : tagged(ax, tag);
    copies.insert(present.begin(), present.end());
  }
  for (hg::Handle c : copies) hg::set(c, "Visible", Value(on ? "on" : "off"));
}

// The outlines are created at the first switching on and afterwards only shown or hidden, so
// repeated clicks do not pile up lines.
void verDesmontes(const GuiHandles& h) {
  const hg::Handle ax = demax();
  if (!ax) return;
  const hg::Handles outlines = tagged(ax, "desmonte");
  const hg::Handles cuts = tagged(mainWindowState().fig, "desmonte");
  const bool on = valueOf(h, "radiobutton3") == 1;
  if (on && outlines.empty()) {
    // Outlines added beside the model; the axes' hold state is not touched.
    for (hg::Handle cut : cuts)
      hg::create(hg::Type::Line, ax,
                 {{"Parent", Value(ax)},
                  {"XData", hg::get(cut, "XData")},
                  {"YData", hg::get(cut, "YData")},
                  {"ZData", hg::get(cut, "ZData")},
                  {"Tag", Value("desmonte")}});
    return;
  }
  for (hg::Handle o : outlines) hg::set(o, "Visible", Value(on ? "on" : "off"));
}

// Plays the living drop paths one after the other in the 3-D axes; the hook returns only when its
// path is over.
void animarGotas(const GuiHandles& h) {
  const hg::Handle ax = demax();
  if (valueOf(h, "radiobutton16") == 1 && ax) {
    const hg::Handles paths = alive(contourState().Gotas);
    if (!paths.empty() && mdtHooks().comet3Morvela) {
      // Lives to the end of this block, so the controls have their states back before the switch
      // is reset below.
      ReplayGuard guard(h);
      // The hold state is kept and put back after the replay; hold is on meanwhile so that drawing
      // a path does not clear the model.
      const bool held = plots::ishold(ax);
      // The hook draws in the current axes, so the 3-D axes must be current first.
      hg::set(hg::figureOf(ax), "CurrentAxes", Value(ax));
      plots::hold(ax, true);
      for (hg::Handle path : paths)
        if (hg::ishandle(path)) {
          const auto x = hg::xdataOf(path), y = hg::ydataOf(path), z = hg::zdataOf(path);
          mdtHooks().comet3Morvela({x.begin(), x.end()}, {y.begin(), y.end()},
                                   {z.begin(), z.end()});
        }
      if (hg::ishandle(ax)) plots::hold(ax, held);
    }
  }
  // The switch works like a push button: it falls back to off even when nothing could be played.
  setIf(h, "radiobutton16", "Value", Value(0.0));
}

// Unlike the other overlays, the dam copies are deleted and made anew at each call, so they follow
// the present dams.
void verRepresas(const GuiHandles& h) {
  const hg::Handle ax = demax();
  const Value& represas = contourState().Represas;
  const hg::Handles dams = represas.isNumeric() ? alive(hg::handlesOf(represas)) : hg::Handles{};
  // Done before the return below, so copies of dams that no longer exist disappear too.
  if (ax) hg::deleteObjects(tagged(ax, "represa"));
  if (represas.isEmpty() || !ax) {
    enable(h, {"radiobutton17"}, false);
    return;
  }
  const bool on = valueOf(h, "radiobutton17") == 1;
  for (hg::Handle copy : hg::copyobj(dams, ax)) {
    // The tag lets the next call find these copies; the search is limited to the 3-D axes, so the
    // plan's dams are not deleted.
    hg::set(copy, "Tag", Value("represa"));
    hg::set(copy, "Visible", Value(on ? "on" : "off"));
  }
}

}  // namespace calvian::terrain
