/*
 * Turns menu and palette actions into armed drawing modes by way of constant tables: a row holds
 * the data for one action, and armRow is the single interpreter that carries it out.
 * registerDrawingActions binds each row's action name to a call of armRow, so a tool is added or
 * changed by editing its row. Control comes in through k72, passes through armRow and may leave
 * through a row's follow-up, which can call k72 again and so run a second row inside the first.
 * The rows share the editor state, the current mode in OpEnDibujo and the main window's handlers.
 * Print actions are registered beside them and only show a notice.
 */
#include "app/drawing_actions.h"

#include <string>

#include "app/tool_palettes.h"
#include "dialogs/message_dialogs.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "properties/menuacotaciones_export.h"
#include "properties/menuredondeadas_export.h"
#include "properties/mode_hooks.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using val::Value;

// Runs as the last step of its row. That row has an empty mode name, so the armed mode has already
// been ended, without a new name being stored, when this action starts.
void importarDatosAfter() {
  k72("importarDatos");
}
// The menu row that uses this has a null mode and arms nothing itself. The nested k72 call runs
// the dibujarPoligonoPicando row through armRow, and that row ends the old mode, clears the
// polygon variables and installs the motion handler.
void poligonoPicandoAfter() {
  k72("dibujarPoligonoPicando");
}
// The string must be the name of the rounded figure's own row, here the square and below the
// rectangle. Both rows share one hint, so this name is what tells the two apart.
void redondeadoCuadrado() {
  properties::armarFiguraRedondeada("dibujarCuadradoc");
}
void redondeadoRectangulo() {
  properties::armarFiguraRedondeada("dibujarRectanguloc");
}
// The dimensioning window decides between dimensions and elevation labels, and is shown.
void armDimensioning() {
  // The stored handle may belong to a window that has since been closed, so it is tested before
  // use and a new window is opened when it is dead. The handles are gathered only afterwards, from
  // whichever window is in use.
  hg::Handle w = toolWindows().acot_fig;
  if (!editor::alive(w)) w = properties::menuacotaciones().open();
  const dialogs::GuiHandles handles = dialogs::GuiHandles::of(w);
  // The checkbox decides the mode: a Value of 1 gives Elevation, any other number gives Text. It
  // is read on each arming, so a choice left in a window that is still open is taken up again.
  const bool elevation = hg::get(handles["checkbox4"], "Value").number(0) == 1;
  properties::switchAcotMode(
      elevation ? properties::AcotMode::Elevation : properties::AcotMode::Text, handles);
  hg::set(w, "Visible", Value("on"));
}

// The two polygon bits are 4 and 8, so this mask is 12. The closed polygon row adds kVenimosDe,
// 32, which makes 44 and clears three variables.
constexpr unsigned kPolygon = kOrigenPoligonal | kPatchPoligonal;

// action, mode, cleared, hint, down, motion, up, pointer, promote, follow-up
constexpr ArmingRow kDrawingRows[] = {
    {"menuDibujarPuntos", "picarPuntos", kNone, "LEYENDADIBUJARPUNTOS", "k72down", nullptr, nullptr,
     nullptr, Promote::No, nullptr},
    {"importarPuntos", "", kNone, "LEYENDAIMPORTARPUNTOS", nullptr, nullptr, nullptr, nullptr,
     Promote::No, importarDatosAfter},
    {"propiedadesPuntos", "", kNone, "LEYENDAPROPIEDADESPUNTOS", nullptr, nullptr, nullptr, nullptr,
     Promote::No, nullptr},
    {"dibujarSegmento", "dibujarSegmento", kOrigenSegmento, "LEYENDADIBUJARSEGMENTO", "k72down",
     nullptr, nullptr, nullptr, Promote::Yes, nullptr},
    // Editing lines: segments built on a picked segment and adjusted lengths; the modes keep
    // their picks and typed values in their own state, reset by the arming.
    {"segmentoAPartirDe", "segmentoAPartirDe", kOrigenSegmento | kUltimoPunto,
     "LEYENDASEGMENTOAPARTIRDE", "k72down", nullptr, nullptr, nullptr, Promote::Yes, nullptr},
    {"segmentoAPartirDeFormandoAngulo", "segmentoAPartirDeFormandoAngulo",
     kOrigenSegmento | kUltimoPunto, "LEYENDASEGMENTOAPARTIRDEFORMANDOANGULO", "k72down", nullptr,
     nullptr, nullptr, Promote::Yes, nullptr},
    {"segmentoAPartirDeFormandoAnguloAzimuth", "segmentoAPartirDeFormandoAnguloAzimuth",
     kOrigenSegmento | kUltimoPunto, "LEYENDASEGMENTOAPARTIRDEFORMANDOANGULO", "k72down", nullptr,
     nullptr, nullptr, Promote::Yes, nullptr},
    {"ajustarLargo", "ajustarLargo", kNone, "LEYENDAAJUSTARLARGO", nullptr, nullptr, nullptr,
     nullptr, Promote::Yes, nullptr},
    {"acordamientoConCirculo", "acordamientoConCirculo", kNone,
     "LEYENDADIBUJARACORDAMIENTOCONARCOCIRCULO", nullptr, nullptr, nullptr, nullptr, Promote::Yes,
     nullptr},
    // Parallels; the walls action arms the same mode under its own hint, with nothing kept.
    {"dibujarParalelas", "dibujarParalelas", kNone, "LEYENDADIBUJARPARALELAS", nullptr, nullptr,
     nullptr, nullptr, Promote::Yes, nullptr},
    {"dibujarMuros", "dibujarParalelas", kOrigenSegmento, "LEYENDADIBUJARMUROS", nullptr, nullptr,
     nullptr, nullptr, Promote::Yes, nullptr},
    {"extenderLineas", "extenderLineas", kNone, "LEYENDAEXTENDERLINEAS", nullptr, nullptr, nullptr,
     nullptr, Promote::No, nullptr},
    {"intersectarLineas", "intersectarLineas", kNone, "LEYENDAINTERSECTARLINEAS", nullptr, nullptr,
     nullptr, nullptr, Promote::No, nullptr},
    {"unirPoligonales", "unirPoligonales", kNone, "LEYENDAUNIRPOLIGONALES1", nullptr, nullptr,
     nullptr, nullptr, Promote::No, nullptr},
    {"dividirPoligonales", "dividirPoligonales", kNone, "LEYENDADIVIDIRPOLIGONALES", nullptr,
     nullptr, nullptr, nullptr, Promote::No, nullptr},
    {"menuDibujarAMano", "dibujarAMano", kOrigenPoligonal, "LEYENDADIBUJARAMANO", nullptr, nullptr,
     nullptr, nullptr, Promote::No, nullptr},
    {"menuDibujarPoligonales", nullptr, kNone, "LEYENDADIBUJARPOLIGONALES", nullptr, nullptr,
     nullptr, nullptr, Promote::No, poligonoPicandoAfter},
    {"dibujarPoligonoPicando", "dibujarPoligonoPicando", kPolygon, "LEYENDADIBUJARPOLIGONOPICANDO",
     nullptr, "coords", nullptr, nullptr, Promote::Yes, nullptr},
    {"dibujarPoligonoCerrado", "dibujarPoligonoCerrado", kVenimosDe | kPolygon,
     "LEYENDADIBUJARPOLIGONOCERRADOlibre", nullptr, "coords", nullptr, nullptr,
     Promote::WithConsoleLine, nullptr},
    {"dibujarPoligonoAbierto", "dibujarPoligonoAbierto", kPolygon, "LEYENDADIBUJARPOLIGONOABIERTO",
     nullptr, "coords", nullptr, nullptr, Promote::Yes, nullptr},
    {"dibujarElipse", "dibujarElipse", kOrigenSegmento, "LEYENDADIBUJARELIPSE", nullptr, nullptr,
     nullptr, nullptr, Promote::No, nullptr},
    {"dibujarCirculo", "dibujarCirculo", kOrigenSegmento, "LEYENDADIBUJARCIRCULO", nullptr, nullptr,
     nullptr, nullptr, Promote::No, nullptr},
    {"menuDibujarRectas", nullptr, kNone, "LEYENDADIBUJARRECTAS", nullptr, nullptr, nullptr,
     nullptr, Promote::No, nullptr},
    {"dibujarCuadrado", "dibujarCuadrado", kOrigenSegmento, "LEYENDADIBUJARCUADRADO", nullptr,
     nullptr, nullptr, nullptr, Promote::No, nullptr},
    {"dibujarCuadradoc", "dibujarCuadradoc", kOrigenSegmento, "LEYENDADIBUJARRECTANGULOCURVO",
     nullptr, nullptr, nullptr, nullptr, Promote::No, redondeadoCuadrado},
    {"dibujarRectangulo", "dibujarRectangulo", kOrigenSegmento, "LEYENDADIBUJARRECTANGULO", nullptr,
     nullptr, nullptr, nullptr, Promote::No, nullptr},
    {"dibujarRectanguloc", "dibujarRectanguloc", kOrigenSegmento, "LEYENDADIBUJARRECTANGULOCURVO",
     nullptr, nullptr, nullptr, nullptr, Promote::No, redondeadoRectangulo},
    // Splines, measuring, annotations and dimensions. The menu's spline is always a plain one:
    // only the contour window arms the hand-drawn contour.
    {"dibujarSpline", "dibujarSpline", kVenimosDe, "LEYENDADIBUJARSPLINE", nullptr, nullptr,
     nullptr, nullptr, Promote::WithoutPicture, nullptr},
    {"dibujarNorte", "dibujarNorte", kNone, "LEYENDADIBUJARNorte", nullptr, nullptr, nullptr,
     nullptr, Promote::No, nullptr},
    {"menuDibujarFlechas", "dibujarFlecha", kOrigenSegmento, "LEYENDADIBUJARFLECHAS", nullptr,
     nullptr, nullptr, nullptr, Promote::No, nullptr},
    {"dibujarRadiales", "dibujarRadiales", kNone, "LEYENDADIBUJARRADIALES", nullptr, nullptr,
     nullptr, nullptr, Promote::No, nullptr},
    {"medirAngulos", "medirAngulos", kNone, "LEYENDAMEDIRANGULO", nullptr, nullptr, nullptr,
     nullptr, Promote::No, nullptr},
    {"medirDinamicamente", "medirDinamicamente", kOrigenSegmento, "LEYENDAMEDIRDINAMICAMENTE",
     nullptr, nullptr, nullptr, nullptr, Promote::No, nullptr},
    {"menuRellenar", "rellenar", kNone, "LEYENDARELLENAR", nullptr, nullptr, nullptr, nullptr,
     Promote::No, nullptr},
    {"menuAreas", "areas", kNone, "LEYENDAAREAS", nullptr, nullptr, nullptr, nullptr, Promote::No,
     nullptr},
    {"menuDibujarAcotaciones", "dibujarAcotaciones", kOrigenSegmento, nullptr, nullptr, nullptr,
     nullptr, nullptr, Promote::No, armDimensioning},
    // The dam on the terrain model: its axis first, under the cross-hair pointer.
    {"dibujarRepresa", "dibujarRepresa", kOrigenSegmento, "LEYENDADIBUJARREPRESA", "k72down",
     nullptr, nullptr, "fullcrosshair", Promote::No, nullptr},
};

// The up handler here is an empty string, not a null pointer, so armRow writes it to the window; a
// null would leave the previous handler in place.
constexpr ArmingRow kTextRows[] = {
    {"menuDibujarTextos", "dibujarTextos", kNone, "LEYENDADIBUJARTEXTOS", "k72down", "coords", "",
     nullptr, Promote::No, nullptr},
};

// Each bit is tested by itself, so a mask may clear several variables and kNone touches nothing. A
// new ClearedVariable bit has no effect until it gets its line here. The bit kVenimosDe acts on
// the field pedidoDelModo.
void clearVariables(unsigned cleared) {
  EditorState& e = editorState();
  if (cleared & kOrigenSegmento) e.origenSegmento.clear();
  if (cleared & kUltimoPunto) e.ultimoPunto.clear();
  if (cleared & kOrigenPoligonal) e.origenPoligonal.clear();
  if (cleared & kPatchPoligonal) e.patchPoligonal.clear();
  if (cleared & kObjPersistente) e.objPersistente.clear();
  if (cleared & kVenimosDe) e.pedidoDelModo.clear();
}

// The print actions only say that printing is not available.
void unavailable(const char* title) {
  dialogs::warndlgMorvela("PrintUnavailable"_msg, {"Unimplemented yet!"}, title);
}

}  // namespace

// The span points at a constant array with static storage, so references to its rows stay valid
// for the whole run. The callbacks made in registerDrawingActions depend on that.
std::span<const ArmingRow> drawingArmingRows() {
  return kDrawingRows;
}
std::span<const ArmingRow> textArmingRows() {
  return kTextRows;
}

// Null pointers in a row mean "leave alone", while empty strings are real values. The mode field
// therefore has three cases: null neither ends nor arms a mode, empty ends the old one without
// naming a new one, and a name does both.
void armRow(const ArmingRow& row) {
  ProgramState& s = programState();
  if (row.mode) endArmedMode();
  // The palette button gets the action as callback text; the row for segments gives
  // k72('dibujarSegmento'). It uses the action and not the mode, since two actions may arm the
  // same mode.
  const std::string callback = std::string("k72('") + row.action + "')";
  // The enum unfolds into two flags, picture and console line: Yes gives true and false,
  // WithConsoleLine gives true and true, WithoutPicture gives false and false.
  if (row.promote != Promote::No)
    promoteLineTool(callback, row.promote != Promote::WithoutPicture,
                    row.promote == Promote::WithConsoleLine);
  if (row.hint) informacion(texto(row.hint));
  // The pointer is tested before its first character is read. An empty name skips the assignment,
  // so this line never writes an empty mode.
  if (row.mode && *row.mode) s.OpEnDibujo = row.mode;
  clearVariables(row.cleared);
  hg::PropList handlers;
  if (row.down) handlers.emplace_back("WindowButtonDownFcn", Value(row.down));
  if (row.motion) handlers.emplace_back("WindowButtonMotionFcn", Value(row.motion));
  if (row.up) handlers.emplace_back("WindowButtonUpFcn", Value(row.up));
  if (row.pointer) handlers.emplace_back("Pointer", Value(row.pointer));
  // The handlers go to the window in one call, and a row that names none leaves the window
  // untouched.
  if (!handlers.empty()) hg::set(s.fig, handlers);
  // The lookup goes by mode name, so dibujarMuros gets the reset of dibujarParalelas. Both the
  // mode entry and its arm function may be absent, and then this step is skipped. It comes after
  // clearVariables, so whatever arm sets up is not wiped by the row's mask.
  if (row.mode)
    if (const editor::Mode* m = editor::findMode(row.mode); m && m->arm) m->arm();
  // This has to stay last: a follow-up may arm another row through k72, and any step placed after
  // it would overwrite what that row set.
  if (row.followUp) row.followUp();
}

void registerDrawingActions() {
  // The lambda keeps a reference to the row, not a copy. This holds because the row lives in the
  // static table; the spans in the loop are temporary, but the elements they point at are not.
  for (auto rows : {drawingArmingRows(), textArmingRows()})
    for (const ArmingRow& row : rows) registerAction(row.action, [&row] { armRow(row); });
  registerAction("propiedadesLayer", [] {
    const hg::Handle box =
        dialogs::warndlgMorvela("PrintUnavailable"_msg, {"Unimplemented yet!"}, "Morvela", "modal");
    // The box is checked first because the wait needs a live window. Unlike the other notices
    // here, this action does not return until the wait ends.
    if (editor::alive(box)) hg::uiwait(box);
  });
  registerAction("preview", [] { unavailable("Morvela"); });
  registerAction("Imprimir", [] {
    informacion("Esto deberia estar comentado...");
    unavailable("Morvela");
  });
  registerAction("confImpresora", [] { unavailable("Morvela"); });
  registerAction("verescala", [] { unavailable("Calvian"); });
  registerToolPalettes();
  // The option windows end a drawing mode through the editor, which removes its leftovers.
  properties::setEndDrawingMode([] {
    // The mode ends before the idle handlers are installed and the closing hint is shown, so
    // nothing that ending it does to the window or the hint can replace them.
    endArmedMode();
    properties::setMainWindowHandlers({"k72down", "coords", ""}, properties::defaultPointer());
    informacion(texto("LEYENDAtareaCulminada"));
  });
}

}  // namespace calvian
