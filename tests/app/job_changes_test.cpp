// Whatever changes what a job file holds asks to be saved, whichever action made the change. Every
// action of the menu bar and the toolbars, as the program's menu and toolbar files define them,
// is taken on a saved job by the program started as it starts, followed by the same plain use of
// the plan (presses on survey points, a drag, a right press, a key and Return, the default
// answer of every dialog). Where the drawing then differs from the saved one, File › New must put
// the save-changes question. Opening, saving and looking around (zoom, pan) change nothing to save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app/calculation_launchers.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_type.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/mat_file.h"
#include "platform/value/text_number.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// One way to an action: a menu row (by its tag) or a toolbar button (by its tag, the key of its
// tooltip), with the action its callback names.
struct Route {
  std::string action;
  std::string tag;
  std::string label;
  bool tool = false;
};

// The corner buttons that open the floating palettes, by tag.
std::vector<std::string> paletteOpeners() {
  std::vector<std::string> tags;
  const val::MatVariables buttons =
      val::loadMat(std::filesystem::path(CALVIAN_SHARE) / "botones.mat");
  if (const Value* corners = val::findVariable(buttons, "botonera3"); corners && corners->isCell())
    for (std::size_t r = 0; r < corners->rows(); ++r) tags.push_back(corners->cellAt(r, 2).str());
  return tags;
}
void PrintTo(const Route& r, std::ostream* os) {
  *os << (r.tool ? "tool " : "menu ") << r.tag << " -> " << r.action;
}

// Every action of the English menu bar and of the six toolbars, once each: by its menu row when
// it has one, else by its button.
std::vector<Route> everyRoute() {
  const std::regex call("k72\\('([^']+)'\\)");
  std::vector<Route> routes;
  auto add = [&](const std::string& callback, std::string tag, std::string label, bool tool) {
    std::smatch m;
    if (!std::regex_search(callback, m, call)) return;
    const std::string action = m[1].str();
    if (std::any_of(routes.begin(), routes.end(),
                    [&](const Route& r) { return r.action == action; }))
      return;
    routes.push_back({action, std::move(tag), std::move(label), tool});
  };
  const std::filesystem::path share(CALVIAN_SHARE);
  for (const auto& [name, menu] : val::loadMat(share / "ENmenu1.mat")) {
    if (!menu.isCell() || menu.cols() < 3) continue;
    for (std::size_t r = 0; r < menu.rows(); ++r)
      add(menu.cellAt(r, 1).str(), menu.cellAt(r, 2).str(), menu.cellAt(r, 0).str(), false);
  }
  const val::MatVariables buttons = val::loadMat(share / "botones.mat");
  for (int i = 1; i <= 6; ++i) {
    const Value* toolbar = val::findVariable(buttons, "botonera" + std::to_string(i));
    if (!toolbar || !toolbar->isCell() || toolbar->cols() < 3) continue;
    for (std::size_t r = 0; r < toolbar->rows(); ++r)
      add(toolbar->cellAt(r, 1).str(), toolbar->cellAt(r, 2).str(), "", true);
  }
  return routes;
}

// The rows of the Calculate menu, whose actions work on a terrain model (the dam, the drop
// paths, profiles, volumes and their cut areas, the contour lines and their labels).
std::vector<Route> modelRoutes() {
  std::vector<Route> routes;
  try {
    const std::regex call("k72\\('([^']+)'\\)");
    const val::MatVariables menus =
        val::loadMat(std::filesystem::path(CALVIAN_SHARE) / "ENmenu1.mat");
    const Value* calc = val::findVariable(menus, "calc_menu");
    if (!calc || !calc->isCell() || calc->cols() < 3) return routes;
    for (std::size_t r = 0; r < calc->rows(); ++r) {
      std::smatch m;
      const std::string callback = calc->cellAt(r, 1).str();
      if (std::regex_search(callback, m, call))
        routes.push_back({m[1].str(), calc->cellAt(r, 2).str(), calc->cellAt(r, 0).str(), false});
    }
  } catch (const std::exception&) {
  }
  return routes;
}

// The routes that end or replace the job rather than change its drawing: they are the question's
// own askers, and saving clears what there is to ask about.
bool jobRoute(const Route& r) {
  return r.action == "nuevo" || r.action == "salir" || r.action == "salvar" ||
         r.action == "salvarComo";
}

// Standard dialogs nobody scripted are cancelled, as a user who changes their mind does.
class CancellingDialogs : public hg::ScriptedDialogs {
 public:
  std::optional<hg::FileChoice> openFile(const hg::FileRequest& r) override {
    return pending() ? ScriptedDialogs::openFile(r) : std::nullopt;
  }
  std::optional<hg::FileChoice> saveFile(const hg::FileRequest& r) override {
    return pending() ? ScriptedDialogs::saveFile(r) : std::nullopt;
  }
  std::optional<hg::Rgb> chooseColor(const std::optional<hg::Rgb>& initial,
                                     const std::string& title) override {
    return pending() ? ScriptedDialogs::chooseColor(initial, title) : std::nullopt;
  }
  std::optional<hg::FontChoice> chooseFont(const hg::FontChoice& initial,
                                           const std::string& title) override {
    return pending() ? ScriptedDialogs::chooseFont(initial, title) : std::nullopt;
  }
};

// The scripted user, who answers a wait nothing was scripted for with the default answer of the
// newest window shown: its OK, Yes or Accept button, else its close box.
class AnsweringUser : public hg::EventLoop {
 public:
  explicit AnsweringUser(hg::ScriptedUser& user) : user_(user) { hg::installEventLoop(this); }
  ~AnsweringUser() override { hg::installEventLoop(&user_); }

  void processEvents() override { user_.processEvents(); }
  void pause(double s) override { user_.pause(s); }
  void drawnow() override { user_.drawnow(); }
  int startTimer(double interval, std::function<void()> tick) override {
    return user_.startTimer(interval, std::move(tick));
  }
  void stopTimer(int id) override { user_.stopTimer(id); }
  bool timerActive(int id) const override { return user_.timerActive(id); }
  void waitUntil(const std::function<bool()>& done, std::string_view what) override {
    for (int answers = 0; !done();) {
      if (user_.pending() > 0) {
        user_.waitUntil([&] { return done() || user_.pending() == 0; }, what);
        continue;
      }
      if (++answers > 6 || ++given_ > 40)
        throw hg::WaitNotScripted("no default answer ends the " + std::string(what));
      answer();
    }
  }

 private:
  void answer() {
    const hg::Handle main = programState().fig;
    for (hg::Handle f : hg::allChildren(hg::kRoot)) {
      if (hg::typeOf(f) != hg::Type::Figure || f == main || !hg::whyUnreachable(f).empty())
        continue;
      for (hg::Handle b : hg::findall(f, hg::Query().type(hg::Type::Uicontrol))) {
        const std::string style = hg::get(b, "Style").str();
        if (style != "pushbutton" || !hg::whyUnreachable(b).empty()) continue;
        std::string text = hg::get(b, "String").str();
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        for (const std::string& accept :
             {texto("OK"), texto("Si"), texto("Aceptar"), std::string("OK"), std::string("Ok"),
              std::string("Yes"), std::string("Accept")}) {
          if (text != accept) continue;
          hg::controlActivated(b);
          return;
        }
      }
      // A question of other choices (the language): its first choice.
      const hg::Handles first = hg::findall(f, hg::Query().type(hg::Type::Uicontrol).tag("Btn1"));
      if (!first.empty() && hg::whyUnreachable(first.front()).empty()) {
        hg::controlActivated(first.front());
        return;
      }
      hg::closeRequest(f);
      return;
    }
    throw hg::WaitNotScripted("no window shows a default answer");
  }

  hg::ScriptedUser& user_;
  int given_ = 0;
};

// What the job file holds of the drawing, as text: every object of the main window's axes (the
// drawing and the profiles placed in it) with what it draws, its layer and whether it shows, and
// the layer list. How it is shown (selection, text sizes that follow the zoom, the view) is left
// out, as are the pointer's tooltips.
std::string describe(const Value& v) {
  if (v.isCell()) {
    std::string out = "{";
    for (std::size_t i = 0; i < v.numel(); ++i) out += describe(v.cellAt(i)) + ",";
    return out + "}";
  }
  if (v.isStruct()) {
    std::string out = "<";
    for (const std::string& f : v.fieldNames()) out += f + "=" + describe(*v.findField(f)) + ";";
    return out + ">";
  }
  if (v.isChar()) return "'" + v.str() + "'";
  return val::mat2str(v);
}

std::string jobContent() {
  static const char* const kSaved[] = {
      "Tag",        "UserData",        "Visible",         "XData",
      "YData",      "ZData",           "String",          "Position",
      "Color",      "LineStyle",       "LineWidth",       "Marker",
      "MarkerSize", "MarkerEdgeColor", "MarkerFaceColor", "FaceColor",
      "EdgeColor",  "Curvature",       "Rotation",        "HorizontalAlignment",
      "FontName",   "FontWeight",      "Vertices",        "Faces"};
  const hg::Handle fig = programState().fig;
  std::string out = describe(hg::getappdata(fig, "layers")) + "\n";
  for (hg::Handle axes : hg::findall(fig, hg::Query().type(hg::Type::Axes))) {
    for (hg::Handle h : hg::findall(axes)) {
      if (h == axes || hg::typeOf(h) == hg::Type::Axes) continue;
      const std::string& tag = hg::tagOf(h);
      if (tag == "letrerito" || tag == "xplorador") continue;
      out += std::string(hg::typeName(hg::typeOf(h))) + ":";
      for (const char* p : kSaved) {
        try {
          out += describe(hg::get(h, p)) + "|";
        } catch (const std::exception&) {
        }
      }
      out += "\n";
    }
  }
  return out;
}

class JobChangesTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 356412.83, Y0 = 6183297.41;

  static double ground(double x, double y) {
    return 148.2 + 0.42 * x - 0.0071 * (y - 19) * (y - 19) + 1.3 * std::sin(x / 7.3);
  }

  // Survey shots at irregular places of a hillside, one place shot twice, brought in by the
  // point import; an open polyline over them; everything selected.
  void survey() {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> u(0, 1);
    std::string text;
    char line[160];
    auto shot = [&](double x, double y) {
      shots_.push_back({x, y});
      std::snprintf(line, sizeof line, "%zu,%.4f,%.4f,%.4f,shot %zu\n", 300 + shots_.size(), X0 + x,
                    Y0 + y, ground(x, y), shots_.size());
      text += line;
    };
    for (int i = 0; i < 46; ++i) {
      const double y = 2 + 34 * u(rng);
      shot(3 + 44 * u(rng) + 0.011 * i, y);
    }
    shot(21.4, 17.9);
    shot(21.4, 17.9);
    answers.chooseFile(home.write("hillside.csv", text).string());
    menu("importarDatos");
    menu("dibujarPoligonoAbierto");
    at(shots_[0]);
    at(shots_[5]);
    at(shots_[9], hg::MouseButton::Right);
    user.run();
    menu("seleccionarTodo");
  }

  void at(std::pair<double, double> p, hg::MouseButton b = hg::MouseButton::Left) {
    user.in(hg::kRoot).click("QUELVARAXES", X0 + p.first, Y0 + p.second, b);
  }

  void saveAs(const std::string& path) {
    answers.chooseFile(path);
    menu("salvarComo");
  }

  // File › New: whether it asked; the answer is Cancel, so the job stays.
  bool newAsks() {
    bool asked = false;
    user.in(hg::kRoot).menu("nuevo").then("the save question", [&] {
      for (hg::Handle q : hg::findall(hg::kRoot, hg::Query().tag("Question")))
        if (hg::whyUnreachable(hg::figureOf(q)).empty()) asked = true;
      if (asked) user.press("Btn3");
    });
    user.run();
    return asked;
  }

  // When the job differs from `saved`, File › New asks, and its Cancel keeps the change.
  void expectNewAsksWhenChanged(const std::string& saved, const std::string& action) {
    const std::string now = jobContent();
    if (now == saved) {
      RecordProperty("outcome", "unchanged");
      return;
    }
    const bool asked = newAsks();
    RecordProperty("outcome", asked ? "changed, asked" : "changed, NOT asked");
    EXPECT_TRUE(asked) << "File › New discarded what " << action << " made";
    EXPECT_EQ(jobContent(), now) << "Cancel lost the change";
  }

  // Plays one step of the user's script when the user can take it; a step the program's state
  // blocks (a window over the plan, a hidden button) is left out rather than refused.
  void ifReachable(hg::Handle h, const std::function<void()>& step) {
    if (!hg::ishandle(h) || !hg::whyUnreachable(h).empty()) return;
    try {
      step();
      user.run();
    } catch (const hg::WaitNotScripted& e) {
      notes_.push_back(e.what());
    }
  }

  // The route's row or button, and the plain use of the plan after it.
  bool take(const Route& r) {
    const hg::Type type = r.tool ? hg::Type::Uicontrol : hg::Type::Uimenu;
    const hg::Handles found = hg::findall(fig(), hg::Query().type(type).tag(r.tag));
    if (found.empty()) return false;
    const hg::Handle h = found.front();
    // A tool of a floating palette is reached by opening its palette from its corner button.
    for (const std::string& opener : paletteOpeners()) {
      if (!r.tool || hg::whyUnreachable(h).empty()) break;
      const hg::Handles corner = hg::findall(fig(), hg::Query().type(type).tag(opener));
      if (!corner.empty()) ifReachable(corner.front(), [&] { user.in(fig()).press(opener); });
    }
    if (!hg::whyUnreachable(h).empty()) return false;
    ifReachable(h, [&] {
      if (found.size() == 1) {
        r.tool ? user.in(fig()).press(r.tag) : user.in(hg::kRoot).menu(r.tag);
      } else {
        // Rows that share a tag are told apart as the user tells them, by where they are.
        user.then("choose " + r.label, [h] { hg::menuActivated(h); });
      }
    });
    const hg::Handle plan = ax();
    for (std::size_t i : {3u, 11u, 17u}) ifReachable(plan, [&] { at(shots_[i]); });
    ifReachable(plan, [&] {
      const auto [a, b] = std::pair{shots_[20], shots_[25]};
      user.in(hg::kRoot).drag("QUELVARAXES", X0 + a.first, Y0 + a.second, X0 + b.first,
                              Y0 + b.second);
    });
    ifReachable(plan, [&] { at(shots_[17], hg::MouseButton::Right); });
    ifReachable(hg::currentFigure(), [&] { user.in(hg::kRoot).key("a", "a").key("\r", "return"); });
    return true;
  }

  std::vector<std::pair<double, double>> shots_;
  std::vector<std::string> notes_;
  CancellingDialogs answers;
  AnsweringUser answering{user};
};

class EveryActionTest : public JobChangesTest, public ::testing::WithParamInterface<Route> {};

TEST_P(EveryActionTest, NewAsksWhenTheActionChangedWhatTheJobHolds) {
  const Route& route = GetParam();
  survey();
  saveAs((home / "hillside.tmt").string());
  const std::string saved = jobContent();
  if (!take(route)) GTEST_SKIP() << "not shown or not enabled on a saved job with a selection";
  if (!hg::ishandle(fig())) GTEST_SKIP() << "the program ended";
  expectNewAsksWhenChanged(saved, route.action);
}

// The Calculate menu's rows taken on a saved job that holds a terrain model (the linear model of
// the contour window with its contour lines drawn, and the terrain window's model of the same
// data). A row that opens a calculation window has
// that window's data chosen by its own define button, then each of its enabled push buttons
// pressed once, in tag order, each followed by the plain use of the plan; a change then asks.
class ModelActionTest : public JobChangesTest, public ::testing::WithParamInterface<Route> {
 protected:
  // The data polygon round the survey, for the window's define button.
  void chooseData(hg::Handle window, const std::string& button) {
    ifReachable(window, [&] { user.in(window).press(button).in(hg::kRoot); });
    at({0.4, 0.7});
    at({49.2, 0.3});
    at({48.7, 39.6});
    at({0.2, 39.1}, hg::MouseButton::Right);
    user.run();
  }
  void calculateModel() {
    menu("menucnivel");
    const hg::Handle w = programState().cniv_fig;
    chooseData(w, "pushbutton10");
    pick(w, "popupmenu1", 3);
    user.in(w).type("edit1", "150").type("edit2", "2").type("edit3", "166").in(hg::kRoot);
    user.run();
    press(w, "pushbutton4");
    // The terrain model of the same data, drawn into the 3-D view: the model the dam reads.
    menu("menumdt");
    const hg::Handle m = programState().mdt_fig;
    chooseData(m, "pushbutton1");
    pick(m, "popupmenu1", 3);
    press(m, "pushbutton14");
  }
  // Presses on two survey points, then what a panel shown in the plan asks for typed into its
  // boxes (the dam's width, crest level and face slopes; any other box a small number), then a
  // press on a third point, a right press and Return.
  void plainUse() {
    const hg::Handle plan = ax();
    for (std::size_t i : {3u, 11u}) ifReachable(plan, [&] { at(shots_[i]); });
    const std::map<std::string, std::string> answers = {{"especificarAncho", "4"},
                                                        {"especificarCota", "171"},
                                                        {"especificarTaludInterior", "35"},
                                                        {"especificarTaludExterior", "40"}};
    for (hg::Handle box : hg::findall(fig(), hg::Query().type(hg::Type::Uicontrol))) {
      if (hg::get(box, "Style").str() != "edit" || hg::tagOf(box).empty()) continue;
      const auto a = answers.find(hg::tagOf(box));
      ifReachable(box, [&] {
        user.in(fig()).type(hg::tagOf(box), a == answers.end() ? "2" : a->second).in(hg::kRoot);
      });
    }
    ifReachable(plan, [&] { at(shots_[17]); });
    ifReachable(plan, [&] { at(shots_[17], hg::MouseButton::Right); });
    ifReachable(hg::currentFigure(), [&] { user.in(hg::kRoot).key("\r", "return"); });
  }
  // The route's menu row chosen.
  bool takeRow(const Route& r) {
    const hg::Handles found = hg::findall(fig(), hg::Query().type(hg::Type::Uimenu).tag(r.tag));
    if (found.empty() || !hg::whyUnreachable(found.front()).empty()) return false;
    const hg::Handle h = found.front();
    ifReachable(h, [&] {
      if (found.size() == 1) {
        user.in(hg::kRoot).menu(r.tag);
      } else {
        user.then("choose " + r.label, [h] { hg::menuActivated(h); });
      }
    });
    return true;
  }
  // The window a calculation row opens, from the program's table of them.
  static hg::Handle windowOf(const Route& r, std::string& dataButton) {
    for (const contours::LauncherRow& row : calculationLaunchers())
      if (row.action == r.action) {
        dataButton = row.dataButton;
        return programState().*row.window;
      }
    return hg::kRoot;
  }
};

TEST_P(ModelActionTest, NewAsksWhenTheActionChangedWhatTheJobHolds) {
  const Route& route = GetParam();
  survey();
  calculateModel();
  const std::string path = (home / "hillside model.tmt").string();
  saveAs(path);
  ASSERT_FALSE(hg::getappdata(fig(), "MDT").isEmpty()) << "no model was calculated";
  const std::string saved = jobContent();
  if (!takeRow(route)) GTEST_SKIP() << "not shown or not enabled on a job with a model";
  plainUse();
  std::string dataButton;
  const hg::Handle w = windowOf(route, dataButton);
  if (w != hg::kRoot && hg::ishandle(w) && hg::whyUnreachable(w).empty()) {
    chooseData(w, dataButton);
    hg::Handles buttons;
    for (hg::Handle c : hg::findall(w, hg::Query().type(hg::Type::Uicontrol)))
      if (hg::get(c, "Style").str() == "pushbutton" && hg::tagOf(c) != dataButton)
        buttons.push_back(c);
    std::sort(buttons.begin(), buttons.end(),
              [](hg::Handle a, hg::Handle b) { return hg::tagOf(a) < hg::tagOf(b); });
    for (hg::Handle b : buttons) {
      if (!hg::ishandle(w) || !hg::whyUnreachable(w).empty()) break;
      ifReachable(b, [&] { user.in(w).press(hg::tagOf(b)).in(hg::kRoot); });
      plainUse();
    }
  }
  if (!hg::ishandle(fig())) GTEST_SKIP() << "the program ended";
  expectNewAsksWhenChanged(saved, route.action);
}

INSTANTIATE_TEST_SUITE_P(CalculateRows, ModelActionTest, ::testing::ValuesIn(modelRoutes()),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           std::string name = info.param.action;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Read when the tests are listed: definition files that cannot be read give no routes here, and
// the coverage test below fails instead of the whole program.
std::vector<Route> drawingRoutes() {
  std::vector<Route> out;
  try {
    for (Route& r : everyRoute())
      if (!jobRoute(r)) out.push_back(std::move(r));
  } catch (const std::exception&) {
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Routes, EveryActionTest, ::testing::ValuesIn(drawingRoutes()),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           std::string name = info.param.action;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The enumeration reaches the menus and toolbars the program builds: every menu row and button
// that names an action is among the routes.
TEST(JobChangesRoutesTest, CoverEveryMenuRowAndToolbarButton) {
  const std::vector<Route> routes = everyRoute();
  EXPECT_GT(routes.size(), 100u);
  for (const char* action : {"verDatosPuntos", "menuEliminar", "agregarLayer", "menuRellenar",
                             "menuPerfiles", "menuVolumenes", "menucnivel", "dibujarRepresa"})
    EXPECT_TRUE(std::any_of(routes.begin(), routes.end(), [&](const Route& r) {
      return r.action == action;
    })) << action;
  const std::vector<Route> model = modelRoutes();
  for (const char* action :
       {"dibujarRepresa", "menugotas", "menuPerfiles", "menuVolumenes", "menucnivel"})
    EXPECT_TRUE(
        std::any_of(model.begin(), model.end(), [&](const Route& r) { return r.action == action; }))
        << action << " is driven after a model";
}

// Opening a job, saving it and looking around it leave nothing to save: New goes ahead.
TEST_F(JobChangesTest, OpenSaveZoomAndPanLeaveTheJobUnchanged) {
  survey();
  const std::string path = (home / "hillside.tmt").string();
  saveAs(path);
  EXPECT_FALSE(newAsks());
  answers.chooseFile(path);
  menu("abrir");
  const std::string opened = jobContent();
  EXPECT_FALSE(programState().DebeGuardar);

  menu("zoomextent");
  menu("zoomplus");
  at(shots_[4]);
  at(shots_[8]);
  user.run();
  menu("zoomminus");
  at(shots_[2]);
  user.run();
  menu("zoomon");
  user.in(hg::kRoot).drag("QUELVARAXES", X0 + 10, Y0 + 8, X0 + 30, Y0 + 24).run();
  menu("panning");
  user.in(hg::kRoot).drag("QUELVARAXES", X0 + 20, Y0 + 10, X0 + 26, Y0 + 15).run();
  menu("zoomextent");
  menu("seleccionarNada");
  menu("seleccionarTodo");
  user.in(hg::kRoot).moveTo("QUELVARAXES", X0 + 12, Y0 + 9).run();
  menu("salvar");
  menu("zoomplus");
  at(shots_[6]);
  user.run();
  EXPECT_EQ(jobContent(), opened);
  EXPECT_FALSE(newAsks()) << "nothing of the job changed";
}

// The labels of the selected points are part of the drawing: made, changed to identifiers or
// comments, or taken away, New asks before they are lost; saved, they come back with the job.
TEST_F(JobChangesTest, PointLabelsAskToBeSaved) {
  survey();
  const std::string path = (home / "hillside.tmt").string();
  saveAs(path);
  auto labels = [] {
    std::string out;
    for (hg::Handle t : hg::findall(ax(), hg::Query().type(hg::Type::Text)))
      out += hg::get(t, "String").str() + ";";
    return out;
  };
  for (const char* step : {"heights", "identifiers", "comments", "removed"}) {
    const std::string before = labels();
    user.in(fig()).press("BTNverDatosPuntos").in(hg::kRoot).run();
    const std::string made = labels();
    ASSERT_NE(made, before) << step;
    EXPECT_TRUE(newAsks()) << "New discarded the labels' change to " << step;
    EXPECT_EQ(labels(), made) << "Cancel kept the labels " << step;
    menu("salvar");
  }
  user.in(fig()).press("BTNverDatosPuntos").in(hg::kRoot).run();
  const std::string heights = labels();
  menu("salvar");
  answers.chooseFile(path);
  menu("abrir");
  EXPECT_EQ(labels(), heights);
  EXPECT_FALSE(newAsks()) << "the saved labels are no change";
}

// The layer list is part of the job, whichever window extends it and whether or not anything is
// drawn on the new layer yet: a layer made by the contour window's choice of a new layer for its
// lines asks to be saved though no line was calculated. (The Layers menu's own rows are routes
// of the table above.)
TEST_F(JobChangesTest, LayerListChangesAskToBeSaved) {
  survey();
  const std::string path = (home / "hillside.tmt").string();
  saveAs(path);
  menu("menucnivel");
  const hg::Handle contours = programState().cniv_fig;
  // The data chosen by a polygon round the survey, which enables the choice of layer.
  user.in(contours).press("pushbutton10").in(hg::kRoot);
  at({0.4, 0.7});
  at({49.2, 0.3});
  at({48.7, 39.6});
  at({0.2, 39.1}, hg::MouseButton::Right);
  user.press("OKButton").run();
  menu("salvar");  // the job with its data chosen
  user.in(contours)
      .pick("radiobutton1", 3)
      .in(hg::kRoot)
      .type("Edit1", "Contours 2026")
      .press("OK");
  user.run();
  ASSERT_NE(describe(hg::getappdata(fig(), "layers")).find("Contours 2026"), std::string::npos);
  user.in(hg::kRoot).close(hg::get(contours, "Name").str()).run();
  EXPECT_TRUE(newAsks()) << "New discarded the new layer";
  answers.chooseFile(path);
  menu("salvar");
  answers.chooseFile(path);
  menu("abrir");
  EXPECT_NE(describe(hg::getappdata(fig(), "layers")).find("Contours 2026"), std::string::npos);
  EXPECT_FALSE(newAsks()) << "the saved layer is no change";
}

}  // namespace
}  // namespace calvian
