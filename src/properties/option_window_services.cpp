#include "properties/option_window_services.h"

#include "dialogs/gui_handles.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "properties/mode_hooks.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using val::Value;

namespace {

// The handles record of the dimensioning window; empty while it does not exist.
GuiHandles acotHandles() {
  const hg::Handle w = toolWindows().acot_fig;
  return w != hg::kRoot && hg::ishandle(w) ? GuiHandles::of(w) : GuiHandles();
}

void label(const GuiHandles& h, const char* tag, const char* key) {
  hg::set(h[tag], "String", Value(texto(key)));
}

void tooltip(const GuiHandles& h, const char* tag, const char* key) {
  hg::set(h[tag], "TooltipString", Value(texto(key)));
}

void hideGuarded(hg::Handle w) {
  if (w != hg::kRoot && hg::ishandle(w)) hg::set(w, "Visible", Value("off"));
}

}  // namespace

void haySeleccionadosAcotaciones() {
  const GuiHandles h = acotHandles();
  if (h.empty()) return;
  hg::set(h["checkbox3"], "Enable", Value("on"));
  hg::set(h["checkbox4"], "Enable", Value("on"));
}

void inicializoBotonesAcotaciones() {
  const GuiHandles h = acotHandles();
  if (h.empty()) return;
  hg::set(h["checkbox3"], {{"Enable", "off"}, {"Value", 1.0}});
  hg::set(h["checkbox4"], {{"Enable", "off"}, {"Value", 0.0}});
}

void traducirTextosAcotaciones() {
  const GuiHandles h = acotHandles();
  if (h.empty()) return;
  hg::set(toolWindows().acot_fig, "Name", Value(texto("VENTANAACOTACIONES")));
  label(h, "text1", "Textos");
  label(h, "text2", "Desde");
  label(h, "checkbox1", "Secuenciar");
  label(h, "cerrar", "Cerrar");
  label(h, "acotdistcheckbox", "InsertarDistancia");
  label(h, "checkbox4", "InsertarElevacion");
  label(h, "checkbox3", "InsertarUnTexto");
  tooltip(h, "textosecuencial", "TTAcotSecuencial");
  tooltip(h, "checkbox1", "TTAcotSecuencialChkBox");
  tooltip(h, "textoingresado", "TTAcotTextoIngresado");
  tooltip(h, "cerrar", "TTCerrar");
  tooltip(h, "acotdistcheckbox", "TTAcotInsDist");
  tooltip(h, "pushbutton3", "TTAcotMuestra");
  tooltip(h, "checkbox4", "TTAcotElevacion");
  tooltip(h, "checkbox3", "TTAcotTexto");
}

void verSiHabilitoAcotaciones(bool puedeCalcular) {
  const GuiHandles h = acotHandles();
  if (h.empty()) return;
  hg::set(h["checkbox4"],
          {{"Enable", puedeCalcular ? "on" : "off"}, {"Value", puedeCalcular ? 1.0 : 0.0}});
}

}  // namespace calvian::properties
