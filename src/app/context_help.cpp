/*
 * Answers key presses in the windows and builds the context help. On F1, teclazo calls
 * contextHelp, which turns the current window into a topic text, looks that text up in a table of
 * pages and falls back to the welcome page when the page found does not exist. It then writes a
 * frames page and a tip page into the user folder and shows the first in the browser. The look-up
 * compares displayed texts, so topicTextOf and the table must agree on their language keys and
 * literals.
 */
#include "app/context_help.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "app/help_actions.h"
#include "mainwin/informacion.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "remote/exchange.h"
#include "settings/help_location.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

// A row is found through any one of its keys or through its literal, so it needs at least one of
// them. The literal is null in rows that go by keys.
struct TopicRow {
  std::vector<const char*> keys;  // language keys; a row whose text is literal has `literal`
  const char* literal;
  // Both paths are relative to the help folder, as mainPage puts them unchanged into frames that a
  // BASE address resolves.
  const char* page;
  const char* chapter;
};

// Order counts: helpTopicOf takes the first row that matches, so when two keys have the same text
// in a language, the earlier row decides. The rows are built on the first call and kept, so the
// returned reference stays valid for later look-ups.
const std::vector<TopicRow>& topicTable() {
  static const char* planos = "html/trabajandoconplanos/index.htm";
  static const char* simples = "html/entidadessimples/index.htm";
  static const char* complejas = "html/entidadescomplejas/index.htm";
  static const char* desplegando = "html/desplegando/index.htm";
  static const char* modificando = "html/modificandoentidades/index.htm";
  static const std::vector<TopicRow> rows = {
      {{"BTNnuevo"}, nullptr, "html/trabajandoconplanos/creandounnuevoplano.htm", planos},
      {{"BTNabrir"}, nullptr, "html/trabajandoconplanos/abriendounplano.htm", planos},
      {{"BTNsalvar"}, nullptr, "html/trabajandoconplanos/guardando.htm", planos},
      {{"BTNFileExport"}, nullptr, "html/trabajandoconplanos/exportandodxf.htm", planos},
      {{"BTNpicarPuntos"}, nullptr, "html/entidadessimples/dibujandopuntos.htm", simples},
      {{"BTNdibujarParalelas"}, nullptr, "html/entidadessimples/paralelas.htm", simples},
      {{"BTNdibujarSegmento"}, nullptr, "html/entidadessimples/segmentos.htm", simples},
      {{"BTNmenuDibujarAcotaciones"}, nullptr, "html/entidadessimples/acotaciones.htm", simples},
      {{"BTNmenuDibujarPuntos"}, nullptr, "html/entidadessimples/dibujandopuntos.htm", simples},
      {{"BTNmenuDibujarTextos"}, nullptr, "html/entidadessimples/dibujandotextos.htm", simples},
      {{"BTNsegmentoAPartirDe"}, nullptr, "html/entidadessimples/L_dada.htm", simples},
      {{"BTNsegmentoAPartirDeFormandoAngulo"},
       nullptr,
       "html/entidadessimples/L_Ang_dada.htm",
       simples},
      {{"BTNsegmentoAPartirDeFormandoAnguloAzimuth"},
       nullptr,
       "html/entidadessimples/L_Ang_Azim_dada.htm",
       simples},
      {{"BTNdibujarPoligonoAbierto"},
       nullptr,
       "html/entidadescomplejas/dibujandopoligonosabiertos.htm",
       complejas},
      {{"BTNdibujarPoligonoCerrado"},
       nullptr,
       "html/entidadescomplejas/dibujandopoligonoscerrados.htm",
       complejas},
      {{"BTNdibujarSpline"}, nullptr, "html/entidadescomplejas/dibujandosplines.htm", complejas},
      {{}, "dibujandorectangulos", "html/entidadescomplejas/dibujandorectangulos.htm", complejas},
      {{"BTNmedirAngulos"}, nullptr, "html/desplegando/midiendo.htm", desplegando},
      {{"BTNmedirDinamicamente"}, nullptr, "html/desplegando/midiendo.htm", desplegando},
      {{"BTNverDatosPuntos"}, nullptr, "html/desplegando/viendoinformacion.htm", desplegando},
      {{"BTNzoomextent"}, nullptr, "html/desplegando/vertodo.htm", desplegando},
      {{"BTNzoomon"}, nullptr, "html/desplegando/metodosmagnificacion.htm", desplegando},
      // Zoom in is the page on zooming in, zoom out the one on zooming out.
      {{"BTNzoomplus"}, nullptr, "html/desplegando/acercarse.htm", desplegando},
      {{"BTNzoomminus"}, nullptr, "html/desplegando/alejarse.htm", desplegando},
      {{"BTNpanning"}, nullptr, "html/desplegando/moviendose.htm", desplegando},
      {{"BTNmenuPerfiles"},
       nullptr,
       "html/crearperfiles/index.htm",
       "html/crearperfiles/index.htm"},
      {{"BTNmenuCNivel"},
       nullptr,
       "html/crearcurvasnivel/index.htm",
       "html/crearcurvasnivel/index.htm"},
      {{"BTNmenuMDT"}, nullptr, "html/desplegando3D/index.htm", "html/desplegando3D/index.htm"},
      {{"BTNmenuVol"},
       nullptr,
       "html/calcularvolumenes/index.htm",
       "html/calcularvolumenes/index.htm"},
      {{"BTNcopiar"}, nullptr, "html/modificandoentidades/copiar.htm", modificando},
      {{"BTNcortar"}, nullptr, "html/modificandoentidades/borrar.htm", modificando},
      {{"BTNeliminar"}, nullptr, "html/modificandoentidades/borrar.htm", modificando},
      {{"BTNpegar"}, nullptr, "html/modificandoentidades/copiar.htm", modificando},
      {{"BTNseleccionarTodo"}, nullptr, "html/modificandoentidades/todoonada.htm", modificando},
      {{"BTNseleccionarTramo"},
       nullptr,
       "html/modificandoentidades/tramopolilinea.htm",
       modificando},
      {{"BTNseleccionPorPicado"}, nullptr, "html/modificandoentidades/picar.htm", modificando},
      {{"BTNseleccionPorRectangulo"},
       nullptr,
       "html/modificandoentidades/regionrectangular.htm",
       modificando},
      {{"BTNmoverSeleccion"}, nullptr, "html/modificandoentidades/mover.htm", modificando},
      {{"BTNintersectarLineas"}, nullptr, "html/modificandoentidades/intersectar.htm", modificando},
      {{"BTNunirPoligonales"}, nullptr, "html/modificandoentidades/uniryseparar.htm", modificando},
      {{"BTNdividirPoligonales"},
       nullptr,
       "html/modificandoentidades/uniryseparar.htm",
       modificando},
      {{"BTNajustarLargo"}, nullptr, "html/modificandoentidades/editarpolilineas.htm", modificando},
      {{"BTNextenderLineas"}, nullptr, "html/modificandoentidades/extender.htm", modificando},
      {{"BTNMoveCameraForwardBackward", "BTNMoveCameraHorizVert", "BTNNoPrincipalAxis",
        "BTNOrbitCamera", "BTNOrbitSceneLight", "BTNOrthographicProjection", "BTNPanTilt",
        "BTNPerspectiveProjection", "BTNPrincipalAxisX", "BTNPrincipalAxisY", "BTNPrincipalAxisZ",
        "BTNResetCameraAndSceneLight", "BTNRollCamera", "BTNStopCameraLightMotion",
        "BTNToggleSceneLight", "BTNWalkCamera", "BTNZoomCamera"},
       nullptr,
       "html/desplegando/otrosOpcionales3D.htm",
       desplegando},
      {{"BTNacordamientoConCirculo"},
       nullptr,
       "html/entidadescomplejas/dibujandoarcos.htm",
       complejas},
      {{"BTNdeshacer", "INFOnadaParaDeshacer", "BTNrehacer", "INFOnadaParaRehacer"},
       nullptr,
       "html/modificandoentidades/undoRedo.htm",
       modificando},
      // The tools without a page of their own open the page or chapter that describes them.
      {{"BTNmenuAreas"}, nullptr, "html/desplegando/midiendo.htm", desplegando},
      {{"BTNdibujarNorte", "BTNmenuDibujarFlechas", "BTNdibujarRadiales"},
       nullptr,
       simples,
       simples},
      {{"BTNdibujarRectangulo", "BTNdibujarCuadrado", "BTNdibujarCirculo", "BTNdibujarElipse",
        "BTNmenuRellenar", "BTNBotoneraFlotanteDibujarLineas"},
       nullptr,
       complejas,
       complejas},
      {{"BTNdibujarRectanguloc", "BTNdibujarCuadradoc"},
       nullptr,
       "html/entidadescomplejas/dibujandorectangulos.htm",
       complejas},
      {{"BTNdibujarPoligonoPicando"},
       nullptr,
       "html/entidadescomplejas/dibujandopoligonoscerrados.htm",
       complejas},
      {{"BTNmenuDibujarAMano"},
       nullptr,
       "html/entidadescomplejas/dibujandopoligonosabiertos.htm",
       complejas},
      {{"BTNBotoneraManejoDePuntos", "BTNimportarPuntos"},
       nullptr,
       "html/entidadessimples/dibujandopuntos.htm",
       simples},
      {{"BTNBotoneraFlotanteSeleccionar", "BTNseleccionarPorRegion"},
       nullptr,
       modificando,
       modificando},
      {{"BTNdibujarRepresa"},
       nullptr,
       "html/desplegando3D/index.htm",
       "html/desplegando3D/index.htm"},
  };
  return rows;
}

// The tooltip text under the pointer in the main window; "Sin Contexto" while the tooltip pair
// does not exist (the pointer has not been over the window yet).
std::string mainWindowTopic() {
  // The text returned must equal a translated key of the table to find its page: a tooltip showing
  // the text of BTNabrir leads to abriendounplano.htm. "Sin Contexto" is no literal of the table,
  // so it normally ends at the welcome page.
  const hg::Handles& letrerito = programState().letrerito;
  // The list is tested for being empty before it is indexed, and the handle for being live before
  // its properties are read.
  if (letrerito.empty() || !hg::ishandle(letrerito[0])) return "Sin Contexto";
  // A hidden tooltip names no button: the pointer is over none.
  if (hg::get(letrerito[0], "Visible").str() != "on") return "Sin Contexto";
  return hg::get(letrerito[0], "String").str();
}

// Makes a text fit for HTML content and for attributes in double quotes. Each character is handled
// once, so the ampersands it adds are not escaped again: a<b becomes a&lt;b, and a&lt;b would
// become a&amp;lt;b. Other bytes pass unchanged, which keeps multi-byte characters whole.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Replaces the file with the given lines, each ended by CR LF. Binary mode keeps those two
// characters as they are on platforms whose text mode would expand the line feed. It throws when
// the file cannot be opened or written, and a failed write may leave a partial file behind.
void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw Error("cannot write " + file.string());
  for (const std::string& line : lines) out << line << "\r\n";
  // Closing flushes the buffer, so some write errors, such as a full disk, appear only here; the
  // stream is therefore tested again afterwards.
  out.close();
  if (!out) throw Error("cannot write " + file.string());
}

// Builds the lines of the frames page. The page lies in the user folder but its topic, chapter and
// contents frames lie in the help folder, so they are written as relative paths under BASE. The
// tip file is outside that folder and gets its full address instead.
std::vector<std::string> mainPage(const HelpTopic& topic, const fs::path& tipFile) {
  // Relative addresses replace the last part of the base, so with index.htm as base,
  // html/bienvenido.htm resolves beside index.htm, in the help folder.
  const std::string base = settings::addressOf(settings::helpPage("index.htm"));
  return {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Frameset//EN\" "
      "\"http://www.w3.org/TR/REC-html40/frameset.dtd\">",
      "<HTML lang=\"EN-US\">",
      "<HEAD>",
      "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
      "<TITLE>" + htmlEscaped(texto("Indice")) + "</TITLE>",
      "<BASE href=\"" + base + "\">",
      "</HEAD>",
      "<FRAMESET COLS=\"20%,80%\">",
      "  <FRAMESET ROWS= \"75%,25%\">",
      "    <FRAME NAME=\"nav_main\" SRC=\"html/contents_ppal.htm\" FRAMEBORDER=1 SCROLLING=auto "
      "MARGINHEIGHT=\"5\" MARGINWIDTH=\"5\">",
      "    <FRAME NAME=\"nav_detail\" SRC=\"" + topic.chapter + "\" FRAMEBORDER=1 SCROLLING=auto>",
      "  </FRAMESET>",
      "  <FRAMESET ROWS=\"85%,15%\">",
      "    <FRAME NAME=\"main\" SRC=\"" + topic.page +
          "\" FRAMEBORDER=\"1\" SCROLLING=\"auto\" MARGINHEIGHT=\"5\" MARGINWIDTH=\"5\">",
      "    <FRAME NAME=\"glossary\" SRC=\"" + settings::addressOf(tipFile.string()) +
          "\" FRAMEBORDER=1 SCROLLING=auto MARGINHEIGHT=\"5\" MARGINWIDTH=\"5\">",
      "  </FRAMESET>",
      "  <NOFRAMES> ",
      "    <BODY>",
      "    <P>" + htmlEscaped(texto("ERRORNoFrames")) + "</P>",
      "    </BODY>",
      "  </NOFRAMES>",
      "</FRAMESET>",
      "</HTML>",
  };
}

// The tips of the language, from <Idioma>tips.mat; nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readTips() {
  // The language text "Idioma" is the prefix of the file name, so each language can have its own
  // tips.
  const fs::path file = val::shareDir() / (texto("Idioma") + "tips.mat");
  std::error_code ec;
  // With the error code, a failed test returns false instead of throwing, and counts as having no
  // tips.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  // This single entry stands when the file loads but has no "tips" variable, or one that is empty
  // or not a cell. It gives randomTip something to choose from.
  std::vector<std::string> tips = {"Calvian"};
  const val::MatVariables vars = val::loadMat(file);
  if (const val::Value* v = val::findVariable(vars, "tips"); v && v->isCell() && !v->isEmpty())
    tips = v->cellTexts();
  return tips;
}

// The list must not be empty: with size 0, the upper bound would wrap round to the largest size_t.
std::string randomTip(const std::vector<std::string>& tips) {
  // The generator is seeded once per process and then goes on from call to call, so repeated help
  // requests draw from one sequence.
  static std::mt19937 generator{std::random_device{}()};
  // Both bounds are included: five tips give indices 0 to 4.
  std::uniform_int_distribution<std::size_t> pick(0, tips.size() - 1);
  return tips[pick(generator)];
}

// Without a readable tips file it returns before touching the page, so a tip page from an earlier
// call stays and the frame can still show it.
void writeTipPage(const fs::path& tipFile) {
  const auto tips = readTips();
  if (!tips) return;
  // This page has no BASE and lies outside the help folder, so its pictures and style sheet need
  // full addresses.
  const std::string icon =
      settings::addressOf(settings::helpPage("html/imagenes/iconoCalvian.png"));
  const std::string logo = settings::addressOf(settings::helpPage("html/imagenes/zvb.png"));
  const std::string style = settings::addressOf(settings::helpPage("style/arcos_navigation.css"));
  writeLines(
      tipFile,
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">", "<HTML lang=\"EN-US\">",
       "<HEAD>", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">",
       "<TITLE>Glosario</TITLE>",
       "<LINK rel=\"Stylesheet\" type=\"text/css\" href=\"" + style + "\">", "</HEAD><BODY>",
       "<table border=0 width=100%><tr><td width=10%><a href=\"" +
           std::string(settings::kProgramSite) + "/\"><img src=\"" + icon + "\" border=0 alt=\"" +
           htmlEscaped(texto("CalvianHome")) + "\"></a></td><td width=80%><center><i>",
       htmlEscaped(randomTip(*tips)),
       "</center></i></td><td width=10%><a href=\"" + texto("URLPelmar") +
           "\" border=0><img src=\"" + logo + "\" width=56 height=50 border=0 alt=\"" +
           htmlEscaped(texto("ZvbHome")) + "\"></a></td></tr></table>",
       "</body></html>"});
}

}  // namespace

// Windows are told apart by comparing handles with the slots of the program state. Tool windows
// return the translated text of the button key that the table also holds, so both sides change
// together with the language.
std::string topicTextOf(double window) {
  const ProgramState& s = programState();
  if (window == s.fig) return mainWindowTopic();
  const std::pair<hg::Handle, const char*> tools[] = {{s.acot_fig, "BTNmenuDibujarAcotaciones"},
                                                      {s.cniv_fig, "BTNmenuCNivel"},
                                                      {s.perf_fig, "BTNmenuPerfiles"},
                                                      {s.vol_fig, "BTNmenuVol"},
                                                      {s.mdt_fig, "BTNmenuMDT"}};
  // A slot may hold the root handle, and the current figure may be the root too, as teclazo allows
  // for. Without the first test, such a slot would claim the topic when no window is current.
  for (const auto& [tool, key] : tools)
    if (tool != hg::kRoot && window == tool) return texto(key);
  // This text is not translated: it must equal the literal in the table, letter for letter, to
  // reach the page on rectangles.
  if (s.redond_fig != hg::kRoot && window == s.redond_fig) return "dibujandorectangulos";
  return "anything";
}

HelpTopic welcomeTopic() {
  return {"html/bienvenido.htm", "html/contents_blanco.htm"};
}

// Scans the rows in order and translates the keys during each look-up, so the comparison uses what
// texto returns at that moment. For example, "dibujandorectangulos" matches the literal row and
// gives dibujandorectangulos.htm with the entidadescomplejas index as its chapter, while
// "anything" normally runs through every row and gives the welcome page.
HelpTopic helpTopicOf(const std::string& topicText) {
  for (const TopicRow& row : topicTable()) {
    // The null test must come first, since comparing a string with a null pointer is undefined.
    bool match = row.literal && topicText == row.literal;
    for (const char* key : row.keys) match = match || topicText == texto(key);
    if (match) return {row.page, row.chapter};
  }
  return welcomeTopic();
}

// Settles on a page that exists before writing anything, then writes the files and opens the
// browser last, so that it finds them finished. A failure to write the main page leaves this
// function as an exception; a failure with the tip page does not.
void contextHelp() {
  HelpTopic topic = helpTopicOf(topicTextOf(hg::currentFigure()));
  // The missing page's path goes to the console before the welcome page is tried. If that is
  // missing too, the user is told and no file is written. Only the page is checked, not its
  // chapter.
  if (!settings::helpPageExists(topic.page)) {
    hg::consoleLine(settings::helpPage(topic.page));
    topic = welcomeTopic();
    if (!settings::helpPageExists(topic.page)) {
      helpNotFound();
      return;
    }
  }
  const fs::path folder = val::userDir();
  const fs::path mainFile = folder / "main.htm", tipFile = folder / "tip.htm";
  // The main page names the tip file by address only, so it can be written first and does not
  // depend on the tip page succeeding.
  writeLines(mainFile, mainPage(topic, tipFile));
  try {
    writeTipPage(tipFile);
  } catch (const std::exception&) {
    // The tip is a nicety: the help opens without a new one.
  }
  showInBrowser(settings::addressOf(mainFile.string()));
}

void teclazo() {
  const hg::Handle current = hg::currentFigure();
  // With no current window the key stays empty and ends in the console line below.
  const std::string key = current != hg::kRoot ? hg::get(current, "CurrentKey").str() : "";
  if (key == "f1") {
    contextHelp();
  } else if (key == "delete") {
    k72("cortar");
  } else if (key == "escape" && remote::cancelExchange()) {
    // The calculation waiting for its helper ends; its earlier results stay.
  } else {
    // Escape also arrives here when cancelExchange returns false; the call is made for that key
    // alone, because the key is compared first.
    hg::consoleLine("detecte un teclazo:" + key);
  }
}

}  // namespace calvian
