/*
 * Connects the terrain-model window's controls to their callbacks and sets the state in which it
 * opens. The constructor registers one function per control tag, and openingFcn then fills lists,
 * texts and pictures and disables what needs a model. Closing hides the window and the 3-D viewer
 * instead of deleting them, and showModelWindows can bring the viewer back. Button pictures come
 * from a cache in the properties state and are tinted to the window's colour.
 */
#include "terrain/mdt_window.h"

#include <cmath>

#include "mainwin/cargo_imagenes.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/properties_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_hooks.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

const Value kOn("on"), kOff("off");

}  // namespace

// Pictures are loaded when the cache lacks the name asked for. If loading gives no struct the old
// cache stays, and a name still not found gives an empty value.
Value iconPicture(const std::string& name) {
  Value& img = propertiesState().IMG;
  if (!img.isStruct() || !img.findField(name)) {
    const Value loaded = cargo_imagenes().IMAGENES;
    if (loaded.isStruct()) img = loaded;
  }
  const Value* picture = img.isStruct() ? img.findField(name) : nullptr;
  return picture ? *picture : Value();
}

// Takes the colour of the first pixel as the picture's background and paints the pixels of exactly
// that colour in the window's colour. Anything but a rows x columns x 3 picture is returned
// unchanged.
Value pictureOnWindow(const Value& picture, const Value& windowColor) {
  Value out = picture;
  const val::Dims& d = picture.dims();
  if (!picture.isNumeric() || d.size() != 3 || d[2] != 3 || windowColor.numel() < 3) return out;
  const std::size_t plane = d[0] * d[1];
  auto v = out.numbers();
  // The three colour planes lie one after the other: a 16 x 16 picture has plane = 256 and its
  // first pixel at 0, 256 and 512. The values are copied because the loop overwrites that pixel
  // first.
  const double r = v[0], g = v[plane], b = v[2 * plane];
  // The new colour is rounded to a step of 1/255: 0.94 gives 239.7, so 240 / 255.
  for (std::size_t i = 0; i < plane; ++i)
    if (v[i] == r && v[i + plane] == g && v[i + 2 * plane] == b)
      for (std::size_t k = 0; k < 3; ++k)
        v[i + k * plane] = std::round(255 * windowColor.number(k)) / 255;
  return out;
}

MenuMdt::MenuMdt() : GuiDialog("menumdt_export") {
  // The registered function captures fn by value and not this helper, which ends with the
  // constructor.
  auto on = [this](const char* tag, void (*fn)(const GuiHandles&)) {
    addLocal(std::string(tag) + "_Callback", [fn](Handle, GuiHandles& h) { fn(h); });
  };
  // The same for callbacks that serve three controls: the axis number, 0 to 2, is fixed at
  // registration, so one function handles the three buttons.
  auto onAxis = [this](const char* tag, void (*fn)(const GuiHandles&, int), int axis) {
    addLocal(std::string(tag) + "_Callback", [fn, axis](Handle, GuiHandles& h) { fn(h, axis); });
  };
  on("pushbutton14", dibujar);
  on("pushbutton30", masDetalle);
  on("pushbutton32", siguienteColormap);
  on("popupmenu3", elegirReferencia);
  on("radiobutton1", verReferencia);
  on("pushbutton31", agregarReferencia);
  onAxis("radiobutton4", verGrilla, 0);
  onAxis("radiobutton5", verGrilla, 1);
  onAxis("radiobutton6", verGrilla, 2);
  onAxis("pushbutton9", marcasGrilla, 0);
  onAxis("pushbutton10", marcasGrilla, 1);
  onAxis("pushbutton11", marcasGrilla, 2);
  onAxis("pushbutton6", rangoEje, 0);
  onAxis("pushbutton7", rangoEje, 1);
  onAxis("pushbutton8", rangoEje, 2);
  onAxis("pushbutton3", etiquetaEje, 0);
  onAxis("pushbutton4", etiquetaEje, 1);
  onAxis("pushbutton5", etiquetaEje, 2);
  on("pushbutton12", barraDeColores);
  on("slider1", exageracion);
  on("radiobutton7", verFondo);
  on("pushbutton1", definirDatos);
  on("popupmenu1", elegirMetodo);
  on("popupmenu2", elegirEstilo);
  on("pushbutton13", siguienteEstilo);
  on("radiobutton2", verCurvas);
  on("radiobutton3", verDesmontes);
  on("radiobutton16", animarGotas);
  on("radiobutton17", verRepresas);
  // Captures this, so the dialog must live as long as its callbacks; menumdt() keeps it in a
  // static object.
  addLocal("pushbutton15_Callback", [this](Handle, GuiHandles& h) { close(h); });
  addLocal("togglebutton1_Callback", [](Handle, GuiHandles& h) {
    if (mdtHooks().prendoApago) mdtHooks().prendoApago(h);
  });
  for (const char* tag : {"popupmenu1", "popupmenu2", "popupmenu3", "slider1"})
    addLocal(std::string(tag) + "_CreateFcn",
             [](Handle hObject, GuiHandles&) { dialogs::editFieldBackground(hObject); });
  keepPlaceIn("POSmenuMDT");
}

// The first call builds the dialog and registers its callbacks; later calls return the same
// object.
MenuMdt& menumdt() {
  static MenuMdt dialog;
  return dialog;
}

void MenuMdt::openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList&) {
  // Kept so that the rest of the program can reach this window.
  toolWindows().mdt_fig = hObject;
  const GuiHandles& h = handles;
  setIf(h, "pushbutton14", "Enable", kOn);
  setIf(h, "popupmenu3", {{"Enable", "off"}, {"Value", 0.0}});
  setIf(h, "popupmenu3", {{"String", textoValue("NivelReferencia")}, {"Value", 1.0}});
  setIf(h, "popupmenu1", {{"String", textoValue("Metodos")}, {"Value", preference("CNtipo", 1)}});
  // These controls act on a drawn model or on results laid over it, so they start disabled. The
  // data, method and draw buttons are left out, as they are needed to make one.
  setAll(h, {"radiobutton2",  "radiobutton3", "pushbutton3",  "pushbutton4",  "radiobutton7",
             "pushbutton5",   "pushbutton6",  "text4",        "text5",        "text6",
             "pushbutton7",   "pushbutton8",  "radiobutton4", "radiobutton5", "radiobutton6",
             "pushbutton9",   "pushbutton10", "pushbutton11", "text7",        "pushbutton12",
             "radiobutton16", "slider1",      "pushbutton30", "pushbutton31", "pushbutton32",
             "radiobutton17"},
         "Enable", kOff);
  setAll(h,
         {"radiobutton2", "radiobutton3", "radiobutton7", "radiobutton4", "radiobutton5",
          "radiobutton6", "radiobutton16", "radiobutton17"},
         "Value", Value(0.0));
  // The window opens with level 0 as its reference and no layer, the same pair of values
  // chooseLevel leaves for an answer of 0.
  setPreference("NivelDeReferencia", Value(0.0));
  setPreference("superficieDeReferencia", Value());
  setIf(h, "text3", {{"String", Value(texto("Estilo"))}, {"Visible", "off"}});
  setIf(h, "popupmenu2", {{"String", textoValue("TiposMDT")}, {"Visible", "off"}});
  setIf(h, "pushbutton14", "String", Value(texto("Dibujar")));
  setIf(h, "pushbutton31", {{"String", Value(texto("Agregar"))}, {"Enable", "off"}});
  setIf(h, "pushbutton30", {{"String", Value(texto("MasDetalle"))}, {"Enable", "off"}});
  setIf(h, "pushbutton15", "String", Value(texto("Cerrar")));
  const Value fondo = hg::get(hObject, "Color");
  setIf(h, "pushbutton32", "CData", pictureOnWindow(iconPicture("iconoColor"), fondo));
  setIf(h, "pushbutton13", "CData", pictureOnWindow(iconPicture("MDTTipo1"), fondo));
}

void MenuMdt::close(GuiHandles& h) {
  // The place is stored while the window is still showing.
  storePlace();
  const Handle viewer = toolWindows().figuraMDT;
  if (hg::ishandle(viewer)) hg::set(viewer, "Visible", kOff);
  const Handle main = mainWindowState().fig;
  // Makes the main window current again, so that later drawing does not go to a hidden figure.
  if (hg::ishandle(main)) hg::set(hg::kRoot, "CurrentFigure", Value(main));
  // Withdraws the request definirDatos made, so a polygon closed later is not tied to this window.
  editorState().pedidoDelModo.clear();
  editorState().venimosDeMenu.clear();
  hg::set(h.output(), "Visible", kOff);
}

// The viewer is shown only when its axes hold something, so an empty 3-D window does not appear.
void showModelWindows() {
  const Handle ax = viewerState().DEMax;
  const Handle viewer = toolWindows().figuraMDT;
  if (hg::ishandle(ax) && hg::ishandle(viewer) && !hg::allChildren(ax).empty())
    hg::set(viewer, "Visible", kOn);
}

}  // namespace calvian::terrain
