#include "profiles/profile_export.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/message_dialogs.h"
#include "exchange/wk1_write.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "profiles/letter_codes.h"
#include "profiles/profile_list.h"
#include "profiles/profile_transfer.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::profiles {

using val::Value;

namespace {

std::string replaced(std::string text, const std::string& path) {
  const std::size_t at = text.find("Calvian.txt");
  if (at != std::string::npos) text.replace(at, 11, path);
  return text;
}

}  // namespace

Value exportMatrix(const std::vector<ProfileLine>& lines) {
  std::set<double> distances;
  for (const ProfileLine& l : lines)
    for (double x : l.x)
      if (!std::isnan(x)) distances.insert(x);
  const std::vector<double> X(distances.begin(), distances.end());
  const std::size_t rows = X.size(), cols = 1 + lines.size();
  std::vector<double> m(rows * cols, std::nan(""));
  std::copy(X.begin(), X.end(), m.begin());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ProfileLine& l = lines[i];
    for (std::size_t k = 0; k < l.x.size() && k < l.y.size(); ++k) {
      if (std::isnan(l.x[k])) continue;
      const auto at = std::lower_bound(X.begin(), X.end(), l.x[k]);
      m[(i + 1) * rows + static_cast<std::size_t>(at - X.begin())] = l.y[k];
    }
  }
  for (double& v : m)
    if (std::isnan(v)) v = kMissingHeight;
  return Value::matrix(rows, cols, std::move(m));
}

std::vector<ProfileLine> linesOf(hg::Handle profileAxes) {
  std::vector<ProfileLine> lines;
  for (hg::Handle l : hg::findall(profileAxes, hg::Query().type(hg::Type::Line).depth(1))) {
    const auto x = hg::xdataOf(l), y = hg::ydataOf(l);
    lines.push_back({{x.begin(), x.end()}, {y.begin(), y.end()}});
  }
  return lines;
}

std::string suggestedName(hg::Handle profileAxes, int contador) {
  std::string name = texto("PERFILESNombreFigura") + "_" + std::to_string(contador);
  for (hg::Handle t : letterTexts(profileAxes)) {
    const std::vector<std::string> lines = hg::textLinesOf(hg::get(t, "String"));
    name += "_" + (lines.empty() ? std::string() : lines.front());
  }
  return name;
}

void exportarTabla(const Value& M, const std::string& txt, const std::string& file) {
  const Value* folder = shellState().valoresPorDefecto.findField("DirectorioDatos");
  const std::string start = folder && folder->isChar() ? folder->str() : std::string();
  const std::vector<std::string> answer = dialogs::inputdlgMorvela(
      "ProfileTableFile"_msg,
      {texto("LEYENDAESPECIFIQUEARCHIVO"), texto("LEYENDAESPECIFIQUEDIRECTORIO")}, txt, Value(1.0),
      {file.empty() ? txt : file + ".wk1", start});
  if (answer.size() < 2) return;
  const std::string path = answer[1] + "/" + answer[0];
  try {
    exchange::wk1writeMORVELA(path, M);
    dialogs::infodlgMorvela("INFOSeGeneroCalvian"_msg, replaced(texto("INFOSeGeneroCalvian"), path),
                            texto("INFO"));
  } catch (const std::exception& e) {
    hg::uiwait(dialogs::errordlgMorvela("INFONoSeGeneroCalvian"_msg,
                                        {replaced(texto("INFONoSeGeneroCalvian"), path), e.what()},
                                        texto("ERROR"), "modal"));
  }
}

void exportar() {
  const ProfileRow* row = currentRow();
  if (!row || !hg::ishandle(row->axes)) return;
  exportarTabla(exportMatrix(linesOf(row->axes)), texto("INFOSeExportara"),
                suggestedName(row->axes, editorState().contador));
}

void copyToClipboard() {
  const ProfileRow* row = currentRow();
  if (!row || !hg::ishandle(row->axes)) return;
  const hg::Handle w = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", Value("off")}});
  const hg::Handle copy = hg::copyobj(row->axes, w);
  hg::set(copy, {{"Units", Value("normalized")},
                 {"Position", Value::row({0.05, 0.05, 0.9, 0.9})},
                 {"Visible", Value("on")}});
  const double widthOverHeight = 1 / plotBoxAspect(copy);
  const Value pos = hg::get(w, "Position");
  const double m = std::max(pos.number(2), pos.number(3));
  hg::set(w,
          {{"Position", Value::row({pos.number(0), pos.number(1), m, 1.1 * m / widthOverHeight})},
           {"PaperPositionMode", Value("auto")}});
  hg::standardDialogs().copyFigureToClipboard(w);
  hg::uiwait(dialogs::infodlgMorvela("INFOFiguraExportada"_msg, texto("INFOFiguraExportada"),
                                     texto("INFO"), "modal"));
  hg::deleteObject(w);
}

}  // namespace calvian::profiles
