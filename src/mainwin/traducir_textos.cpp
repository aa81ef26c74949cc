/*
 * Rewrites the texts of the tool windows in the current language, reading the language table, the
 * preferences and the selection from the shared state. Most controls are described by rows that
 * pair a tag with language keys; one pass turns each row into properties and sets them on the
 * control if the window has it. Controls whose text also depends on a preference, the selection or
 * typed input are handled after the rows. The 3-D window goes another way, through records of
 * handles kept in its application data.
 */
#include "mainwin/traducir_textos.h"

#include <cmath>
#include <string>
#include <vector>

#include "mainwin/informacion.h"
#include "mainwin/layer_donde.h"
#include "mainwin/make_menu.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using dialogs::GuiHandles;
using val::Value;

// One control's texts: the key of its String and the key of its tooltip (nullptr: not set).
struct Row {
  const char* tag;
  // May name a single text or a list of choices; textOrList hands over whichever the language
  // holds.
  const char* string;
  const char* tooltip;
};

// A text, or the list of a choice; the key itself when the language lacks it.
Value textOrList(const char* key) {
  // The table is searched first so that a missing key still gives the control something to show:
  // without "Gotas" in the language, the button reads "Gotas".
  return shellState().TEXTOS.findField(key) ? textoValue(key) : Value(std::string(key));
}

void apply(const GuiHandles& h, const Row& row) {
  // A null key adds no property at all, which is different from setting an empty text: a row with
  // just a tooltip leaves what the control shows, including what the user entered in an edit
  // field.
  hg::PropList props;
  if (row.string) props.emplace_back("String", textOrList(row.string));
  if (row.tooltip) props.emplace_back("TooltipString", Value(texto(row.tooltip)));
  setIf(h, row.tag, props);
}

void applyAll(const GuiHandles& h, const std::vector<Row>& rows) {
  for (const Row& row : rows) apply(h, row);
}

void defineButton(const GuiHandles& h, const char* tag) {
  // The selection belongs to the drawing and not to a window, so the define buttons of the
  // contour, profile, volume and terrain windows agree after a translation.
  const char* key = drawingState().seleccionados.empty() ? "Definir" : "Redefinir";
  setIf(h, tag, {{"String", Value(texto(key))}, {"TooltipString", Value(texto("TTDefinir"))}});
}

Value layerList(const char* field) {
  // Goes through roleLayer, so building the list can also create the missing role field in the
  // preferences.
  return Value::cellOfTexts(layerDondeEntries(roleLayer(field)));
}

std::string replaceStars(std::string text, char axis) {
  // Replaces every star, working on its own copy of the text: with axis 'X', "* and *" becomes "X
  // and X".
  for (char& c : text)
    if (c == '*') c = axis;
  return text;
}

// A range or sill the user typed stays; anything else (empty, a placeholder of any language)
// becomes the placeholder.
void placeholder(const GuiHandles& h, const char* tag, const char* key, const char* tooltip) {
  // This test cannot be left to setIf, because the current String is read from the control before
  // anything is set.
  if (!h.has(tag)) return;
  const Value current = hg::get(h[tag], "String");
  // Text that is not a number converts to NaN and so counts as not typed: "12.5" stays, while an
  // empty field or the placeholder of the previous language is replaced. An infinite value is
  // replaced too.
  const bool typed = current.isChar() && std::isfinite(val::str2double(current.str()));
  hg::PropList props{{"TooltipString", Value(texto(tooltip))}};
  if (!typed) props.emplace_back("String", Value(texto(key)));
  setIf(h, tag, props);
}

// Does not check the window itself; callers come here after finding that the window exists.
void setName(hg::Handle window, const char* key) {
  hg::set(window, "Name", Value(texto(key)));
}

void dimensionWindow() {
  const hg::Handle w = toolWindows().acot_fig;
  const GuiHandles h = toolWindowHandles(w);
  // An empty record stands for a window that does not exist, so the function leaves before setting
  // its name. The contour, profile, volume and terrain functions begin with the same test.
  if (h.empty()) return;
  setName(w, "VENTANAACOTACIONES");
  const std::vector<Row> rows = {{"text1", "Textos", nullptr},
                                 {"text2", "Desde", nullptr},
                                 {"checkbox1", "Secuenciar", "TTAcotSecuencialChkBox"},
                                 {"cerrar", "Cerrar", "TTCerrar"},
                                 {"acotdistcheckbox", "InsertarDistancia", "TTAcotInsDist"},
                                 {"checkbox4", "InsertarElevacion", "TTAcotElevacion"},
                                 {"checkbox3", "InsertarUnTexto", "TTAcotTexto"},
                                 {"textosecuencial", nullptr, "TTAcotSecuencial"},
                                 {"textoingresado", nullptr, "TTAcotTextoIngresado"},
                                 {"pushbutton3", nullptr, "TTAcotMuestra"}};
  applyAll(h, rows);
}

void contourWindow() {
  const hg::Handle w = toolWindows().cniv_fig;
  const GuiHandles h = toolWindowHandles(w);
  if (h.empty()) return;
  setName(w, "CNivelNombreFigura");
  // These labels carry no tooltip, so they are kept apart from the rows that follow.
  const std::vector<Row> labels = {
      {"text1", "Desde", nullptr},           {"text2", "Incr", nullptr},
      {"text3", "Hasta", nullptr},           {"text4", "Interpolante", nullptr},
      {"text5", "Donde", nullptr},           {"text6", "QueDeseaVer", nullptr},
      {"text7", "Variograma", nullptr},      {"text9", "Modelo", nullptr},
      {"text10", "Alcance", nullptr},        {"text11", "Meseta", nullptr},
      {"text13", "TiposDeLinea", nullptr},   {"text14", "SeleccionarNivel", nullptr},
      {"text15", "GenerarSpline2", nullptr}, {"text17", "RepitaParaCadaNivel", nullptr},
      {"text18", "DatosAUsar", nullptr},     {"text19", "Huecos", nullptr}};
  applyAll(h, labels);
  // Building the layer list and setting it are both inside the try, so a standard exception from
  // either one costs this control its new texts and the rest of the window is still translated.
  try {
    setIf(h, "radiobutton1",
          {{"String", layerList("layerCNivel")}, {"TooltipString", Value(texto("TTDonde"))}});
  } catch (const std::exception&) {
  }
  // Two controls may share a text key and still differ in tooltip, as pushbutton3 and pushbutton6
  // do with "MasDetalle". Rows with a null text key translate the tooltip alone.
  const std::vector<Row> rows = {
      {"radiobutton4", "SalidasKrigeado", "TTCnivSalidasKrigeado"},
      {"radiobutton7", "ParametrosEstimadosPorMorvela", "TTCnivEstimadoCalvian"},
      {"radiobutton8", "Especificar", "TTCnivEspecificado"},
      {"pushbutton1", "Cerrar", "TTCerrar"},
      {"pushbutton2", "Acotar", "TTCnivAcotar"},
      {"pushbutton3", "MasDetalle", "TTCnivMasDetalle"},
      {"pushbutton4", "Calcular", "TTCnivCalcular"},
      {"pushbutton6", "MasDetalle", "TTCnivMejorarCurvas"},
      {"pushbutton7", "Picar", "TTCnivPicar"},
      {"pushbutton9", "Acotar", "TTCnivAcotar"},
      {"pushbutton11", "Borrar", "TTCnivBorrar"},
      {"pushbutton19", "Gotas", "TTCnivgota"},
      {"pushbutton20", "ExportarMDT", "TTCnivExportarMDE"},
      {"pushbutton21", "Agregar", "TTCnivAddHole"},
      {"pushbutton22", "Borrar", "TTCnivBorrarHueco"},
      {"pushbutton24", "Agregar", "TTCnivAgregar"},
      {"pushbutton25", "Animar", "TTCnivAnimarGota"},
      {"pushbutton26", "Burbujas", "TTCnivBurbuja"},
      {"checkbox4", "UsarSpline", "TTCnivUsarSpline"},
      {"popupmenu2", "ModelosVariograma", "TTCnivModelo"},
      {"pushbutton12", nullptr, "TTCnivColor"},
      {"pushbutton13", nullptr, "TTCnivLineType"},
      {"pushbutton14", nullptr, "TTCnivTransf1"},
      {"pushbutton15", nullptr, "TTCnivShowPattern"},
      {"pushbutton16", nullptr, "TTCnivMenor"},
      {"pushbutton17", nullptr, "TTCnivMayor"},
      {"pushbutton18", nullptr, "TTCnivTransf2"},
      {"pushbutton23", nullptr, "TTCnivPlus"},
      {"popupmenu6", nullptr, "TTCnivNivelesSpline"},
      {"edit1", nullptr, "TTCnivDesde"},
      {"edit2", nullptr, "TTCnivIncr"},
      {"edit3", nullptr, "TTCnivHasta"},
      {"togglebutton1", nullptr, "TTEncendidaApagada"}};
  applyAll(h, rows);
  // The two edit fields stay out of the rows because a row would overwrite a number the user has
  // typed.
  placeholder(h, "edit4", "ValorDeAlcance", "TTCnivAlcance");
  placeholder(h, "edit5", "ValorDeMeseta", "TTCnivMeseta");
  defineButton(h, "pushbutton10");
  // The stored method is a position in the list, so it is set together with the refilled list: a
  // stored 3 selects the third entry. When the preference is missing, empty or not numeric, Value
  // is left out and the control keeps its current choice.
  const Value* method = shellState().valoresPorDefecto.findField("CNtipo");
  hg::PropList props{{"String", textOrList("Metodos")},
                     {"TooltipString", Value(texto("TTMetodos"))}};
  if (method && method->isNumeric() && !method->isEmpty())
    props.emplace_back("Value", Value(method->number(0)));
  setIf(h, "popupmenu1", props);
}

void profileWindow() {
  const hg::Handle w = toolWindows().perf_fig;
  const GuiHandles h = toolWindowHandles(w);
  if (h.empty()) return;
  setName(w, "PERFILESNombreFigura");
  // The key "PERFILESNombreFigura" serves both as the window's name and as the text of text13, so
  // a change to that text shows in both places.
  const std::vector<Row> rows = {
      {"text8", "DatosAUsar", nullptr},
      {"text2", "Interpolante", nullptr},
      {"text12", "Donde", nullptr},
      {"text14", "AreaDeDibujo", nullptr},
      {"text15", "PERFILESPaso", nullptr},
      {"text9", "Etiquetas", nullptr},
      {"text7", "Exageracion", nullptr},
      {"text4", "Rangos", nullptr},
      {"text5", "Grilla", nullptr},
      {"text13", "PERFILESNombreFigura", nullptr},
      {"text3", "Seleccionar", nullptr},
      {"popupmenu1", "Metodos", "TTMetodos"},
      {"popupmenu2", "NivelReferencia", "TTPerfNivelReferencia"},
      {"pushbutton2", "Definir", "TTPerfDefinir"},
      {"pushbutton3", "Dibujar", "TTPerfDibujar"},
      {"pushbutton4", "Cerrar", "TTCerrar"},
      {"pushbutton5", "Seleccionar", "TTPerfSeleccionar"},
      {"pushbutton9", "Borrar", "TTPerfBorrar"},
      {"pushbutton12", "CambiarLetras", "TTPerfCambiarLetras"},
      {"pushbutton16", "Exportar", "TTPerfExportar"},
      {"pushbutton18", "Agregar", "TTPerfAgregar"},
      {"radiobutton4", "SuperficieDeReferencia1", "TTPerfSuperficieDeReferencia"},
      {"radiobutton5", "InvertirSentido", "TTPerfInvertirSentido"},
      {"togglebutton1", nullptr, "TTEncendidaApagada"},
      {"pushbutton6", nullptr, "TTPerfGrillaZ"},
      {"pushbutton7", nullptr, "TTPerfGrillaS"},
      {"pushbutton8", nullptr, "TTPerfPlus"},
      {"pushbutton10", nullptr, "TTPerfRangoS"},
      {"pushbutton11", nullptr, "TTPerfRangoZ"},
      {"pushbutton14", nullptr, "TTPerfEtiquetaS"},
      {"pushbutton15", nullptr, "TTPerfEtiquetaZ"},
      {"pushbutton17", nullptr, "TTPerfCopiarClipboard"},
      {"radiobutton1", nullptr, "TTPerfVerGrillaS"},
      {"radiobutton2", nullptr, "TTPerfVerGrillaZ"},
      {"listbox1", nullptr, "TTPerfExageracion"},
      {"edit1", nullptr, "TTPerfPaso"}};
  applyAll(h, rows);
  // This control takes its entries from the drawing's layers and not from the language table,
  // which is why it has no row above. There is no try here, unlike in the contour window: an
  // exception leaves traducirTextos and the windows after this one are not reached.
  setIf(h, "popupmenu3",
        {{"String", layerList("layerPerfiles")}, {"TooltipString", Value(texto("TTDonde"))}});
  defineButton(h, "pushbutton1");
}

void volumeWindow() {
  const hg::Handle w = toolWindows().vol_fig;
  const GuiHandles h = toolWindowHandles(w);
  if (h.empty()) return;
  setName(w, "VolNombreFigura");
  // The row for popupmenu2 sets just the tooltip; its entries come from the layer list set at the
  // end of this function.
  const std::vector<Row> rows = {
      {"text1", "DatosAUsar", nullptr},
      {"text2", "Interpolante", nullptr},
      {"text3", "Donde", nullptr},
      {"text5", "RegionDeIntegracion", nullptr},
      {"text9", "CalculoVolumen", nullptr},
      {"text10", "ReglaIntegracion", nullptr},
      {"radiobutton2", "Regiones", nullptr},
      {"pushbutton3", "Seleccionar", nullptr},
      {"popupmenu3", "LAYERDonde", nullptr},
      {"radiobutton1", "DesmonteTerraplen", "TTVolDesmonte"},
      {"radiobutton3", "SuperficieDeReferencia1", "TTVolSuperficieDeReferencia"},
      {"radiobutton4", "ValoresPorDefecto", "TTVolReglaIntegracion"},
      {"pushbutton2", "Definir", "TTVolDefinir"},
      {"pushbutton5", "Estandar", "TTVolEstandar"},
      {"pushbutton6", "Avanzado", "TTVolAvanzado"},
      {"pushbutton7", "Cerrar", "TTCerrar"},
      {"pushbutton9", "VolExportarCSV", "TTVolExportCSV"},
      {"popupmenu1", "Metodos", "TTMetodos"},
      {"popupmenu4", "NivelReferencia", "TTPerfNivelReferencia"},
      {"popupmenu5", "ListaReglasIntegracion", "TTVolRegla"},
      {"pushbutton4", nullptr, "TTVolMayorOrden"},
      {"pushbutton8", nullptr, "TTVolMenorOrden"},
      {"togglebutton1", nullptr, "TTEncendidaApagada"},
      {"popupmenu2", nullptr, "TTDonde"}};
  applyAll(h, rows);
  const Value* order = shellState().valoresPorDefecto.findField("OrdenIntegracion");
  // The number is joined directly to the translated label, so an order of 3 ends the text with
  // "3". Without a usable preference nothing is added and the label stands alone.
  const std::string digits =
      order && order->isNumeric() && !order->isEmpty() ? val::num2str(order->number(0)) : "";
  setIf(h, "text11", "String", Value(texto("OrdenIntegracion") + digits));
  defineButton(h, "pushbutton1");
  // Built before the try, so an exception while making the list goes on to the caller; the catch
  // below covers setting the control.
  const Value list = layerList("layerDesmonte");
  try {
    // The choice returns to the first entry together with the new entries, since a position kept
    // from a longer list could lie past the end of this one.
    setIf(h, "popupmenu2", {{"String", list}, {"Value", Value(1.0)}});
  } catch (const std::exception&) {
  }
}

void terrainWindow() {
  const hg::Handle w = toolWindows().mdt_fig;
  const GuiHandles h = toolWindowHandles(w);
  if (h.empty()) return;
  setName(w, "MDTVentana");
  // Tooltips that concern the Z axis have keys of their own and sit in these rows; those for X and
  // Y are made in pairs below.
  const std::vector<Row> rows = {{"text1", "DatosAUsar", nullptr},
                                 {"text2", "Interpolante", nullptr},
                                 {"text3", "Estilo", nullptr},
                                 {"text4", "Etiquetas", nullptr},
                                 {"text5", "Exageracion", nullptr},
                                 {"text6", "Rangos", nullptr},
                                 {"text7", "Grilla", nullptr},
                                 {"pushbutton12", "ColorBar", "TTMDEColorbar"},
                                 {"pushbutton14", "Dibujar", "TTMDEDibujar"},
                                 {"pushbutton15", "Cerrar", "TTCerrar"},
                                 {"pushbutton31", "Agregar", "TTMDEAgregar"},
                                 {"pushbutton30", "MasDetalle", "TTMDEMasDetalle"},
                                 {"radiobutton1", "SuperficieDeReferencia1", "TTMDEVerReferencia"},
                                 {"radiobutton2", "CurvasDeNivel", "TTMDEVerCniv"},
                                 {"radiobutton3", "DesmonteTerraplen", "TTMDEVerDesmonte"},
                                 {"radiobutton7", "Fondo", "TTMDEFondo"},
                                 {"radiobutton16", "AnimarGotas", "TTCnivAnimarGota"},
                                 {"radiobutton17", "Represa", "TTCnivRepresa"},
                                 {"popupmenu1", "Metodos", "TTMetodos"},
                                 {"popupmenu3", "NivelReferencia", "TTMDEReferencia"},
                                 {"togglebutton1", nullptr, "TTEncendidaApagada"},
                                 {"pushbutton5", nullptr, "TTMDEEtiquetasZ"},
                                 {"pushbutton8", nullptr, "TTMDERangosZ"},
                                 {"pushbutton11", nullptr, "TTMDEGrillaZ"},
                                 {"pushbutton32", nullptr, "TTMDEColormap"},
                                 {"pushbutton13", nullptr, "TTMDEEstilos"},
                                 {"radiobutton6", nullptr, "TTMDEVerGrillaZ"},
                                 {"slider1", nullptr, "TTMDEExageracion"}};
  applyAll(h, rows);
  defineButton(h, "pushbutton1");
  // Each entry names the X control, the Y control and the one text they share, in which a star
  // stands for the axis letter. A new pair needs just one text in the language table.
  const struct {
    const char* x;
    const char* y;
    const char* key;
  } axisPairs[] = {{"pushbutton3", "pushbutton4", "TTMDEEtiquetas"},
                   {"pushbutton6", "pushbutton7", "TTMDERangos"},
                   {"pushbutton9", "pushbutton10", "TTMDEGrilla"},
                   {"radiobutton4", "radiobutton5", "TTMDEVerGrilla"}};
  for (const auto& pair : axisPairs) {
    setIf(h, pair.x, "TooltipString", Value(replaceStars(texto(pair.key), 'X')));
    setIf(h, pair.y, "TooltipString", Value(replaceStars(texto(pair.key), 'Y')));
  }
}

// Sets a property of an item of the 3-D window's records; an item the records lack is skipped.
void setItem(const Value& record, const std::string& field, const char* property,
             const Value& value) {
  // The record may be something other than a structure, for instance when the window holds no such
  // data, and then there is no field to look for.
  const Value* v = record.isStruct() ? record.findField(field) : nullptr;
  // A recorded handle can outlive its object, so it is checked again before use; otherwise one
  // deleted button or menu item could stop the translation of those after it.
  if (v && v->isNumeric() && !v->isEmpty() && hg::ishandle(v->number(0)))
    hg::set(v->number(0), property, value);
}

void viewerWindow() {
  const hg::Handle w = toolWindows().figuraMDT;
  // The window is tested directly because its controls are not reached through a GuiHandles
  // record, so there is no empty record to test as in the other windows.
  if (w == hg::kRoot || !hg::ishandle(w)) return;
  const Value tools = hg::getappdata(w, "handles");
  // Pairs the field name in the "handles" record with the language key. The two are often
  // different, so a new tool needs both; these tools get a tooltip and no text.
  const struct {
    const char* field;
    const char* key;
  } toolKeys[] = {{"opendoc", "BTNabrir"},
                  {"savedoc", "BTNsalvar"},
                  {"fileexport", "BTNFileExport"},
                  {"copyclipboard", "BTNcopiar"},
                  {"orbit", "BTNOrbitCamera"},
                  {"orbitscenelight", "BTNOrbitSceneLight"},
                  {"pan", "BTNPanTilt"},
                  {"dollyhv", "BTNMoveCameraHorizVert"},
                  {"dollyfb", "BTNMoveCameraForwardBackward"},
                  {"zoom", "BTNZoomCamera"},
                  {"roll", "BTNRollCamera"},
                  {"walk", "BTNWalkCamera"},
                  {"x", "BTNPrincipalAxisX"},
                  {"y", "BTNPrincipalAxisY"},
                  {"z", "BTNPrincipalAxisZ"},
                  {"none", "BTNNoPrincipalAxis"},
                  {"BTNToggleSceneLight", "BTNToggleSceneLight"},
                  {"BTNOrthographicProjection", "BTNOrthographicProjection"},
                  {"BTNPerspectiveProjection", "BTNPerspectiveProjection"},
                  {"BTNResetCameraAndSceneLight", "BTNResetCameraAndSceneLight"},
                  {"BTNStopCameraLightMotion", "BTNStopCameraLightMotion"}};
  for (const auto& t : toolKeys) {
    setItem(tools, t.field, "TooltipString", Value(texto(t.key)));
  }
  const Value menus = hg::getappdata(w, "menuHandles");
  // Menu items show their text in Label, and the translated text passes through menulabel first.
  // Field and key are separate parameters because one item below is looked up under two field
  // names.
  const auto relabel = [&](const std::string& field, const std::string& key) {
    setItem(menus, field, "Label", Value(menulabel(texto(key))));
  };
  // For these items the record's field has the same name as the language key, so the key is passed
  // twice.
  for (const char* key :
       {"MENUARCHIVO", "MENUARCHIVOABRIR", "MENUARCHIVOGUARDAR", "MENUARCHIVOEXPORTAR", "MENUTOOLS",
        "MENUTOOLSMOVIMIENTOCAMARA", "MENUTOOLSORBITCAMARA", "MENUTOOLSORBITSCENELIGHT",
        "MENUTOOLSPanTurnTilt"})
    relabel(key, key);
  // The item that moves the camera horizontally and vertically may be kept under its key cut
  // to 31 characters, the longest field name of older saved records, or under the whole key;
  // its text is always that of the whole key.
  const std::string longKey = "MENUTOOLSMoveHorizontallyVertically";
  // The key has 35 characters and its cut form ends in "Vertic". Both names can be tried without
  // knowing which one the record uses, because setItem passes over a field it does not find.
  for (const std::string& field : {longKey.substr(0, 31), longKey}) relabel(field, longKey);
  for (const char* key :
       {"MENUTOOLSMoveForwardBackward", "MENUTOOLSZoom", "MENUTOOLSRoll", "MENUTOOLSWalk",
        "MENUTOOLEejesCamara", "MENUTOOLSEjePrincipalX", "MENUTOOLSEjePrincipalY",
        "MENUTOOLSEjePrincipalZ", "MENUTOOLSSinEjePrincipal", "MENUTOOLSREINICIARCAMARA",
        "MENUTOOLSResetCameraSceneLight", "MENUTOOLSResetTargetPoint", "MENUTOOLSResetSceneLight"})
    relabel(key, key);
  setName(w, "MDTfiguraMDT");
}

}  // namespace

// Each window is handled on its own and skipped when it does not exist, so this can run at any
// time and be repeated after each change of language. The welcome text is given to informacion
// last, after the windows have been translated.
void traducirTextos() {
  dimensionWindow();
  contourWindow();
  profileWindow();
  volumeWindow();
  terrainWindow();
  viewerWindow();
  informacion(texto("LEYENDABIENVENIDA"));
}

}  // namespace calvian
