// The points of an import and the same points as ordinary objects, side by side: one plan made
// twice, once with the survey imported (the points kept as rows of the import) and once with
// the same points remade one by one as whole objects, then every edit of the Edit, Layers and
// File menus and of the selection, property and label tools applied alike to both. Whatever
// the storage, the user must meet the same plan: the same picture (pixel for pixel, drawn step
// by step and drawn afresh), the same objects with the same properties, the same picks and
// choices, the same saved job, the same plan reopened and the same DXF drawing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "job_user.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_renderer.h"
#include "state/drawing_state.h"

namespace calvian {
namespace {

using val::Value;

// A survey on a curved bank at survey coordinates: shots at irregular places (no grid, no
// alignment), four codes, one place measured twice with two
// heights and one shot repeated whole.
struct Shot {
  double x, y, z;
  const char* code;
};
std::vector<Shot> survey(int count = 46) {
  constexpr double X0 = 512341.27, Y0 = 4601228.64;
  const char* codes[] = {"BORDE", "EJE", "ARBOL", "CERCO", "EJE", "BORDE", "BORDE"};
  std::vector<Shot> shots;
  for (int k = 0; k < count; ++k) {
    const double u = 0.5 + 0.5 * std::sin(12.9898 * k + 0.3), v = 0.5 + 0.5 * std::cos(7.233 * k);
    const double x = X0 + 1.3 + 37.1 * u + 0.8 * std::sin(3.1 * v);
    const double y = Y0 + 1.1 + 27.4 * v + 0.05 * x - 0.05 * X0;
    shots.push_back(
        {x, y, 812.4 + 0.031 * (x - X0) + 1.7 * std::sin((y - Y0) / 5.3), codes[(k * 5) % 7]});
  }
  shots.push_back({shots[9].x, shots[9].y, shots[9].z + 0.42, "EJE"});  // measured twice
  shots.push_back(shots[21]);                                           // repeated whole
  return shots;
}

std::string fileOf(const std::vector<Shot>& shots, std::size_t first) {
  std::string text;
  char line[200];
  for (std::size_t i = 0; i < shots.size(); ++i) {
    std::snprintf(line, sizeof line, "%zu,%.3f,%.3f,%.3f,%s\n", first + i, shots[i].x, shots[i].y,
                  shots[i].z, shots[i].code);
    text += line;
  }
  return text;
}

std::string printed(const Value& v) {
  if (v.isChar()) return "'" + v.str() + "'";
  if (v.isNumeric()) {
    std::ostringstream out;
    out.precision(12);
    out << "[";
    for (std::size_t i = 0; i < v.numel(); ++i) out << (i ? " " : "") << v.number(i);
    out << "]";
    return out.str();
  }
  return "<value>";
}

// What the user meets after an edit, in one of the two forms.
struct Outcome {
  QImage stepByStep, afresh, reopened;
  std::vector<std::map<std::string, Value>> objects, reopenedObjects;
  std::vector<std::string> selected;
  std::vector<std::string> chosen;  // x y z and the owner's tag of each chosen point
  std::string dxf;
};

class PointFormsTest;
struct Edit {
  const char* what;
  std::function<void(PointFormsTest&)> apply;
  bool changes = true;  // whether the plan ends changed (or data chosen)
};

void PrintTo(const Edit& edit, std::ostream* out) {
  *out << edit.what;
}

class PointFormsTest : public test::JobUserTest {
 public:
  // Every edit the menus and tools offer on points, each as the user makes it.
  static std::vector<Edit> edits();

 protected:
  static constexpr double X0 = 512341.27, Y0 = 4601228.64;
  enum class Form { Rows, Whole };

  void SetUp() override {
    JobUserTest::SetUp();
    if (HasFatalFailure()) return;
    if (!QGuiApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "app_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
  }

  static void showPlan() { setView(X0, X0 + 40, Y0, Y0 + 30); }

  // The plan of the survey in one form: the first shots imported with black point edges, the
  // rest with red ones (two imports, two looks), the view and the snap tolerance set. In the
  // whole form each point is then remade as an ordinary object with the values it had, in the
  // same order among the plan's objects.
  void makePlan(Form form) {
    const std::vector<Shot> shots = survey();
    const std::vector<Shot> first(shots.begin(), shots.begin() + 30);
    const std::vector<Shot> second(shots.begin() + 30, shots.end());
    dialogs.chooseColor({0, 0, 0});
    menu("setearMarkerEdgeColorDefecto");
    dialogs.chooseFile(home.write("levantamiento1.csv", fileOf(first, 100)).string());
    menu("importarDatos");
    dialogs.chooseColor({1, 0, 0});
    menu("setearMarkerEdgeColorDefecto");
    dialogs.chooseFile(home.write("levantamiento2.csv", fileOf(second, 200)).string());
    menu("importarDatos");
    setView(X0 + 30, X0 + 32, Y0 + 20, Y0 + 21.5);
    snapTolerance(X0 + 30.5, Y0 + 20.5, 0.125, 0.05);
    showPlan();
    points_.clear();
    for (hg::Handle h : drawing())
      if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) points_.push_back(h);
    ASSERT_EQ(points_.size(), shots.size());
    std::size_t rows = 0;
    for (hg::Handle h : points_) rows += hg::world().waitingRow(h) != nullptr;
    ASSERT_EQ(rows, points_.size()) << "an import keeps its points as rows";
    if (form == Form::Whole) remakeWhole();
  }

  void remakeWhole() {
    static const char* kOwn[] = {"XData",           "YData",           "ZData",     "Tag",
                                 "UserData",        "Color",           "Marker",    "MarkerSize",
                                 "MarkerEdgeColor", "MarkerFaceColor", "LineStyle", "LineWidth",
                                 "Visible"};
    hg::Handles remade;
    // Oldest first, so that each new object lands where its row stood (newest first).
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
      const Value before = hg::getAll(*it);
      hg::PropList props;
      for (const char* name : kOwn) props.emplace_back(name, hg::get(*it, name));
      hg::deleteObject(*it);
      const hg::Handle h = hg::create(hg::Type::Line, ax(), props);
      ASSERT_EQ(hg::world().waitingRow(h), nullptr);
      ASSERT_EQ(differences(before, hg::getAll(h)), "");
      remade.insert(remade.begin(), h);
    }
    points_ = remade;
  }

  // The properties of two objects that differ (handles of the tree left out).
  static std::string differences(const Value& a, const Value& b) {
    std::string out;
    for (const std::string& f : a.fieldNames()) {
      if (f == "Parent" || f == "Children") continue;
      const Value* other = b.findField(f);
      if (!other || !(*other == a.field(f)))
        out += f + ": " + printed(a.field(f)) + " / " + (other ? printed(*other) : "none") + "\n";
    }
    return out;
  }

  // A label's tag names its point by its handle, which differs from form to form and from
  // session to session: such tags are compared as what they are.
  static bool namesHandle(const std::string& tag) {
    const std::size_t dot = tag.find('.');
    if (dot == 0 || dot == std::string::npos || tag.size() != dot + 5) return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
      if (i != dot && !std::isdigit(static_cast<unsigned char>(tag[i]))) return false;
    return true;
  }

  static std::vector<std::map<std::string, Value>> objectsOfPlan() {
    std::vector<std::map<std::string, Value>> out;
    for (hg::Handle h : drawing()) {
      const Value all = hg::getAll(h);
      std::map<std::string, Value> props;
      for (const std::string& f : all.fieldNames())
        if (f != "Parent" && f != "Children") props[f] = all.field(f);
      // A label's tag names its point by handle: the point's own tag stands for it here.
      if (namesHandle(hg::tagOf(h))) props["Tag"] = Value("names a handle");
      props["Type"] = Value(std::string(hg::typeName(hg::typeOf(h))));
      out.push_back(std::move(props));
    }
    return out;
  }

  // Tags of the selected objects, newest first.
  static std::vector<std::string> selectedTags() {
    std::vector<std::string> out;
    for (hg::Handle h : drawing())
      if (hg::get(h, "Selected").str() == "on")
        out.push_back(std::string(hg::typeName(hg::typeOf(h))) + " " + hg::tagOf(h));
    return out;
  }

  // Presses relative to the survey's corner.
  void at(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click(kPlan, X0 + x, Y0 + y, b).run();
  }
  void selectRectangle(double x0, double y0, double x1, double y1) {
    menu("seleccionPorRectangulo");
    at(x0, y0);
    at(x1, y1);
  }
  void selectRegion(const std::vector<std::array<double, 2>>& corners) {
    menu("seleccionarPorRegion");
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) at(corners[i][0], corners[i][1]);
    at(corners.back()[0], corners.back()[1], hg::MouseButton::Right);
  }
  // The points of the rectangle from (2, 2) to (21, 16), chosen, dragged by the user from
  // (10, 10) by (dx, dy).
  void moveChosenCorner(double dx, double dy, bool chosen = false) {
    if (!chosen) selectRectangle(2, 2, 21, 16);
    menu("moverSeleccion");
    user.drag(kPlan, X0 + 10, Y0 + 10, X0 + 10 + dx, Y0 + 10 + dy, 2).run();
  }
  // Most of the survey chosen as the terrain model's data through its polygon, and the window
  // closed.
  void chooseMostOfTheSurvey() {
    chooseData(
        {{X0 + 3, Y0 + 2}, {X0 + 34.5, Y0 + 4.1}, {X0 + 30.2, Y0 + 27.6}, {X0 + 2.4, Y0 + 22.9}});
    closeContourWindow();
  }
  // The point of the survey's shot k, relative to the corner.
  static std::array<double, 2> shot(std::size_t k) {
    const Shot s = survey()[k];
    return {s.x - X0, s.y - Y0};
  }

  Outcome outcome(render::FigureRenderer& stepByStep, const std::string& name) {
    Outcome o;
    o.stepByStep = stepByStep.render();
    {
      render::FigureRenderer fresh(fig());
      o.afresh = fresh.render();
    }
    o.objects = objectsOfPlan();
    o.selected = selectedTags();
    for (const auto& row : programState().seleccionados) {
      char text[160];
      std::snprintf(text, sizeof text, "%.4f %.4f %.4f ", row[0], row[1], row[2]);
      o.chosen.push_back(text + hg::tagOf(row[3]));
    }
    const std::string dxf = (home / (name + ".dxf")).string();
    dialogs.chooseFile(dxf);
    menu("guardarDXF2D");
    std::ifstream in(dxf);
    std::stringstream text;
    text << in.rdbuf();
    o.dxf = text.str();
    const std::string job = saveAs(name + ".tmt");
    newJob();
    openJob(job);
    showPlan();
    {
      render::FigureRenderer reopened(fig());
      o.reopened = reopened.render();
    }
    o.reopenedObjects = objectsOfPlan();
    return o;
  }

  // The plan made in `form`, `edit` applied as the user applies it, and what the user meets.
  Outcome run(Form form, const std::function<void(PointFormsTest&)>& edit) {
    // Both forms start from File › New, the first plan not kept.
    user.in(hg::kRoot).menu("nuevo");
    if (programState().DebeGuardar) user.press("Btn2");
    user.run();
    makePlan(form);
    render::FigureRenderer stepByStep(fig());
    stepByStep.render();
    const auto before = objectsOfPlan();
    const std::size_t madeBefore = hg::world().rowRecords();
    edit(*this);
    madeWhole_ = hg::world().rowRecords() - madeBefore;
    changed_ = objectsOfPlan() != before || !programState().seleccionados.empty();
    return outcome(stepByStep, form == Form::Rows ? "rows" : "whole");
  }

  static int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }

  static void compareObjects(const std::vector<std::map<std::string, Value>>& a,
                             const std::vector<std::map<std::string, Value>>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (const auto& [name, value] : a[i]) {
        const auto other = b[i].find(name);
        if (other == b[i].end()) {
          ADD_FAILURE() << what << ": object " << i << " lacks " << name;
          continue;
        }
        EXPECT_TRUE(other->second == value)
            << what << ": object " << i << " (" << printed(a[i].at("Tag")) << ") " << name
            << ": rows " << printed(value) << ", whole " << printed(other->second);
      }
    }
  }

  static void compare(const Outcome& rows, const Outcome& whole) {
    EXPECT_EQ(differingPixels(rows.stepByStep, rows.afresh), 0) << "rows: drawn step by step";
    EXPECT_EQ(differingPixels(whole.stepByStep, whole.afresh), 0) << "whole: drawn step by step";
    EXPECT_EQ(differingPixels(rows.afresh, whole.afresh), 0) << "the pictures";
    EXPECT_EQ(differingPixels(rows.reopened, whole.reopened), 0) << "the reopened pictures";
    compareObjects(rows.objects, whole.objects, "the plan");
    compareObjects(rows.reopenedObjects, whole.reopenedObjects, "the reopened plan");
    compareObjects(rows.objects, rows.reopenedObjects, "rows saved and reopened");
    EXPECT_EQ(rows.selected, whole.selected);
    EXPECT_EQ(rows.chosen, whole.chosen);
    EXPECT_TRUE(rows.dxf == whole.dxf) << "the DXF drawings differ";
  }

  hg::Handles points_;         // the survey's points, newest first
  bool changed_ = false;       // whether the last edit changed the plan or chose data
  std::size_t madeWhole_ = 0;  // how many rows of the import the last edit made whole objects
};

class EveryEdit : public PointFormsTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(EveryEdit, MeetsTheSamePlanInBothForms) {
  const Outcome rows = run(Form::Rows, GetParam().apply);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(changed_, GetParam().changes) << "the edit was not made as the user makes it";
  EXPECT_EQ(madeWhole_, 0U) << "the imported points stay rows of their import";
  const Outcome whole = run(Form::Whole, GetParam().apply);
  ASSERT_FALSE(HasFatalFailure());
  compare(rows, whole);
}

std::vector<Edit> PointFormsTest::edits() {
  return {
      {"nothing", [](PointFormsTest&) {}, false},
      {"move", [](PointFormsTest& t) { t.moveChosenCorner(3.5, -1.75); }},
      {"delete",
       [](PointFormsTest& t) {
         t.selectRectangle(18, 9, 33, 24);
         t.menu("menuEliminar");
       }},
      {"point dialog",
       [](PointFormsTest& t) {
         const auto p = shot(9);
         t.menu("seleccionPorPicado");
         t.at(p[0], p[1]);
         t.at(35, 2, hg::MouseButton::Right);
         const hg::Handle w = hg::findall(hg::kRoot, hg::Query().tag("proppuntos")).at(0);
         t.user.in(w)
             .press("pushbutton6")
             .press("pushbutton6")
             .type("edit3", "815.250")
             .type("edit4", "ESQUINA")
             .press("pushbutton12")
             .in(hg::kRoot)
             .run();
       }},
      {"labels",
       [](PointFormsTest& t) {
         t.selectRegion({{1, 1}, {25, 1.5}, {24, 29}, {1.5, 28}});
         t.press(t.fig(), "BTNverDatosPuntos");
         t.press(t.fig(), "BTNverDatosPuntos");
       }},
      {"choose by polygon, then move",
       [](PointFormsTest& t) {
         t.chooseMostOfTheSurvey();
         t.moveChosenCorner(3.5, -1.75);
       }},
      {"copy, then move",
       [](PointFormsTest& t) {
         t.selectRectangle(2, 2, 21, 16);
         t.menu("copiar");
         t.moveChosenCorner(-2.75, 2.5, true);
       }},
      {"move, undo",
       [](PointFormsTest& t) {
         t.moveChosenCorner(3.5, -1.75);
         t.menu("deshacer");
       },
       false},
      {"delete, undo, redo",
       [](PointFormsTest& t) {
         t.selectRectangle(18, 9, 33, 24);
         t.menu("menuEliminar");
         t.menu("deshacer");
         t.menu("rehacer");
       }},
      {"copy, paste",
       [](PointFormsTest& t) {
         t.selectRectangle(5, 3, 26, 20);
         t.menu("copiar");
         t.menu("pegar");
       }},
      {"pick, the place measured twice among them",
       [](PointFormsTest& t) {
         t.menu("seleccionPorPicado");
         const auto a = shot(9), b = shot(30), c = shot(21);
         t.at(a[0], a[1]);
         t.user.pressAt(t.kPlan, X0 + b[0], Y0 + b[1], hg::MouseButton::Left, {.shift = true})
             .run();
         t.user.pressAt(t.kPlan, X0 + c[0], Y0 + c[1], hg::MouseButton::Left, {.shift = true})
             .run();
       }},
      {"cut, paste twice",
       [](PointFormsTest& t) {
         t.selectRegion({{12, 4}, {30, 6.5}, {27, 21}, {11.5, 18}});
         t.menu("cortar");
         t.menu("pegar");
         t.menu("pegar");
       }},
      {"hide a layer",
       [](PointFormsTest& t) {
         t.user.in(hg::kRoot).menu("mostrarLayers").press("lampara2").press("ok_btn").run();
       }},
      {"choose by polygon", [](PointFormsTest& t) { t.chooseMostOfTheSurvey(); }},
  };
}

// The plan window keeps its picture and paints again only what each step of the user changed.
// The imported points' store writes a moved point where the drawing reads it, and the drawing
// makes its groups of points again after a delete: steps of moves, deletes, undo and redo,
// painted one by one, must leave the picture a drawing that kept nothing paints. It holds only
// while the drawing is told of every point written, before the numbers change and after.
class MovesPaintedStepByStep : public PointFormsTest {
 protected:
  // One step as the user takes it: the points of a rectangle chosen and dragged by (dx, dy), the
  // points of the far side deleted, or the last change undone or made again.
  struct Step {
    enum Kind { Move, Delete, Undo, Redo } kind;
    std::array<double, 4> chosen{};  // the rectangle of a move
    double dx = 0, dy = 0;
  };
  static std::string printed(const Step& s) {
    char text[120];
    switch (s.kind) {
      case Step::Move:
        std::snprintf(text, sizeof text, "move (%g %g)-(%g %g) by %g %g", s.chosen[0], s.chosen[1],
                      s.chosen[2], s.chosen[3], s.dx, s.dy);
        return text;
      case Step::Delete:
        return "delete the far side";
      case Step::Undo:
        return "undo";
      case Step::Redo:
        return "redo";
    }
    return "";
  }
  void take(const Step& s) {
    switch (s.kind) {
      case Step::Move:
        selectRectangle(s.chosen[0], s.chosen[1], s.chosen[2], s.chosen[3]);
        moveChosenCorner(s.dx, s.dy, true);
        break;
      case Step::Delete:
        selectRectangle(26, 14, 40, 29);
        menu("menuEliminar");
        break;
      case Step::Undo:
        if (offered("deshacer")) menu("deshacer");
        break;
      case Step::Redo:
        if (offered("rehacer")) menu("rehacer");
        break;
    }
  }
  // Whether the menu row is there to press: a move of a rectangle that held no point leaves
  // nothing to undo.
  static bool offered(const char* tag) {
    const hg::Handles rows = hg::findall(hg::kRoot, hg::Query().tag(tag));
    return !rows.empty() && enabled(rows.front());
  }

  // Makes the plan of imported points, then takes the steps one by one, the kept picture painted
  // and compared with a fresh one after each: the steps up to the first after which they differ
  // are named.
  void paintStepByStep(const std::vector<Step>& steps) {
    user.in(hg::kRoot).menu("nuevo");
    if (programState().DebeGuardar) user.press("Btn2");
    user.run();
    // A survey dense enough that the drawing paints long runs of its points as groups, made
    // again when the deleted points come back.
    dialogs.chooseFile(home.write("levantamiento.csv", fileOf(survey(640), 1000)).string());
    menu("importarDatos");
    showPlan();
    render::FigureRenderer kept(fig());
    kept.render();
    std::string done;
    for (const Step& s : steps) {
      take(s);
      done += (done.empty() ? "" : ", ") + printed(s);
      const QImage painted = kept.render();
      render::FigureRenderer fresh(fig());
      ASSERT_EQ(differingPixels(painted, fresh.render()), 0) << "the kept picture after: " << done;
    }
    EXPECT_EQ(hg::world().rowRecords(), 0U) << "the imported points stay rows of their import";
  }

  static constexpr std::array<double, 4> kCorner = {2, 2, 21, 16}, kMiddle = {9.5, 6, 27, 19.5};
};

TEST_F(MovesPaintedStepByStep, KeptRows) {
  using S = Step;
  // Each row ends in a move of points the drawing reads in their store, undone or made again,
  // some after the drawing made its groups anew.
  const std::vector<std::vector<Step>> kRows = {
      {{S::Move, kCorner, 3.5, -1.75}, {S::Undo}},
      {{S::Move, kCorner, 3.5, -1.75}, {S::Delete}, {S::Undo}, {S::Undo}},
      {{S::Move, kCorner, 3.5, -1.75}, {S::Undo}, {S::Delete}, {S::Undo}, {S::Redo}},
      {{S::Move, kMiddle, -2.25, 1.5},
       {S::Move, kCorner, 1.25, 2.5},
       {S::Delete},
       {S::Undo},
       {S::Undo},
       {S::Undo},
       {S::Redo}},
  };
  for (const auto& row : kRows) {
    paintStepByStep(row);
    if (HasFatalFailure()) return;
  }
}

// Sequences drawn from a seeded generator, each step one the menus offer then: a move of a
// rectangle of the survey by any amount, a delete, or an undo or redo while there is one.
TEST_F(MovesPaintedStepByStep, SeededSequences) {
  std::mt19937 random(99041);
  std::uniform_real_distribution<double> corner(0, 30), side(4, 22), by(-6, 6);
  for (int n = 0; n < 4; ++n) {
    std::vector<Step> steps;
    int undos = 0, redos = 0;
    while (steps.size() < 8) {
      const auto kind = static_cast<Step::Kind>(std::uniform_int_distribution<int>(0, 3)(random));
      if ((kind == Step::Undo && undos == 0) || (kind == Step::Redo && redos == 0)) continue;
      Step s{kind};
      if (kind == Step::Move) {
        const double x = corner(random), y = corner(random) * 0.8;
        s.chosen = {x, y, x + side(random), y + side(random)};
        s.dx = std::round(by(random) * 4) / 4, s.dy = std::round(by(random) * 4) / 4;
      }
      undos += kind == Step::Undo ? -1 : kind == Step::Redo ? 1 : 0;
      redos += kind == Step::Undo ? 1 : kind == Step::Redo ? -1 : 0;
      if (kind == Step::Move || kind == Step::Delete) ++undos, redos = 0;
      steps.push_back(s);
    }
    paintStepByStep(steps);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(PointForms, EveryEdit, ::testing::ValuesIn(PointFormsTest::edits()),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace calvian
