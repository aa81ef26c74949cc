#include "profiles/vertex_letters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/waits.h"
#include "profiles/letter_codes.h"
#include "profiles/profile_list.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::profiles {

using val::Value;

namespace {

void errorBox(dialogs::MessageId id, const std::string& text) {
  dialogs::errorAndWait(id, text);
}

std::string trimmedRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::string stringOf(hg::Handle t) {
  const std::vector<std::string> lines = hg::textLinesOf(hg::get(t, "String"));
  return lines.empty() ? std::string() : lines.front();
}

// The typed names: a blank ends a name; leading or doubled blanks make empty names.
std::vector<std::string> namesOf(const std::string& line) {
  std::vector<std::string> names;
  std::string current;
  bool open = false;
  for (char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      names.push_back(current);
      current.clear();
      open = false;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) names.push_back(current);
  return names;
}

bool acceptable(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || std::isdigit(u) || std::isspace(u);
  });
}

}  // namespace

std::vector<double> vertexDistances(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> s(x.size(), 0.0);
  for (std::size_t k = 1; k < x.size(); ++k)
    s[k] = s[k - 1] + std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
  return s;
}

std::vector<double> vertexHeights(const std::vector<double>& vertexS,
                                  const std::vector<double>& news,
                                  const std::vector<double>& newz) {
  std::vector<std::size_t> valid;
  for (std::size_t i = 0; i < news.size() && i < newz.size(); ++i)
    if (std::isfinite(newz[i])) valid.push_back(i);
  if (valid.empty()) return {};
  std::vector<double> z;
  for (double s : vertexS) {
    std::size_t best = valid.front();
    for (std::size_t i : valid)
      if (std::abs(news[i] - s) < std::abs(news[best] - s)) best = i;
    z.push_back(newz[best]);
  }
  return z;
}

std::size_t placeLetters(const ProfileRow& row, std::size_t number, const std::vector<double>& xcn,
                         const std::vector<double>& ycn, const std::vector<double>& news,
                         const std::vector<double>& newz) {
  const std::vector<double> s = vertexDistances(xcn, ycn);
  const std::vector<double> z = vertexHeights(s, news, newz);
  if (z.empty()) return 0;
  hg::Handles axes;
  for (const ProfileRow& r : editorState().p_handle) axes.push_back(r.axes);
  const std::vector<double> codes = freeCodes(codesInUse(axes), xcn.size());
  std::vector<std::string> texts;
  std::size_t width = 0;
  for (double c : codes) {
    texts.push_back(letterCode(c));
    width = std::max(width, texts.back().size());
  }
  for (std::string& t : texts) t.resize(width, ' ');
  const Value layer(roleLayer("layerPerfiles"));
  const hg::Handle ax = mainWindowState().ax;
  hg::Handles plan;
  for (std::size_t k = 0; k < xcn.size(); ++k) {
    hg::create(hg::Type::Text, row.axes,
               {{"Position", Value::row({s[k], z[k], 0})},
                {"String", Value(texts[k])},
                {"Clipping", "on"}});
    plan.push_back(hg::create(hg::Type::Text, ax,
                              {{"Position", Value::row({xcn[k], ycn[k], 0})},
                               {"String", Value(texts[k])},
                               {"Clipping", "on"},
                               {"UserData", layer},
                               {"Tag", Value(rowTag("TextosPerfil:", number))}}));
  }
  // The earlier plan letters go only when all of them are still there.
  const Value earlier = hg::get(row.frame, "UserData");
  if (earlier.isNumeric() && !earlier.isEmpty()) {
    const auto old = earlier.numbers();
    if (std::all_of(old.begin(), old.end(),
                    [](double h) { return hg::ishandle(static_cast<hg::Handle>(h)); }))
      for (double h : old) hg::deleteObject(static_cast<hg::Handle>(h));
  }
  setPlanLetters(row, plan);
  return plan.size();
}

void cambiarLetras() {
  const ProfileRow* row = currentRow();
  if (!row || !hg::ishandle(row->axes)) return;
  const hg::Handles letters = letterTexts(row->axes);
  std::vector<std::string> current;
  std::size_t width = 0;
  for (hg::Handle t : letters) {
    current.push_back(stringOf(t));
    width = std::max(width, current.back().size());
  }
  std::vector<std::string> shown = current;
  if (std::any_of(current.begin(), current.end(),
                  [](const std::string& c) { return trimmedRight(c).empty(); }) &&
      shown.size() > 2)
    shown = {current.front(), current.back()};
  std::string prompt = texto("Actual");
  for (std::string c : shown) {
    c.resize(width, ' ');
    prompt += c + " ";
  }
  prompt += "]";
  const std::vector<std::string> answer = dialogs::inputdlgMorvela(
      "EspecifiqueLetrasDeseadas"_msg, {prompt}, texto("EspecifiqueLetrasDeseadas"), Value(1.0));
  if (answer.empty() || answer.front().empty()) return;
  const std::string& line = answer.front();
  if (!acceptable(line))
    return errorBox("ERRORSolSeAdmitenLetrasNumerosOBlancos"_msg,
                    texto("ERRORSolSeAdmitenLetrasNumerosOBlancos"));
  const std::vector<std::string> names = namesOf(line);
  const std::size_t different = std::set<std::string>(names.begin(), names.end()).size();
  const std::size_t L = letters.size();
  std::vector<std::string> renamed = current;
  if (different == L && L > 0) {
    renamed.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(L));
  } else if (different == 2 && L >= 2) {
    for (std::string& r : renamed) r.clear();
    renamed.front() = names[0];
    renamed.back() = names[1];
  } else {
    std::string text = texto("ERRORDeberianSerExactamenteXYZValores");
    const std::size_t at = text.find("XYZ");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(L));
    return errorBox("ERRORDeberianSerExactamenteXYZValores"_msg, text);
  }
  // The plan letters follow, matched by the strings they had before.
  const hg::Handles plan = planLetters(*row);
  std::vector<std::string> planBefore;
  for (hg::Handle p : plan) planBefore.push_back(trimmedRight(stringOf(p)));
  for (std::size_t i = 0; i < L; ++i) {
    if (renamed[i] == current[i]) continue;
    hg::set(letters[i], "String", Value(renamed[i]));
    for (std::size_t j = 0; j < plan.size(); ++j)
      if (planBefore[j] == trimmedRight(current[i])) hg::set(plan[j], "String", Value(renamed[i]));
  }
  drawingChanged();
}

}  // namespace calvian::profiles
