/*
 * Replaces the main window's menu bar with one described by MAT files chosen by the current
 * language. The menus already there are collected first and deleted last, so a first file that
 * cannot be loaded leaves them standing. Each cell array passes through menuRows to become MenuRow
 * lists, which makemenu turns into menu objects whose handles go to mainWindowState(). Later steps
 * find items by Tag, so they have to follow the building of the menus they change.
 */
#include "mainwin/crear_menues.h"

#include <filesystem>

#include "dialogs/message_dialogs.h"
#include "mainwin/look_file_in_dos_path.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

// A cell that is not text becomes an empty string instead of being dropped, so it still takes part
// in the numbering done by recentFileRows. A missing list, or preferences that are no struct, give
// no paths.
std::vector<std::string> recentPaths(const Value& prefs) {
  const Value* list = prefs.isStruct() ? prefs.findField("UltimosArchivos") : nullptr;
  if (!list) return {};
  if (list->isCell()) {
    std::vector<std::string> paths;
    for (const Value& v : list->cells()) paths.push_back(v.isChar() ? v.str() : std::string());
    return paths;
  }
  if (list->isChar()) return list->textLines();
  return {};
}

// Strips the blanks and NULs that pad the rows of a character matrix to equal length.
std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

void setEnable(const hg::Handles& items, const std::string& tag, const char* state) {
  for (hg::Handle h : items)
    if (hg::ishandle(h) && h != hg::kRoot && hg::get(h, hg::prop::Tag).str() == tag)
      hg::set(h, hg::prop::Enable, Value(state));
}

void labelByPreference(hg::Handle fig, const std::string& tag, const std::string& preference,
                       const std::string& keyWhenShown, const std::string& keyWhenHidden) {
  // A missing preference counts as hidden, the same as any text other than "ver".
  const Value* pref = shellState().valoresPorDefecto.findField(preference);
  const bool shown = pref && pref->isText("ver");
  for (hg::Handle h : hg::findall(fig, hg::Query().type(hg::Type::Uimenu).tag(tag)))
    hg::set(h, hg::prop::Label, Value(texto(shown ? keyWhenShown : keyWhenHidden)));
}

std::string ordinal(std::size_t n) {
  if (n == 1) return "1st";
  if (n == 2) return "2nd";
  return std::to_string(n) + "rd";
}

void showErrorAndWait(dialogs::MessageId id, const std::string& message) {
  dialogs::errorAndWait(id, message);
}

// Menus of <Idioma>menu2.mat, 3, ... in number order, until the first missing file.
void buildFurtherMenus(hg::Handle fig, const std::string& idioma) {
  for (int n = 2;; ++n) {
    const fs::path file = val::shareDir() / (idioma + "menu" + std::to_string(n) + ".mat");
    std::error_code ec;
    // With the error_code overload a file system error reads as "no such file" and ends the loop
    // instead of throwing.
    if (!fs::is_regular_file(file, ec)) return;
    Value newmenu;
    try {
      const val::MatVariables vars = val::loadMat(file, {"newmenu"});
      if (const Value* v = val::findVariable(vars, "newmenu")) newmenu = *v;
    } catch (const std::exception&) {
      // An unreadable file is passed over without ending the search, so menu4 is still tried after
      // a broken menu3.
      continue;
    }
    if (!newmenu.isCell() || newmenu.cols() != 3 || newmenu.isEmpty() ||
        !newmenu.cellAt(0).isChar())
      continue;
    std::vector<MenuRow> rows;
    try {
      rows = menuRows(newmenu);
    } catch (const std::exception&) {
      continue;
    }
    bool failed = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // An empty label is caught here too, because find_first_not_of returns npos for it as well
      // as for ">>".
      if (rows[r].label.find_first_not_of('>') != std::string::npos) continue;
      failed = true;
      showErrorAndWait("MenuRowWithoutLabel"_msg, emptyLabelMessage(r + 1, rows[r].label));
    }
    // One bad row holds back the whole file's menu, but the loop above runs to its end so that
    // each bad row gets its own dialog.
    if (!failed) makemenu(fig, rows);
  }
}

bool converterAvailable() {
  const Value* program = shellState().valoresPorDefecto.findField("DXF2DWG");
  if (!program || !program->isChar() || program->isEmpty()) return false;
  return lookFileInDOSpath(program->str()).found;
}

}  // namespace

std::vector<MenuRow> recentFileRows(const std::vector<std::string>& ultimos) {
  // Each distinct path once, at the place of its last occurrence.
  std::vector<std::string> distinct;
  // An entry is kept only if no equal one follows: {a, b, a} becomes {b, a}, so b is number 1 and
  // a is number 2.
  for (std::size_t i = 0; i < ultimos.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < ultimos.size() && !later; ++j) later = ultimos[j] == ultimos[i];
    if (!later) distinct.push_back(ultimos[i]);
  }
  std::vector<MenuRow> rows;
  for (std::size_t n = 1; n <= distinct.size(); ++n) {
    const std::string& path = distinct[n - 1];
    const std::string name = fs::path(path).filename().string();
    // A skipped entry still uses up its number n. With an empty entry first and x.dat second,
    // x.dat is listed first but calls ReabrirTrabajo2.
    if (name.empty() || name == "1" || name == ".tmt") continue;
    if (rows.empty()) rows.push_back({">-------", "+", "+"});
    const std::string tag = rtrim(path);
    std::string label = ">";
    label += menuLabelLiteral(name);
    std::string callback = "k72('ReabrirTrabajo";
    callback += std::to_string(n);
    callback += "')";
    rows.push_back({std::move(label), std::move(callback), tag.empty() ? "+" : tag});
  }
  return rows;
}

std::string emptyLabelMessage(std::size_t row, const std::string& label) {
  return "Label strings must have at least one character that's not a \">\"; \ncheck the " +
         ordinal(row) + " string (" + label + ")";
}

void crearMenues() {
  const hg::Handle fig = mainWindowState().fig;
  // Collected before any new menu exists, otherwise the deletion at the end would take the new
  // menus as well.
  const hg::Handles oldMenus = hg::findall(fig, hg::Query().type(hg::Type::Uimenu).depth(1));
  const std::string idioma = texto("Idioma");
  const std::string fileName = idioma + "menu1.mat";

  val::MatVariables vars;
  try {
    vars = val::loadMat(val::shareDir() / fileName);
  } catch (const std::exception&) {
    showErrorAndWait("ERRORalLocalizarArchivo"_msg, fileName + texto("ERRORalLocalizarArchivo"));
    return;
  }
  auto variable = [&](const char* name) {
    const Value* v = val::findVariable(vars, name);
    return v ? *v : Value();
  };

  std::vector<MenuRow> fileRows = menuRows(variable("file_menu"));
  for (MenuRow& row : recentFileRows(recentPaths(shellState().valoresPorDefecto)))
    fileRows.push_back(std::move(row));
  mainWindowState().file_menu = makemenu(fig, fileRows);
  setEnable(mainWindowState().file_menu, "importarDatosVeDID", "off");
  mainWindowState().edit_menu = makemenu(fig, menuRows(variable("edit_menu")));
  mainWindowState().ver_menu = makemenu(fig, menuRows(variable("ver_menu")));
  mainWindowState().dibu_menu = makemenu(fig, menuRows(variable("dibu_menu")));
  mainWindowState().calc_menu = makemenu(fig, menuRows(variable("calc_menu")));
  mainWindowState().layers_menu = makemenu(fig, menuRows(variable("layers_menu")));
  mainWindowState().ayuda_menu = makemenu(fig, menuRows(variable("ayuda_menu")));

  // The old menus are still in the figure at this point, so their items with these tags are
  // relabelled too before they go.
  labelByPreference(fig, "menuVerGrilla", "grilla", "MENUVERGRILLANOVER", "MENUVERGRILLAVER");
  labelByPreference(fig, "menuVerAcotaciones", "acotaciones", "MENUVERACOTACIONESNOVER",
                    "MENUVERACOTACIONESVER");
  buildFurtherMenus(fig, idioma);

  try {
    // A failed deletion is swallowed so that the converter check below still runs.
    hg::deleteObjects(oldMenus);
  } catch (const std::exception&) {
  }
  if (!converterAvailable()) setEnable(mainWindowState().file_menu, "RequireDconvert", "off");
}

}  // namespace calvian
