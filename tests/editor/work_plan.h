#pragma once

// The plan that the enumerations of work under way start on, and the tools they enumerate: every
// drawing tool the program arms, chosen from its menu row or tool as the user reaches it, its work
// done above a survey, and what a way out left of that work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/drawing_actions.h"
#include "hurried_user.h"
#include "kept_table.h"
#include "plan_user_fixture.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_type.h"

namespace calvian::test {

// One drawing tool with its work: the tool's action and mode from the program's arming tables.
struct Work {
  std::string action, mode;
  bool typed = true;  // the text tool: typed words, or the box left with its prompt
  std::string name() const { return action + (typed ? "" : " (prompt left)"); }
};

inline std::vector<Work> everyWork() {
  std::vector<Work> out;
  for (auto rows : {drawingArmingRows(), textArmingRows()})
    for (const ArmingRow& row : rows) {
      if (!row.mode || !*row.mode) continue;
      out.push_back({row.action, row.mode, true});
      if (std::string(row.mode) == "dibujarTextos") out.push_back({row.action, row.mode, false});
    }
  return out;
}

// The tools whose work under way is a line of several vertices; every other tool has its work
// under way after one press (a first corner, an anchor, a picked line).
inline bool buildsALine(const std::string& mode) {
  static const std::set<std::string> lines = {"dibujarPoligonoCerrado", "dibujarPoligonoAbierto",
                                              "dibujarPoligonoPicando", "dibujarSpline",
                                              "dibujarAMano"};
  return lines.count(mode) > 0;
}

using Table = KeptTable;  // work -> what the way out left

inline Table readTable(const std::filesystem::path& p) {
  return readKeptTable(p);
}

// The plan every case starts on: survey shots of a slope with a gully at irregular places, one
// place measured twice, and an imported fence line above them.
class WorkPlan : public PlanUserTest {
 protected:
  static constexpr double X0 = 356214.83, Y0 = 6287309.41;
  HurriedUser u;
  // Made once the plan is imported: from then on a file, colour or font dialog is cancelled.
  std::optional<HurriedDialogs> cancelling;
  std::vector<SurveyPoint> survey;
  hg::Handles plan;  // the survey and the line, as imported
  std::size_t cases = 0;

  void SetUp() override {
    PlanUserTest::SetUp();
    for (int k = 0; k < 40; ++k) {
      const double x = 2.5 + 37 * (0.5 + 0.5 * std::sin(12.9898 * k)),
                   y = 1.5 + 23 * (0.5 + 0.5 * std::cos(7.233 * k));
      survey.push_back({X0 + x, Y0 + y, 412.6 + 0.09 * x + 1.4 * std::sin(y / 5.3)});
    }
    survey.push_back(survey[11]);
    importPoints(survey);
    importPolyline({{X0 + 2.2, Y0 + 30.4}, {X0 + 19.8, Y0 + 33.1}, {X0 + 37.6, Y0 + 27.9}});
    setView(X0, X0 + 48, Y0, Y0 + 36);
    saveJobAs((home / "work.tmt").string());
    plan = drawing();
    cancelling.emplace();
  }

  static std::string callbackOf(hg::Handle h) {
    const val::Value c = hg::get(h, "Callback");
    return c.isChar() ? c.str() : std::string();
  }
  // The menu row, or else the tool, that runs this action, as the user reaches it; a tool of a
  // closed palette through the palette's corner button.
  void choose(const std::string& action) {
    const std::string callback = "k72('" + action + "')";
    for (hg::Type type : {hg::Type::Uimenu, hg::Type::Uicontrol})
      for (hg::Handle h : hg::findall(fig(), hg::Query().type(type)))
        if (callbackOf(h) == callback && hg::whyUnreachable(h).empty()) {
          u.then("choose " + action, [h, type] {
             if (type == hg::Type::Uimenu)
               hg::menuActivated(h);
             else
               hg::controlActivated(h);
           }).run();
          return;
        }
    for (hg::Handle opener : hg::findall(fig(), hg::Query().type(hg::Type::Uicontrol)))
      if (callbackOf(opener).find("BotoneraFlotante") != std::string::npos &&
          hg::whyUnreachable(opener).empty()) {
        u.then("open a palette", [opener] { hg::controlActivated(opener); }).run();
        for (hg::Handle h : hg::findall(fig(), hg::Query().type(hg::Type::Uicontrol)))
          if (callbackOf(h) == callback && hg::whyUnreachable(h).empty()) {
            u.then("press " + action, [h] { hg::controlActivated(h); }).run();
            return;
          }
      }
    throw hg::UserCannotAct("no menu row or tool runs " + action);
  }
  void clickAt(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    u.click(kPlan, X0 + x, Y0 + y, b).run();
  }
  void moveBy(double x, double y) { u.moveTo(kPlan, X0 + x, Y0 + y).run(); }

  // The work under way, above the survey, where no tool window draws: the first press on the
  // imported line, the next on its middle vertex, the pointer left over open ground.
  void startWork(const Work& w) {
    choose(w.action);
    clickAt(11.0, 31.75);
    moveBy(14.2, 36.3);
    if (w.mode == "dibujarTextos") {
      if (w.typed) u.in(fig()).type("textoingresado", "Pozo de registro 7").in(hg::kRoot).run();
      return;
    }
    if (buildsALine(w.mode)) {
      clickAt(19.8, 33.1);
      moveBy(26.4, 38.6);
    }
    moveBy(29.7, 35.8);
  }

  void switchLanguage(const char* button) {
    u.in(hg::kRoot).menu("setearIdioma").press(button).run();
  }

  std::string nextTool(const Work& w) const {
    return w.mode == "dibujarSegmento" ? "dibujarCirculo" : "dibujarSegmento";
  }

  // Whether the object lies (in part) where the work is done, above the survey.
  static bool inWorkZone(hg::Handle h) {
    std::vector<double> y;
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Line || t == hg::Type::Patch) {
      const auto data = hg::ydataOf(h);
      y.assign(data.begin(), data.end());
    } else if (t == hg::Type::Text || t == hg::Type::Rectangle)
      y = {hg::get(h, "Position").number(1)};
    for (double v : y)
      if (v > Y0 + 27) return true;
    return false;
  }
  static bool made(const hg::Handles& before, hg::Handle h) {
    return std::find(before.begin(), before.end(), h) == before.end() && inWorkZone(h);
  }

  // The plan's shown objects where the work is done, apart from the survey and the fence line.
  hg::Handles shownWork() {
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (made(plan, h) && visible(h) && !drawsNothing(h)) out.push_back(h);
    return out;
  }
  // A line of one vertex and no marker draws nothing (the start of the next edge).
  static bool drawsNothing(hg::Handle h) {
    return hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() < 2 &&
           hg::get(h, "Marker").str() == "none";
  }

  // What the way out left of the work: the new objects shown where it was done, their undo
  // entries, and what one Undo leaves of them when their entry is the last.
  std::string outcome(const hg::Handles& before, std::size_t undos) {
    std::multiset<std::string> shapes;
    hg::Handles shownMade;
    for (hg::Handle h : drawing()) {
      if (!made(before, h) || !visible(h)) continue;
      const hg::Type t = hg::typeOf(h);
      if (t == hg::Type::Text)
        shapes.insert("text \"" + hg::get(h, "String").str() + "\"");
      else if (t == hg::Type::Line || t == hg::Type::Patch)
        shapes.insert(std::string(t == hg::Type::Line ? "line" : "patch") + " of " +
                      std::to_string(hg::xdataOf(h).size()));
      else
        shapes.insert(std::string(hg::typeName(t)));
      shownMade.push_back(h);
    }
    std::ostringstream o;
    if (shapes.empty()) o << "nothing";
    for (auto it = shapes.begin(); it != shapes.end(); ++it)
      o << (it == shapes.begin() ? "" : ", ") << *it;
    const auto& list = programState().undoList;
    std::size_t entries = 0;
    bool last = false;
    for (std::size_t i = std::min(undos, list.size()); i < list.size(); ++i) {
      const val::Value* handles = list[i].isStruct() ? list[i].findField("handles") : nullptr;
      if (!handles || !handles->isNumeric()) continue;
      bool ofWork = false;
      for (double x : handles->numbers())
        ofWork = ofWork || std::find(shownMade.begin(), shownMade.end(), x) != shownMade.end();
      if (ofWork) ++entries;
      if (ofWork && i + 1 == list.size()) last = true;
    }
    o << "; undo entries " << entries;
    if (entries > 0 && !last) o << ", not the last";
    if (last) {
      choose("deshacer");
      std::size_t left = 0;
      for (hg::Handle h : shownMade)
        if (editor::alive(h) && visible(h)) ++left;
      o << "; one Undo leaves " << left;
    }
    return o.str();
  }

  // One case: the work, what the user does over it, and the way out; what it left.
  // `start` does the work in place of startWork.
  std::string run(const Work& w, const std::function<std::string()>& overAndOut,
                  const std::function<void()>& start = {}) {
    ++cases;
    const hg::Handles before = drawing();
    const std::size_t undos = programState().undoList.size();
    if (start)
      start();
    else
      startWork(w);
    std::string left = overAndOut();
    left += outcome(before, undos);
    // The next case starts with nothing where the work is done, in the view of the start.
    for (hg::Handle h : drawing())
      if (made(plan, h)) hg::deleteObject(h);
    setView(X0, X0 + 48, Y0, Y0 + 36);
    return left;
  }
};

}  // namespace calvian::test
