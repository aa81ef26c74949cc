// A property dialog open on an object that leaves the plan while it is open: each kind of
// property dialog (point, line, shape, text, north arrow) opened from the plan, its object taken
// away by each route the user has (the Delete key, Edit › Delete, Edit › Cut, Undo of its
// drawing, a press of Divide polylines, File › New, File › Open, Layers › Delete layers), then a
// value typed into the dialog and its OK pressed if it is still open, then Undo (Redo after an
// Undo) where the route can be taken back. Nothing typed after the object went may reach the plan,
// and taking the route back gives the plan as it was before it. What each case left is the table
// kept beside this file (dialog_object_gone.txt); CALVIAN_REWRITE_TABLES=1 writes it again when a
// change is meant.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/save_changes_question.h"
#include "drawing_user.h"
#include "kept_table.h"
#include "platform/graphics/find_objects.h"
#include "state/dialogs_on_plan.h"
#include "state/passing_objects.h"
#include "state/shape_as_cancelled.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

struct Kind {
  const char* name;
  const char* window;  // the dialog's window tag
  const char* field;   // the field typed into after the object went
  const char* typed;
  const char* ok;  // the dialog's OK button
  bool deselects;  // the dialog takes the selection mark off its object when it opens
};

const Kind kKinds[] = {{"point", "proppuntos", "edit5", "7777", "pushbutton12", false},
                       {"line", "proplineas", "edit1", "4242.4242", "pushbutton12", true},
                       {"shape", "proprectangle", "edit1", "4242.4242", "pushbutton12", false},
                       {"text", "proptextos", "edit5", "7777", "pushbutton9", false},
                       {"north arrow", "proplineas", "edit1", "77", "pushbutton1", true}};

// How the object leaves the plan, and what takes that back ("" when nothing can).
struct Route {
  const char* name;
  const char* back;
};
const Route kRoutes[] = {{"delete key", "deshacer"},
                         {"edit delete", "deshacer"},
                         {"edit cut", "deshacer"},
                         {"undo its drawing", "rehacer"},
                         {"divided at a vertex", "deshacer"},
                         {"new job", ""},
                         {"open job", ""},
                         {"layer deleted", ""}};

fs::path tablePath() {
  return fs::path(CALVIAN_FIXTURES).parent_path() / "properties" / "dialog_object_gone.txt";
}

std::string described(const Value& v) {
  if (v.isChar()) return "'" + v.str() + "'";
  if (!v.isNumeric()) return "?";
  std::string out = "[";
  char n[40];
  for (std::size_t i = 0; i < v.numel(); ++i) {
    std::snprintf(n, sizeof n, "%s%.10g", i ? " " : "", v.number(i));
    out += n;
  }
  return out + "]";
}

// The lines of one plan that the other lacks, each way.
std::string difference(const std::string& was, const std::string& now) {
  const auto lines = [](const std::string& t) {
    std::multiset<std::string> out;
    std::size_t at = 0;
    for (std::size_t nl; (nl = t.find('\n', at)) != std::string::npos; at = nl + 1)
      out.insert(t.substr(at, nl - at));
    return out;
  };
  const auto a = lines(was), b = lines(now);
  std::string out;
  for (const std::string& l : a)
    if (!b.count(l)) out += "\n        was " + l;
  for (const std::string& l : b)
    if (!a.count(l)) out += "\n        now " + l;
  return out;
}

class DialogObjectGoneTest : public test::DrawingUserTest {
 protected:
  static constexpr double X0 = 6304.8, Y0 = 4183.6;

  void SetUp() override {
    DrawingUserTest::SetUp();
    other = (home / "other.tmt").string();
    saveJobAs(other);
  }

  // The plan as a job written now would hold it (a shape's dialog shows its frame in place of its
  // line, which is no part of the job), every object but the passing ones, its selection aside.
  static std::string plan() {
    const PlanAsCancelLeavesIt asWritten;
    std::string out;
    for (hg::Handle h : hg::allChildren(ax())) {
      if (passingObject(h) || hg::tagOf(h) == "letrerito") continue;
      // Nor are the clipboard's copies (UserData 0) and what was taken away (UserData -2).
      const Value& u = hg::userDataOf(h);
      if (u.isNumeric() && u.numel() == 1 && (u.number(0) == 0 || u.number(0) == -2)) continue;
      out += std::string(hg::typeName(hg::typeOf(h)));
      std::vector<const char*> props{"Visible", "UserData", "Tag"};
      if (hg::typeOf(h) == hg::Type::Line || hg::typeOf(h) == hg::Type::Patch)
        props.insert(props.end(), {"XData", "YData", "ZData"});
      else if (hg::typeOf(h) == hg::Type::Text)
        props.insert(props.end(), {"String", "Position", "Rotation"});
      else if (hg::typeOf(h) == hg::Type::Rectangle)
        props.insert(props.end(), {"Position", "Curvature"});
      for (const char* p : props) out += " " + described(hg::get(h, p));
      out += "\n";
    }
    return out;
  }

  // The object of this kind drawn in the plan with its tool; the point (x, y) that picks it.
  struct Drawn {
    hg::Handle object = hg::kRoot;
    double x = 0, y = 0;
    // A vertex of the object between its ends, where one exists.
    double vx = 0, vy = 0;
  };
  Drawn drawObject(const Kind& k) {
    view(X0, X0 + 21.5, Y0, Y0 + 16.3);
    const std::string name = k.name;
    Drawn d;
    if (name == "point") {
      const hg::Handles p = importPoints({{X0 + 4.31, Y0 + 5.27, 101.93},
                                          {X0 + 9.88, Y0 + 11.04, 103.2},
                                          {X0 + 15.02, Y0 + 7.61, 99.84}});
      if (p.size() == 3) d = {p[1], X0 + 9.88, Y0 + 11.04};
    } else if (name == "line") {
      d.object =
          drawPolyline({{X0 + 2.13, Y0 + 3.08}, {X0 + 8.71, Y0 + 9.62}, {X0 + 16.4, Y0 + 6.17}});
      d.x = (X0 + 8.71 + X0 + 16.4) / 2;
      d.y = (Y0 + 9.62 + Y0 + 6.17) / 2;
      d.vx = X0 + 8.71;
      d.vy = Y0 + 9.62;
    } else if (name == "shape") {
      const hg::Handles before = drawing();
      menu("dibujarRectangulo");
      twoClicks(X0 + 5.2, Y0 + 4.1, X0 + 13.7, Y0 + 10.3);
      rightClick(X0 + 20.9, Y0 + 15.8);
      const hg::Handles lines = shownSince(before, hg::Type::Line);
      if (lines.size() == 1) d = {lines[0], X0 + 9.45, Y0 + 4.1};
    } else if (name == "text") {
      press(fig(), "BTNmenuDibujarTextos");
      click(X0 + 7.63, Y0 + 4.31);
      type(fig(), "textoingresado", "Well 3");
      click(X0 + 7.63, Y0 + 4.31);
      rightClick(X0 + 20.9, Y0 + 15.8);
      for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
        if (hg::get(h, "String").str() == "Well 3") d.object = h;
      if (d.object != hg::kRoot) {
        const auto e = hg::get(d.object, "Extent").toVector();
        d.x = e[0] + e[2] / 2;
        d.y = e[1] + e[3] / 2;
      }
    } else {
      menu("dibujarNorte");
      click(X0 + 10.2, Y0 + 7.9);
      moveTo(X0 + 12.1, Y0 + 12.4);
      click(X0 + 12.1, Y0 + 12.4);
      rightClick(X0 + 20.9, Y0 + 15.8);
      for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
        if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0) d.object = h;
      if (d.object != hg::kRoot) d = {d.object, hg::xdataOf(d.object)[1], hg::ydataOf(d.object)[1]};
    }
    if (name != "line") d.vx = d.x, d.vy = d.y;
    return d;
  }

  // The route taken: the object, still selected or picked again, deleted, cut or undone, or the
  // job replaced, or its layer deleted.
  void takeAway(const Route& r, const Kind& k, const Drawn& d) {
    const std::string name = r.name;
    // The key goes to the window last pressed in: the object is picked again first.
    if (name == "delete key" || (k.deselects && (name == "edit delete" || name == "edit cut")))
      click(d.x, d.y);
    if (name == "delete key")
      user.in(fig()).key("", "delete").in(hg::kRoot).run();
    else if (name == "edit delete")
      menu("menuEliminar");
    else if (name == "edit cut")
      menu("cortar");
    else if (name == "undo its drawing")
      menu("deshacer");
    else if (name == "divided at a vertex") {
      menu("dividirPoligonales");
      click(d.vx, d.vy);
    } else if (name == "new job")
      drawingNeedsSaving() ? newJobWithoutSaving() : newJob();
    else if (name == "open job") {
      dialogs.chooseFile(other);
      user.in(hg::kRoot).menu("abrir");
      if (drawingNeedsSaving()) user.press("Btn2");
      user.run();
    } else {
      user.in(hg::kRoot).menu("borrarLayer").press("lampara1").press("ok_btn").run();
    }
  }

  std::string other;
};

TEST_F(DialogObjectGoneTest, NothingTypedAfterItsObjectLeftThePlanReachesIt) {
  const bool rewrite = test::rewritingTables();
  const test::KeptTable expected = test::readKeptTable(tablePath());
  test::KeptTable seen = expected;
  std::vector<std::string> wrong;
  for (const Kind& k : kKinds) {
    for (const Route& r : kRoutes) {
      const std::string key = std::string(k.name) + " / " + r.name;
      const Drawn d = drawObject(k);
      ASSERT_NE(d.object, hg::kRoot) << key;
      pickAndRightPress(d.x, d.y, X0 + 20.9, Y0 + 15.8);
      ASSERT_NE(dialog(k.window), hg::kRoot) << key;
      const std::string before = plan();
      takeAway(r, k, d);
      // Some objects record no undo entry for their drawing, and only a line with a vertex
      // between its ends divides: such a route leaves the object in the plan, and its dialog
      // goes on editing it.
      if (!takenAwayFromPlan(d.object) && dialog(k.window) != hg::kRoot) {
        seen[key] = "stays in the plan";
        if (!rewrite && expected.count(key) && expected.at(key) != seen[key])
          wrong.push_back(key + ": left in the plan, the table says " + expected.at(key));
        user.close(hg::get(dialog(k.window), "Name").str()).run();
        drawingNeedsSaving() ? newJobWithoutSaving() : newJob();
        continue;
      }
      const std::string gone = plan();
      const hg::Handle w = dialog(k.window);
      std::string outcome = w == hg::kRoot ? "dialog closed" : "dialog open";
      if (w != hg::kRoot) {
        wrong.push_back(key + ": the dialog stays open on an object no longer in the plan");
        type(w, k.field, k.typed);
        if (hg::ishandle(w)) press(w, k.ok);
      }
      if (plan() != gone) {
        outcome += "; the typed value reached the plan";
        wrong.push_back(key + ": what was typed after the object went reached the plan" +
                        difference(gone, plan()));
      }
      if (*r.back) {
        menu(r.back);
        const std::string back = plan();
        const bool same = back == before;
        outcome += same ? "; taken back: the plan as before" : "; taken back: the plan differs";
        if (!same)
          wrong.push_back(key + ": taken back, the plan is not as it was before" +
                          difference(before, back));
        if (dialog(k.window) != hg::kRoot) {
          outcome += ", a dialog open";
          wrong.push_back(key + ": taken back, a dialog is open again");
        }
      }
      seen[key] = outcome;
      const auto want = expected.find(key);
      if (!rewrite && (want == expected.end() || want->second != outcome))
        wrong.push_back(key + "\n      left   " + outcome + "\n      table  " +
                        (want == expected.end() ? "(no row)" : want->second));
      if (dialog(k.window) != hg::kRoot) user.close(hg::get(dialog(k.window), "Name").str()).run();
      if (drawingNeedsSaving())
        newJobWithoutSaving();
      else
        newJob();
    }
  }
  if (rewrite)
    test::writeKeptTable(tablePath(),
                         "# A property dialog opened on its object, the object taken away by a "
                         "route, a value typed\n# into the dialog and OK pressed if it is still "
                         "open, then the route taken back where\n# it can be: what each case "
                         "left. Written with CALVIAN_REWRITE_TABLES=1; review the diff.\n",
                         seen);
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cases differ:" << report;
}

}  // namespace
}  // namespace calvian
