// Work done after a job is saved is never discarded without the save-changes question: for each
// action that changes what the job file holds, the program started as it starts makes a saved
// job, the action is taken through its menu or window, and File › New must ask. Cancel keeps
// the work; Yes stores it in the job, which reads it back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/job_content.h"
#include "app/job_file.h"
#include "app/layer_actions.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/mat_file.h"
#include "platform/value/text_number.h"
#include "state/contour_state.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

class ChangedJobTest;
using Step = std::function<void(ChangedJobTest&)>;
// What the action made, in a form that compares before and after the question.
using Made = std::function<std::string(ChangedJobTest&)>;

struct Row {
  const char* name;
  Step prepare;  // before the save
  Step act;      // after the save: the change the question must protect
  Made made;
  bool yes = false;  // answer Yes and read the saved job back
};
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class ChangedJobTest : public test::UserProgramTest, public ::testing::WithParamInterface<Row> {
 public:
  static constexpr double X0 = 356412.83, Y0 = 6183297.41;
  using UserProgramTest::ax;
  using UserProgramTest::dialogs;
  using UserProgramTest::fig;
  using UserProgramTest::home;
  using UserProgramTest::menu;
  using UserProgramTest::user;

  // A hillside with a shallow gully along y = 19 and a ripple across it.
  static double ground(double x, double y) {
    return 148.2 + 0.42 * x - 0.0071 * (y - 19) * (y - 19) + 1.3 * std::sin(x / 7.3);
  }

  // Survey shots at irregular places over x in [2, 48], y in [1, 37], the site's corners, and
  // one place shot twice.
  void survey() {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    auto shot = [&](double x, double y) { pts.push_back({X0 + x, Y0 + y, ground(x, y)}); };
    for (int i = 0; i < 74; ++i) {
      const double y = 2 + 34 * u(rng);
      shot(3 + 44 * u(rng) + 0.007 * i, y);
    }
    for (auto [x, y] : {std::pair{1.6, 0.9}, {48.3, 1.4}, {47.8, 37.2}, {1.2, 36.8}}) shot(x, y);
    shot(21.4, 17.9);
    shot(21.4, 17.9);
    importPoints(pts);
  }

  void at(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click("QUELVARAXES", X0 + x, Y0 + y, b);
  }
  // A closed polygon clicked in the plan: a left press per vertex, a right press on the last.
  void polygon(const std::vector<std::pair<double, double>>& v) {
    user.in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) at(v[i].first, v[i].second);
    at(v.back().first, v.back().second, hg::MouseButton::Right);
  }
  void aroundTheSite() { polygon({{0.4, -0.3}, {49.6, 0.2}, {49.1, 38.4}, {-0.2, 38.1}}); }

  // A control of a tool window pressed, then whatever was queued for the dialogs it opens.
  void push(hg::Handle window, const char* tag) { user.in(window).press(tag).in(hg::kRoot).run(); }

  // Layers › Add a layer, which becomes the current one.
  void addLayer(const std::string& name) {
    user.in(hg::kRoot).menu("agregarLayer").type("Edit1", name).press("OK").run();
  }
  // A row of the layer list dialog, pressed where the user sees it.
  void pressListRow(const std::string& name) { user.pressLabelled(name); }
  // An open polyline drawn with the drawing tool.
  void polyline(const std::vector<std::pair<double, double>>& v) {
    menu("dibujarPoligonoAbierto");
    for (const auto& [x, y] : v) at(x, y);
    at(v.back().first, v.back().second, hg::MouseButton::Right);
    user.run();
  }

  // The profile window with the data chosen, a frame placed and the trace picked.
  static hg::Handle profiles() { return toolWindows().perf_fig; }
  void profileReady() {
    polyline(trace);
    menu("menuPerfiles");
    user.in(profiles()).press("pushbutton1");
    aroundTheSite();
    user.press("OKButton").run();
    user.in(profiles()).pick("popupmenu1", 3).in(hg::kRoot).run();
    push(profiles(), "pushbutton2");
    at(4.1, 39.7);
    at(31.6, 46.2);
    push(profiles(), "pushbutton5");
    at((trace[0].first + trace[1].first) / 2, (trace[0].second + trace[1].second) / 2);
    user.run();
  }

  // The volume window with the data, an integration region and a reference level of 160.
  static hg::Handle volumes() { return toolWindows().vol_fig; }
  void volumeReady(bool cutAreas) {
    menu("menuVolumenes");
    user.in(volumes()).press("pushbutton1");
    aroundTheSite();
    user.press("OKButton").run();
    user.in(volumes()).press("pushbutton2");
    polygon({{9.7, 6.2}, {33.4, 5.1}, {36.2, 27.9}, {21.3, 19.4}, {8.8, 29.3}});
    user.run();
    push(volumes(), "radiobutton3");
    user.in(volumes()).pick("popupmenu4", 2).in(hg::kRoot).type("Edit1", "160").press("OK").run();
    if (cutAreas) push(volumes(), "radiobutton1");
  }
  // Estandar, then the results window's buttons.
  void volumeResults(std::vector<const char*> buttons) {
    push(volumes(), "pushbutton5");
    for (const char* b : buttons) push(volumesState().outputmenuvol_fig, b);
  }

  // The contour window with the data chosen and the lines of a linear model drawn.
  static hg::Handle contours() { return toolWindows().cniv_fig; }
  void contoursDrawn() {
    menu("menucnivel");
    user.in(contours()).press("pushbutton10");
    aroundTheSite();
    user.press("OKButton").run();
    user.in(contours()).pick("popupmenu1", 3).in(hg::kRoot).run();
    user.in(contours()).type("edit1", "150").type("edit2", "3").type("edit3", "168").run();
    push(contours(), "pushbutton4");
  }

  // Objects of the plan with this tag, or of this type.
  static std::size_t tagged(const std::string& tag) {
    return hg::findall(ax(), hg::Query().tag(tag)).size();
  }
  static std::size_t ofType(hg::Type type) {
    return hg::findall(ax(), hg::Query().type(type)).size();
  }
  static std::string layers() {
    std::string out;
    for (const std::string& n : layerNames()) out += n + ";";
    return out;
  }

  // File › New: whether it asked to save, answering `answer` when it did.
  bool newAsks(const char* answer) {
    bool asked = false;
    user.in(hg::kRoot).menu("nuevo").then("the save question", [&] {
      for (hg::Handle q : hg::findall(hg::kRoot, hg::Query().tag("Question")))
        if (hg::whyUnreachable(hg::figureOf(q)).empty()) asked = true;
      if (asked) user.press(answer);
    });
    user.run();
    return asked;
  }

  // The contour window with the data chosen.
  void contourData() {
    menu("menucnivel");
    user.in(contours()).press("pushbutton10");
    aroundTheSite();
    user.press("OKButton").run();
  }
  static std::string preference(const char* name) {
    const Value* v = programState().valoresPorDefecto.findField(name);
    return v ? val::mat2str(*v) : std::string("none");
  }
  static std::string describeVariogram() {
    const Value& v = terrainState().variograma;
    std::string out;
    if (v.isStruct())
      for (const std::string& f : v.fieldNames())
        out += f + "=" + (v.field(f).isChar() ? v.field(f).str() : val::mat2str(v.field(f))) + ";";
    return out;
  }

  // The survey with a second layer, current, and data chosen in the contour window with a typed
  // variogram; the contour window closed.
  void jobWithDataVariogramAndLayer() {
    survey();
    addLayer("Fences");
    contourData();
    user.in(contours()).pick("popupmenu1", 2).press("radiobutton8");
    user.type("edit5", "9.2").type("edit4", "45.5").in(hg::kRoot).run();
    push(contours(), "pushbutton1");
  }

  // The terrain window with the data chosen, then the model drawn.
  void terrainData() {
    menu("menumdt");
    user.in(toolWindows().mdt_fig).press("pushbutton1");
    aroundTheSite();
    user.press("OKButton").run();
  }
  void terrainModelDrawn() {
    user.in(toolWindows().mdt_fig).pick("popupmenu1", 3).in(hg::kRoot).run();
    push(toolWindows().mdt_fig, "pushbutton14");
    ASSERT_TRUE(hg::getappdata(fig(), "MDT").isStruct()) << "no terrain model was drawn";
  }

  const std::vector<std::pair<double, double>> trace{{6.3, 4.8}, {23.9, 30.7}, {44.1, 12.6}};
};

class QuietActionsTest : public ChangedJobTest {};

TEST_P(ChangedJobTest, NewAsksBeforeDiscardingWhatTheActionMade) {
  const Row& row = GetParam();
  survey();
  if (row.prepare) row.prepare(*this);
  const std::string path = (home / "hillside.tmt").string();
  saveJobAs(path);
  ASSERT_EQ(user.refusals().size(), 0u);
  const std::string before = row.made(*this);
  row.act(*this);
  const std::string made = row.made(*this);
  ASSERT_EQ(user.refusals().size(), 0u);
  ASSERT_NE(made, before) << "the action changed nothing";

  // Cancel: the job and what the action made stay.
  ASSERT_TRUE(newAsks("Btn3")) << "File › New discarded the work without asking";
  EXPECT_EQ(row.made(*this), made);
  EXPECT_EQ(hg::get(fig(), "Name").str(), tituloDe(path));
  if (!row.yes) return;

  // Yes: the job is saved under its name, and opening it shows the work again.
  const std::size_t fileDialogs = dialogs.fileRequests().size();
  ASSERT_TRUE(newAsks("Btn1"));
  EXPECT_EQ(dialogs.fileRequests().size(), fileDialogs) << "a titled job is saved without a dialog";
  EXPECT_NE(row.made(*this), made);
  openJob(path);
  EXPECT_EQ(row.made(*this), made);
}

const Row kRows[] = {
    {"AddLayer", nullptr, [](ChangedJobTest& t) { t.addLayer("Fences"); },
     [](ChangedJobTest&) { return ChangedJobTest::layers(); }, true},
    {"RenameLayer", nullptr,
     [](ChangedJobTest& t) {
       t.user.in(hg::kRoot).menu("renombrarLayer").pick("listbox", 1).press("ok_btn");
       t.user.type("Edit1", "Ground").press("OK").run();
     },
     [](ChangedJobTest&) { return ChangedJobTest::layers(); }},
    {"DeleteLayer",
     [](ChangedJobTest& t) {
       t.addLayer("Fences");
       t.polyline({{11.2, 3.4}, {12.9, 21.7}, {30.3, 22.8}});
     },
     [](ChangedJobTest& t) {
       t.user.in(hg::kRoot).menu("borrarLayer");
       t.pressListRow("Fences");
       t.user.press("ok_btn").run();
     },
     [](ChangedJobTest&) {
       return ChangedJobTest::layers() + std::to_string(ChangedJobTest::ofType(hg::Type::Line));
     }},
    {"HideLayer",
     [](ChangedJobTest& t) {
       t.addLayer("Fences");
       t.polyline({{11.2, 3.4}, {12.9, 21.7}, {30.3, 22.8}});
     },
     [](ChangedJobTest& t) {
       t.user.in(hg::kRoot).menu("mostrarLayers");
       t.pressListRow(texto("LAYERNombreLayerDefecto"));
       t.user.press("ok_btn").run();
     },
     [](ChangedJobTest&) {
       std::string shown;
       for (hg::Handle h : hg::findall(ChangedJobTest::ax(), hg::Query().type(hg::Type::Line)))
         shown += hg::get(h, "Visible").str() + ";";
       return shown;
     }},
    {"Hatch",
     [](ChangedJobTest& t) {
       t.menu("dibujarPoligonoCerrado");
       t.polygon({{9.7, 6.2}, {33.4, 5.1}, {36.2, 27.9}, {21.3, 19.4}, {8.8, 29.3}});
       t.user.run();
     },
     [](ChangedJobTest& t) {
       t.menu("menuRellenar");
       t.at(17.2, 14.6);
       t.user.run();
     },
     [](ChangedJobTest&) { return std::to_string(ChangedJobTest::ofType(hg::Type::Line)); }, true},
    {"DrawProfile", [](ChangedJobTest& t) { t.profileReady(); },
     [](ChangedJobTest& t) { t.push(ChangedJobTest::profiles(), "pushbutton3"); },
     [](ChangedJobTest&) {
       const auto& rows = editorState().p_handle;
       return rows.empty() || !hg::ishandle(rows[0].axes)
                  ? std::string("none")
                  : std::to_string(
                        hg::findall(rows[0].axes, hg::Query().type(hg::Type::Line)).size());
     }},
    {"CopyProfilesIntoThePlan",
     [](ChangedJobTest& t) {
       t.profileReady();
       t.push(ChangedJobTest::profiles(), "pushbutton3");
     },
     [](ChangedJobTest& t) { t.push(ChangedJobTest::profiles(), "pushbutton4"); },
     [](ChangedJobTest&) { return std::to_string(ChangedJobTest::tagged("DibujoPerfil:1")); }},
    {"EraseProfile",
     [](ChangedJobTest& t) {
       t.profileReady();
       t.push(ChangedJobTest::profiles(), "pushbutton3");
     },
     [](ChangedJobTest& t) { t.push(ChangedJobTest::profiles(), "pushbutton9"); },
     [](ChangedJobTest&) { return std::to_string(editorState().p_handle.size()); }},
    {"ProfileGrid",
     [](ChangedJobTest& t) {
       t.profileReady();
       t.push(ChangedJobTest::profiles(), "pushbutton3");
     },
     [](ChangedJobTest& t) { t.push(ChangedJobTest::profiles(), "radiobutton1"); },
     [](ChangedJobTest&) { return hg::get(editorState().p_handle.at(0).axes, "XGrid").str(); }},
    {"CutAreas", [](ChangedJobTest& t) { t.volumeReady(true); },
     [](ChangedJobTest& t) { t.volumeResults({"pushbutton4"}); },
     [](ChangedJobTest&) { return std::to_string(ChangedJobTest::tagged("desmonte")); }},
    {"VolumeResultLabels", [](ChangedJobTest& t) { t.volumeReady(false); },
     [](ChangedJobTest& t) {
       t.volumeResults({"pushbutton3", "pushbutton4"});
     },
     [](ChangedJobTest&) { return std::to_string(ChangedJobTest::ofType(hg::Type::Text)); }},
    {"ContourLabels", [](ChangedJobTest& t) { t.contoursDrawn(); },
     [](ChangedJobTest& t) {
       const hg::Handles& lines = contourState().results.TIN.H;
       ASSERT_FALSE(lines.empty());
       const auto x = hg::xdataOf(lines[lines.size() / 2]),
                  y = hg::ydataOf(lines[lines.size() / 2]);
       t.user.in(ChangedJobTest::contours()).press("pushbutton2").in(hg::kRoot);
       t.user.click("QUELVARAXES", x[x.size() / 2], y[y.size() / 2]).key("\r", "return").run();
     },
     [](ChangedJobTest&) { return std::to_string(ChangedJobTest::ofType(hg::Type::Text)); }},
};

// The values the job file holds beside the objects of the drawing, each changed through the
// control its user changes it with: no object is made, and New asks all the same. Yes stores the
// value, and opening the job brings it back, for each value the opening reads.
const Row kValueRows[] = {
    {"SnapTolerance", nullptr,
     [](ChangedJobTest& t) {
       t.menu("setearTolerancia");
       t.at(40.37, 3.12);
       t.at(41.06, 3.61);
       t.user.run();
     },
     [](ChangedJobTest&) { return ChangedJobTest::preference("tol"); }, true},
    // Of three layers, the middle one made the current layer.
    {"CurrentLayer",
     [](ChangedJobTest& t) {
       t.addLayer("Fences");
       t.addLayer("Walls");
     },
     [](ChangedJobTest& t) {
       t.user.in(hg::kRoot).menu("setearLayerPorDefecto").pick("listbox", 2).press("ok_btn").run();
     },
     [](ChangedJobTest&) { return ChangedJobTest::preference("layer"); }, true},
    {"CurrentLayerFromThePopUp",
     [](ChangedJobTest& t) {
       t.addLayer("Fences");
       t.addLayer("Walls");
     },
     [](ChangedJobTest& t) { t.user.in(ChangedJobTest::fig()).pick("PopUpDeCapas", 2).run(); },
     [](ChangedJobTest&) { return ChangedJobTest::preference("layer"); }, true},
    // The data points chosen by a calculation window's Definir.
    {"DataChosen", nullptr,
     [](ChangedJobTest& t) {
       t.menu("menumdt");
       t.user.in(toolWindows().mdt_fig).press("pushbutton1");
       t.aroundTheSite();
       t.user.press("OKButton").run();
     },
     [](ChangedJobTest&) { return std::to_string(programState().seleccionados.size()); }, true},
    // The volume window's Close lets go of the data chosen there.
    {"TypedVariogram", [](ChangedJobTest& t) { t.contourData(); },
     [](ChangedJobTest& t) {
       t.user.in(ChangedJobTest::contours()).pick("popupmenu1", 2).press("radiobutton8");
       t.user.type("edit5", "9.2").type("edit4", "45.5").in(hg::kRoot).run();
     },
     [](ChangedJobTest&) { return ChangedJobTest::describeVariogram(); }, true},
    // Estimated by the helper once the user lets the long calculation run.
    {"EstimatedVariogram", [](ChangedJobTest& t) { t.contourData(); },
     [](ChangedJobTest& t) {
       t.user.in(ChangedJobTest::contours()).pick("popupmenu1", 2).press("radiobutton7");
       t.user.in(hg::kRoot).press("Btn1").run();
     },
     [](ChangedJobTest&) { return ChangedJobTest::describeVariogram(); }, true},
};

INSTANTIATE_TEST_SUITE_P(Values, ChangedJobTest, ::testing::ValuesIn(kValueRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

// What changes nothing a job file holds but the view: the view itself, the selection, the tool
// windows looked at, exports, the language.
const std::pair<const char*, Step> kQuietActions[] = {
    {"zoom in",
     [](ChangedJobTest& t) {
       t.menu("zoomplus");
       t.at(20.3, 14.2);
       t.user.run();
     }},
    {"zoom out",
     [](ChangedJobTest& t) {
       t.menu("zoomminus");
       t.at(24.1, 17.6);
       t.user.run();
     }},
    {"zoom window",
     [](ChangedJobTest& t) {
       t.menu("zoomon");
       t.user.in(hg::kRoot)
           .drag("QUELVARAXES", ChangedJobTest::X0 + 10, ChangedJobTest::Y0 + 8,
                 ChangedJobTest::X0 + 30, ChangedJobTest::Y0 + 24)
           .run();
     }},
    {"pan",
     [](ChangedJobTest& t) {
       t.menu("panning");
       t.user.in(hg::kRoot)
           .drag("QUELVARAXES", ChangedJobTest::X0 + 20, ChangedJobTest::Y0 + 10,
                 ChangedJobTest::X0 + 26, ChangedJobTest::Y0 + 15)
           .run();
     }},
    {"zoom to extent", [](ChangedJobTest& t) { t.menu("zoomextent"); }},
    {"select all", [](ChangedJobTest& t) { t.menu("seleccionarTodo"); }},
    {"select none", [](ChangedJobTest& t) { t.menu("seleccionarNada"); }},
    {"select by a press",
     [](ChangedJobTest& t) {
       t.menu("seleccionPorPicado");
       t.at(21.4, 17.9);
       t.at(21.4, 17.9, hg::MouseButton::Right);
       t.user.run();
     }},
    {"export DXF 2D",
     [](ChangedJobTest& t) {
       t.dialogs.chooseFile((t.home / "plan.dxf").string());
       t.menu("guardarDXF2D");
     }},
    {"contour window shown and closed",
     [](ChangedJobTest& t) {
       t.menu("menucnivel");
       t.push(ChangedJobTest::contours(), "pushbutton1");
     }},
    {"terrain window shown and closed",
     [](ChangedJobTest& t) {
       t.menu("menumdt");
       t.user.close(hg::get(toolWindows().mdt_fig, "Name").str()).run();
     }},
    {"Spanish and back",
     [](ChangedJobTest& t) {
       t.user.in(hg::kRoot).menu("setearIdioma").press("Btn2").run();
       t.user.in(hg::kRoot).menu("setearIdioma").press("Btn1").run();
     }},
};

// Taken one after the other on a job with data, a typed variogram and a second layer, saved:
// New never asks.
TEST_F(QuietActionsTest, NewDoesNotAskAfterWhatTheJobDoesNotHold) {
  jobWithDataVariogramAndLayer();
  saveJobAs((home / "hillside.tmt").string());
  ASSERT_FALSE(newAsks("Btn3"));
  for (const auto& [what, act] : kQuietActions) {
    SCOPED_TRACE(what);
    act(*this);
    EXPECT_TRUE(user.refusals().empty());
    EXPECT_FALSE(newAsks("Btn3")) << "New asked after " << what;
  }
}

// A terrain model drawn in one job and another job opened: the opened job holds no model of the
// job before, so neither the terrain window's display nor the 3-D view's saved document can show
// the other job's ground.
TEST_F(QuietActionsTest, AnOpenedJobHoldsNoTerrainModelOfTheJobBefore) {
  survey();
  const std::string path = (home / "bare.tmt").string();
  saveJobAs(path);
  terrainData();
  terrainModelDrawn();
  user.in(hg::kRoot).menu("abrir").then("the save question", [&] {
    for (hg::Handle q : hg::findall(hg::kRoot, hg::Query().tag("Question")))
      if (hg::whyUnreachable(hg::figureOf(q)).empty()) user.press("Btn2");
  });
  dialogs.chooseFile(path);
  user.run();
  ASSERT_EQ(hg::get(fig(), "Name").str(), tituloDe(path));
  EXPECT_TRUE(hg::getappdata(fig(), "MDT").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Actions, ChangedJobTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

// Values read back from a job file or from the program, by where the file holds them: the
// fields of the record.
using HeldValues = std::map<std::string, Value>;

HeldValues heldBy(const Value& jobState) {
  HeldValues held;
  if (jobState.isStruct())
    for (const std::string& f : jobState.fieldNames()) held["JobState." + f] = jobState.field(f);
  return held;
}

// Every property a job file writes, read from the file as it lies rather than through a loaded
// window: "<type>[<tag>].<property>" for each object outside the drawing and the profiles laid
// over it (the window itself among them), and "JobState.<field>" for the record.
HeldValues heldInFile(const std::string& path) {
  const val::MatVariables file = val::loadMat(path);
  const Value& types = *val::findVariable(file, "hgtypes");
  const Value& tree = *val::findVariable(file, "hgtree");
  const Value& props = *val::findVariable(file, "hgprops");
  const std::size_t n = tree.rows();
  std::vector<std::string> tags(n);
  for (std::size_t k = 0; k < props.numel(); ++k) {
    if (props.field("name", k).str() != "Tag") continue;
    const Value& rows = props.field("objects", k);
    const std::u16string chars = props.field("data", k).utf16();
    std::size_t at = 0;
    for (std::size_t j = 0; j < rows.numel(); ++j) {
      const auto length = static_cast<std::size_t>(props.field("sizes", k).number(j));
      tags[static_cast<std::size_t>(rows.number(j)) - 1] =
          val::utf16ToUtf8(chars.substr(at, length));
      at += length;
    }
  }
  const auto typeOf = [&](std::size_t row) {
    return types.cells()[static_cast<std::size_t>(tree.number(row, 0))].str();
  };
  // Rows in pre-order: a row is in the drawing when its parent is, or when it is the drawing axes
  // or a profile.
  std::vector<bool> inDrawing(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const double parent = tree.number(i, 1);
    inDrawing[i] =
        (parent > 0 && inDrawing[static_cast<std::size_t>(parent) - 1]) ||
        (typeOf(i) == "axes" && (tags[i] == "QUELVARAXES" || tags[i].rfind("AxesPerfil:", 0) == 0));
  }
  HeldValues held;
  for (std::size_t k = 0; k < props.numel(); ++k) {
    const Value& rows = props.field("objects", k);
    const std::string name = props.field("name", k).str();
    for (std::size_t j = 0; j < rows.numel(); ++j) {
      const auto row = static_cast<std::size_t>(rows.number(j)) - 1;
      if (inDrawing[row]) continue;
      held[typeOf(row) + "[" + tags[row] + "]." + name] = Value();
    }
  }
  // The record, as the open reads it.
  const hg::Handle loaded = hg::hgload(path);
  for (hg::Handle h : hg::findall(loaded)) hg::set(h, "DeleteFcn", Value(""));
  for (hg::Handle a : hg::findall(loaded, hg::Query().type(hg::Type::Axes).tag("QUELVARAXES")))
    for (auto& [name, value] : heldBy(hg::get(a, "UserData"))) held[name] = value;
  hg::deleteObject(loaded);
  hg::makeCurrentFigure(programState().fig);
  return held;
}

// Every value a job file holds besides the objects of its drawing, by where the file holds it,
// and the rows above that change it: the rows of kValueRows and kRows, after which New asks, or
// the quiet actions that change only the view, after which it does not.
const std::map<std::string, std::vector<std::string>> kHeldValues = {
    {"JobState.xlim", {"zoom in", "zoom out", "zoom window", "pan", "zoom to extent"}},
    {"JobState.ylim", {"zoom in", "zoom out", "zoom window", "pan", "zoom to extent"}},
    {"JobState.tol", {"SnapTolerance"}},
    {"JobState.layers", {"AddLayer", "RenameLayer", "DeleteLayer"}},
    {"JobState.seleccionados", {"DataChosen"}},
    {"JobState.variograma", {"TypedVariogram", "EstimatedVariogram"}},
    {"JobState.currentLayer", {"CurrentLayer", "CurrentLayerFromThePopUp"}},
    {"JobState.escala", {"zoom in", "zoom out", "zoom window", "zoom to extent"}},
};

// The table above names what the job writer writes: a job saved by the program, read back as a
// window, holds exactly these records and values, and every row the table names is a row of
// the tests above.
TEST_F(QuietActionsTest, EveryValueTheJobFileHoldsHasItsRows) {
  survey();
  contourData();
  user.in(contours()).pick("popupmenu1", 2).press("radiobutton8");
  user.type("edit5", "9.2").type("edit4", "45.5").in(hg::kRoot).run();
  const std::string path = (home / "held.tmt").string();
  saveJobAs(path);
  std::set<std::string> held;
  for (const auto& [name, value] : heldInFile(path)) held.insert(name);
  ASSERT_TRUE(held.count("JobState.variograma"));
  // The question reads the chosen data points in place: the same fingerprint as the record's.
  ASSERT_FALSE(programState().seleccionados.empty());
  EXPECT_EQ(jobContentFingerprint(), fingerprintOf(jobContent()));

  std::set<std::string> table;
  for (const auto& [value, rows] : kHeldValues) table.insert(value);
  EXPECT_EQ(held, table);
  std::set<std::string> known;
  for (const Row& r : kRows) known.insert(r.name);
  for (const Row& r : kValueRows) known.insert(r.name);
  for (const auto& [what, act] : kQuietActions) known.insert(what);
  for (const auto& [value, rows] : kHeldValues)
    for (const std::string& r : rows) EXPECT_TRUE(known.count(r)) << value << ": " << r;
}

// A terrain model drawn on a saved job: opening the job would not give the model back (it is
// drawn again from the job's data), so the file does not hold it and New does not ask for it.
TEST_F(QuietActionsTest, ATerrainModelDrawnOnASavedJobIsNotAskedAbout) {
  survey();
  terrainData();
  const std::string path = (home / "model.tmt").string();
  saveJobAs(path);
  terrainModelDrawn();
  EXPECT_FALSE(newAsks("Btn3"))
      << "New asked to save a terrain model the job file does not give back";
}

// Whether the value opened is the value written: the limits may grow to the window's shape, and
// the chosen data points come back with new owners.
bool cameBack(const std::string& name, const Value& written, const Value& now) {
  if (name == "JobState.xlim" || name == "JobState.ylim")
    return now.numel() == 2 && written.numel() == 2 && now.number(0) <= written.number(0) + 1e-9 &&
           now.number(1) >= written.number(1) - 1e-9;
  if (name == "JobState.seleccionados") {
    if (written.rows() != now.rows() || written.cols() != 4 || now.cols() != 4) return false;
    for (std::size_t r = 0; r < written.rows(); ++r)
      for (std::size_t c = 0; c < 3; ++c)
        if (written.number(r, c) != now.number(r, c)) return false;
    return true;
  }
  return written == now;
}

// Every property the job file writes, enumerated from the file itself, on a job with every kind
// of value (data chosen, a typed variogram, a second layer current, a terrain model drawn): each
// is one the save question asks about and comes back when the file is opened, but the view, which
// comes back and is not asked about. A property written of the window, of its controls or menus,
// or a field of the record that is neither asked about nor brought back, fails here.
TEST_F(QuietActionsTest, EveryValueTheJobFileHoldsComesBackAndIsAskedAbout) {
  jobWithDataVariogramAndLayer();
  terrainData();
  terrainModelDrawn();
  const std::string path = (home / "every value.tmt").string();
  saveJobAs(path);
  // The save leaves the program's own record of the model as it was.
  EXPECT_TRUE(hg::getappdata(fig(), "MDT").isStruct());

  const HeldValues written = heldInFile(path);
  ASSERT_TRUE(written.count("JobState.seleccionados") && written.count("JobState.currentLayer"));

  // What the question fingerprints, by the same names.
  std::set<std::string> asked;
  const Value content = jobContent();
  for (const std::string& f : content.fieldNames()) asked.insert("JobState." + f);

  newAsks("Btn2");
  openJob(path);
  ASSERT_EQ(hg::get(fig(), "Name").str(), tituloDe(path));
  const HeldValues opened = heldBy(buildJobState());
  for (const auto& [name, value] : written) {
    SCOPED_TRACE(name);
    const bool view =
        name == "JobState.xlim" || name == "JobState.ylim" || name == "JobState.escala";
    const auto now = opened.find(name);
    EXPECT_TRUE(now != opened.end() && cameBack(name, value, now->second))
        << "written, but opening the job does not bring it back";
    if (!view) {
      EXPECT_TRUE(asked.count(name)) << "written, but the save question does not ask about it";
    }
  }
  for (const std::string& name : asked)
    EXPECT_TRUE(written.count(name)) << name << " is not written";
}

}  // namespace
}  // namespace calvian
