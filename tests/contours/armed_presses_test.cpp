// A press in the plan goes to the armed tool, whatever lies under the pointer: every tool of the
// Draw, Calculate and Edit menus pressed on a contour line, a shaded area, a closed ring, a text
// and empty ground of one plan; and presses made while a drop path is computed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/drawing_actions.h"
#include "contour_drops_fixture.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "held_helper.h"
#include "kept_table.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/text_extent.h"
#include "scratch_folder.h"

namespace calvian::contours {
namespace {

using val::Value;

struct Target {
  const char* name;
  hg::Handle object;  // the drawing axes for empty ground
  double x, y;
};

// The k72 action a menu row runs, or "" for a row of another kind.
std::string actionOf(hg::Handle row) {
  const std::string cb = hg::get(row, "Callback").str();
  const std::string open = "k72('";
  if (cb.rfind(open, 0) != 0 || cb.size() < open.size() + 2) return {};
  return cb.substr(open.size(), cb.size() - open.size() - 2);
}

// Whether the action arms an interaction mode of the plan, by the program's own tables: it names
// a mode, or its arming row sets one (or hands on to an action that does).
bool armsAMode(const std::string& action) {
  if (action.empty()) return false;
  if (editor::findMode(action)) return true;
  for (std::span<const ArmingRow> rows : {drawingArmingRows(), textArmingRows()})
    for (const ArmingRow& r : rows)
      if (action == r.action) return r.mode ? *r.mode != '\0' : r.followUp != nullptr;
  return false;
}

std::string withoutMnemonic(std::string label) {
  std::erase(label, '&');
  return label;
}

// One object as far as a press can change it.
std::string fingerprint(hg::Handle h) {
  std::ostringstream s;
  s << hg::get(h, "Visible").str() << hg::get(h, "Selected").str();
  const hg::Type t = hg::typeOf(h);
  if (t == hg::Type::Line || t == hg::Type::Patch) {
    for (double v : hg::xdataOf(h)) s << ' ' << v;
    for (double v : hg::ydataOf(h)) s << ' ' << v;
  } else if (t == hg::Type::Text) {
    s << hg::get(h, "String").str();
    for (double v : hg::get(h, "Position").toVector()) s << ' ' << v;
  }
  return s.str();
}

class ArmedPressesTest : public test::ContourDropsFixture {
 protected:
  // File › Import › DXF of a file with one closed polyline through these vertices (relative to
  // X0, Y0): the line drawn.
  hg::Handle importRing(const Vertices& v) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" +
                      std::to_string(v.size() + 1) + "\n70\n0\n";
    char line[80];
    for (std::size_t i = 0; i <= v.size(); ++i) {
      const auto& p = v[i % v.size()];
      std::snprintf(line, sizeof line, "10\n%.4f\n20\n%.4f\n", X0 + p[0], Y0 + p[1]);
      dxf += line;
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    const hg::Handles before = drawing();
    dialogs.chooseFile(home.write("ring.dxf", dxf).string());
    menu("importarDXF");
    const hg::Handles made = madeSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }

  // A text written with the text tool at (x, y) relative to X0, Y0.
  hg::Handle writeText(double x, double y, const std::string& words) {
    const hg::Handles before = drawing();
    UserProgramTest::press(fig(), "BTNmenuDibujarTextos");
    clickAt(x, y);
    UserProgramTest::type(fig(), "textoingresado", words);
    clickAt(x, y);
    rightClickAt(x, y);
    for (hg::Handle h : madeSince(before, hg::Type::Text))
      if (hg::get(h, "String").str() == words) return h;
    return hg::kRoot;
  }

  // Calculate › Dam on the terrain model: the axis by two presses, the four values typed, the
  // press on the reservoir side and the volume report closed. The shaded areas it drew.
  hg::Handles buildDam(double x0, double y0, double x1, double y1, double sx, double sy) {
    const hg::Handles before = drawing();
    menu("dibujarRepresa");
    clickAt(x0, y0);
    user.moveTo("QUELVARAXES", X0 + x1, Y0 + y1).run();
    clickAt(x1, y1);
    user.in(fig())
        .type("especificarAncho", "1.5")
        .type("especificarCota", "627")
        .type("especificarTaludInterior", "-45")
        .type("especificarTaludExterior", "-45")
        .in(hg::kRoot);
    user.click("QUELVARAXES", X0 + sx, Y0 + sy).press("OKButton").run();
    return shownSince(before, hg::Type::Patch);
  }

  // The plan: the survey of the valley side and its contour lines by the linear method over a
  // triangulation, a dam with its shaded areas, a closed ring and a text.
  std::vector<Target> plan() {
    survey(45);
    openWindow();
    choosePolygon({{3.1, 2.2}, {32.4, 2.9}, {31.8, 26.1}, {2.7, 25.3}});
    chooseMethod(3);
    typeLevels("620", "2.5", "640");
    const hg::Handles before = drawing();
    calculate();
    press("pushbutton1");  // the window closed
    hg::Handle contour = hg::kRoot;
    for (hg::Handle h : shownSince(before, hg::Type::Line))
      if (hg::xdataOf(h).size() >= 6 &&
          (contour == hg::kRoot || hg::xdataOf(h).size() > hg::xdataOf(contour).size()))
        contour = h;
    std::vector<Target> targets;
    if (contour == hg::kRoot) {
      ADD_FAILURE() << "no contour line";
      return targets;
    }
    const hg::Handles shaded = buildDam(15.1, 10.3, 14.6, 17.7, 12.2, 14.1);
    const hg::Handle ring = importRing({{40.3, 4.9}, {47.8, 5.6}, {48.4, 12.2}, {41.1, 11.7}});
    const hg::Handle text = writeText(40.7, 19.4, "Gate post");
    if (shaded.empty() || ring == hg::kRoot || text == hg::kRoot) {
      ADD_FAILURE() << "shaded " << shaded.size() << " ring " << ring << " text " << text;
      return targets;
    }
    hg::set(ax(),
            {{"XLim", Value::row({X0 - 2, X0 + 52})}, {"YLim", Value::row({Y0 - 2, Y0 + 30})}});

    // On each: the middle of one of its edges, or of its letters; a shaded area in its middle.
    const auto cx = hg::xdataOf(contour), cy = hg::ydataOf(contour);
    const std::size_t k = cx.size() / 2;
    targets.push_back({"contour line", contour, (cx[k] + cx[k + 1]) / 2, (cy[k] + cy[k + 1]) / 2});
    hg::Handle area = shaded[0];
    for (hg::Handle h : shaded)
      if (hg::xdataOf(h).size() > hg::xdataOf(area).size()) area = h;
    double mx = 0, my = 0;
    for (double v : hg::xdataOf(area)) mx += v / double(hg::xdataOf(area).size());
    for (double v : hg::ydataOf(area)) my += v / double(hg::ydataOf(area).size());
    targets.push_back({"shaded area", area, mx, my});
    targets.push_back({"closed ring", ring, X0 + 44.05, Y0 + 5.25});
    const auto e = hg::get(text, "Extent").toVector();
    targets.push_back({"text", text, e[0] + e[2] / 2, e[1] + e[3] / 2});
    targets.push_back({"empty ground", ax(), X0 + 36.3, Y0 + 27.6});
    return targets;
  }

  // The rows of the Draw, Calculate and Edit menus that arm a mode of the plan.
  static std::vector<hg::Handle> modeRows() {
    std::vector<hg::Handle> rows;
    for (hg::Handle top : hg::allChildren(fig())) {
      if (hg::typeOf(top) != hg::Type::Uimenu) continue;
      const std::string label = withoutMnemonic(hg::get(top, "Label").str());
      if (label != "Draw" && label != "Calculate" && label != "Edit") continue;
      for (hg::Handle row : hg::findall(top, hg::Query().type(hg::Type::Uimenu)))
        if (row != top && armsAMode(actionOf(row))) rows.push_back(row);
    }
    return rows;
  }

  struct Snapshot {
    std::string mode, status, motion;
    std::size_t undo = 0, pending = 0, boxes = 0;
    int pauses = 0;
    std::map<hg::Handle, std::string> objects;
  };
  Snapshot snapshot() const {
    Snapshot s;
    s.mode = programState().OpEnDibujo;
    s.status = status();
    s.motion = handler("WindowButtonMotionFcn");
    s.undo = programState().undoList.size();
    const EditorState& e = editorState();
    s.pending = e.origenSegmento.size() + e.origenPoligonal.size() + e.patchPoligonal.size() +
                e.objPersistente.size() + e.objPersistente2.size() + e.objPersistente3.size();
    for (hg::Handle c : hg::findobj(fig(), hg::Query().type(hg::Type::Uicontrol)))
      if (hg::get(c, "Style").str() == "edit") ++s.boxes;
    s.pauses = user.pauses();
    for (hg::Handle h : drawing()) s.objects[h] = fingerprint(h);
    return s;
  }
  static std::string handler(const char* name) { return hg::get(fig(), name).str(); }

  // What the press did, as a line of the table; empty when it did nothing at all.
  static std::string whatItDid(const Snapshot& a, const Snapshot& b, const std::string& box,
                               hg::Handle target) {
    std::vector<std::string> did;
    if (!box.empty()) did.push_back("said \"" + box + "\"");
    if (b.status != a.status) did.push_back("status \"" + b.status + "\"");
    if (b.mode != a.mode) did.push_back("mode " + b.mode);
    if (b.undo != a.undo) did.push_back("undo entry");
    int made = 0, changed = 0;
    bool tookTarget = false;
    for (const auto& [h, print] : b.objects) {
      const auto was = a.objects.find(h);
      if (was == a.objects.end()) {
        ++made;
      } else if (was->second != print) {
        ++changed;
        if (h == target) tookTarget = true;
      }
    }
    for (const auto& [h, print] : a.objects)
      if (!b.objects.count(h)) {
        ++changed;
        if (h == target) tookTarget = true;
      }
    if (tookTarget) did.push_back("changed it");
    if (made) did.push_back("made " + std::to_string(made));
    if (changed > int(tookTarget)) did.push_back("changed others");
    if (b.pending != a.pending || b.motion != a.motion) did.push_back("pending");
    if (b.boxes != a.boxes) did.push_back("typing box");
    if (b.pauses != a.pauses) did.push_back("flash");
    std::string line;
    for (const std::string& d : did) line += (line.empty() ? "" : ", ") + d;
    return line;
  }

  // A box the press opened: its words, and it is closed as its user closes it.
  std::string answerBox(const std::set<hg::Handle>& windows) {
    std::string words;
    for (hg::Handle f : hg::allChildren(hg::kRoot)) {
      if (hg::typeOf(f) != hg::Type::Figure || windows.count(f) || !visible(f)) continue;
      std::string said;
      for (hg::Type type : {hg::Type::Text, hg::Type::Uicontrol})
        for (hg::Handle t : hg::findall(f, hg::Query().type(type)))
          if (type == hg::Type::Text || hg::get(t, "Style").str() == "text")
            for (const std::string& line : hg::textLinesOf(hg::get(t, "String")))
              said += (said.empty() ? "" : " ") + line;
      words += said.empty() ? "a box" : said;
      hg::closeRequest(f);
    }
    return words;
  }

  // Back to the plan as it was: the armed tool ended by choosing it again, its undo entries
  // taken back by Edit › Undo, and what it left without one (a rubber line, a freehand line)
  // and its selection cleared.
  void restore(hg::Handle row, const Snapshot& before) {
    user.in(hg::kRoot).menu(hg::tagOf(row)).run();
    while (programState().undoList.size() > before.undo) {
      const std::size_t n = programState().undoList.size();
      menu("deshacer");
      if (programState().undoList.size() >= n) break;
    }
    for (hg::Handle h : drawing())
      if (!before.objects.count(h)) hg::deleteObject(h);
    for (hg::Handle h : drawing()) hg::set(h, "Selected", Value("off"));
  }
};

// The presses a tool takes without anything to show: a click on the bare ground that clears a
// selection there is none of; and the tools that act on a drag, for which a click without motion
// measures or moves nothing. The line-editing tools say that they wait for a line instead.
// The elevation labels off the terrain model: the press repeats the tool's hint, which says what
// to press.
bool quiet(const std::string& mode, bool onGround, const std::string& status) {
  // A press of the moving tool that does not drag moves nothing, and records nothing.
  for (const char* m : {"medirDinamicamente", "seleccionarTodo", "moverSeleccion"})
    if (mode == m) return true;
  if (mode == "xplorar" && status == texto("xplorador")) return true;
  if (!onGround) return false;
  for (const char* m : {"seleccionPorPicado", "seleccionarPorTramo", "unirPoligonales"})
    if (mode == m) return true;
  return false;
}

// The kept table of what each press did: "row (mode) on the target | what it did".
std::filesystem::path pressTable() {
  return std::filesystem::path(CALVIAN_FIXTURES).parent_path() / "contours" / "armed_presses" /
         "presses.txt";
}

test::KeptTable readPressTable() {
  return test::readKeptTable(pressTable());
}

void writePressTable(const test::KeptTable& t) {
  test::writeKeptTable(pressTable(),
                       "# What a press on each object of the plan did with each tool of the Draw, "
                       "Calculate and\n# Edit menus armed. Written by scripts/rewrite-tables; "
                       "review the diff.\n",
                       t);
}

// Every tool of the three menus on each object of the plan. A press is never lost: each tool
// takes the object, places a point there, or says why not. The tools whose objects have no role
// for them take the press as a point where it lands.
TEST_F(ArmedPressesTest, EveryToolAnswersAPressOnEveryKindOfObject) {
  const std::vector<Target> targets = plan();
  ASSERT_EQ(targets.size(), 5u) << "the plan could not be made";
  const std::vector<hg::Handle> rows = modeRows();
  ASSERT_GE(rows.size(), 30u);
  std::set<hg::Handle> windows;
  for (hg::Handle f : hg::allChildren(hg::kRoot)) windows.insert(f);
  const double tol = programState().valoresPorDefecto.findField("tol")->number(0);

  std::set<std::string> modes;
  std::map<std::string, std::string> seen;
  for (hg::Handle row : rows) {
    const std::string tag = hg::tagOf(row);
    if (!enabled(row)) {
      seen[tag] = "not enabled";
      continue;
    }
    for (const Target& t : targets) {
      SCOPED_TRACE(tag + " on the " + t.name);
      ASSERT_TRUE(editor::alive(t.object) && (t.object == ax() || visible(t.object)));
      user.in(hg::kRoot).menu(tag).run();
      const std::string mode = programState().OpEnDibujo;
      ASSERT_NE(editor::findMode(mode), nullptr) << "the row armed \"" << mode << "\"";
      modes.insert(mode);
      for (hg::Handle f : hg::allChildren(hg::kRoot)) windows.insert(f);
      user.moveTo("QUELVARAXES", t.x, t.y).run();  // the pointer comes to the spot first
      const Snapshot before = snapshot();
      std::string box;
      user.click("QUELVARAXES", t.x, t.y).then("a box", [&] { box = answerBox(windows); }).run();
      const Snapshot after = snapshot();
      const std::string did = whatItDid(before, after, box, t.object);
      seen[tag + " (" + mode + ") on the " + t.name] = did.empty() ? "-" : did;
      if (!quiet(mode, t.object == ax(), after.status)) {
        EXPECT_FALSE(did.empty()) << "the press was lost";
      }

      // No role for what lies there: the dam's first end and the polygon's first vertex are the
      // press point, or a vertex within the snap tolerance.
      const EditorState& e = editorState();
      const PointRows* anchor = mode == "dibujarRepresa"           ? &e.origenSegmento
                                : mode == "dibujarPoligonoCerrado" ? &e.origenPoligonal
                                                                   : nullptr;
      if (anchor && anchor->empty()) {
        ADD_FAILURE() << "no point was placed";
      } else if (anchor) {
        EXPECT_LE(std::hypot((*anchor)[0][0] - t.x, (*anchor)[0][1] - t.y), tol);
      }
      restore(row, before);
    }
  }
  // Each press did what the kept table says: a tool that answers otherwise than it did, even
  // with something, differs.
  if (test::rewritingTables()) writePressTable(seen);
  const std::map<std::string, std::string> expected = readPressTable();
  std::string wrong;
  for (const auto& [key, did] : seen) {
    const auto want = expected.find(key);
    if (want == expected.end() || want->second != did)
      wrong += "\n  " + key + ": " + did +
               "\n    table: " + (want == expected.end() ? "(no row)" : want->second);
  }
  for (const auto& [key, did] : expected)
    if (!seen.count(key)) wrong += "\n  " + key + ": the table's press was not made";
  EXPECT_TRUE(wrong.empty()) << "presses differ from the table:" << wrong;
  std::cout << "modes of the table: " << modes.size() << " from " << rows.size() << " rows, "
            << seen.size() << " presses\n";
}

// Calculate › Drop and bubble paths: a press in the plan while a path is computed is the start of
// the next path, not lost.
TEST_F(ArmedPressesTest, APressWhileADropPathIsComputedStartsTheNextOne) {
  surveyOf(bowl);
  menu("menugotas");
  chooseGround();
  typedKriging("1", "30");
  menu("setearAlgoritmoGotas2");
  test::ScratchFolder helpers;
  const test::HeldHelper helper(helpers.path(), "tavrop-gota2");
  user.in(window()).press("pushbutton19").in(hg::kRoot);
  user.click("QUELVARAXES", X0 + 5.2, Y0 + 6.1);
  user.duringPause()
      .click("QUELVARAXES", X0 + 26.3, Y0 + 24.4)
      .then("let the helper answer", [&] { helper.release(); })
      .duringWaits();
  user.key("\r", "return");
  user.run();
  const hg::Handles& gotas = contourState().Gotas;
  ASSERT_EQ(gotas.size(), 2u);
  EXPECT_NEAR(hg::xdataOf(gotas[1])[0], X0 + 26.3, 0.05);
  EXPECT_NEAR(hg::ydataOf(gotas[1])[0], Y0 + 24.4, 0.05);
  EXPECT_TRUE(enabled("pushbutton19"));
}

}  // namespace
}  // namespace calvian::contours
