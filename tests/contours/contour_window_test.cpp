// The contour window in the started program: the data polygon and holes clicked in the plan, the
// calculation by the real helper, the drawn lines, keeping them and the job they are saved in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <span>

#include "contour_window_fixture.h"
#include "contours/line_types.h"
#include "terrain/mdt_data.h"

namespace calvian::contours {
namespace {

using Vertices = test::ContourWindowFixture::Vertices;

const Vertices kWhole = {{4.1, 3.2}, {31.6, 2.9}, {31.2, 25.3}, {4.6, 24.7}};
const Vertices kEastPart = {{16.3, 3.4}, {31.4, 3.1}, {30.9, 24.9}, {19.2, 25.1}};

// Crossing-number test of a plan point (relative to the fixture's corner) in a polygon.
bool inside(const Vertices& v, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
    if ((v[i][1] > y) != (v[j][1] > y) &&
        x < (v[j][0] - v[i][0]) * (y - v[i][1]) / (v[j][1] - v[i][1]) + v[i][0])
      in = !in;
  return in;
}

std::size_t countInside(const hg::Handles& pts, const Vertices& v) {
  using F = test::ContourWindowFixture;
  return static_cast<std::size_t>(std::count_if(pts.begin(), pts.end(), [&](hg::Handle p) {
    return inside(v, hg::xdataOf(p)[0] - F::X0, hg::ydataOf(p)[0] - F::Y0);
  }));
}

// Level and layer of every line now in the drawing with this tag.
std::multiset<std::pair<double, double>> taggedLines(hg::Handle ax, const char* tag) {
  std::multiset<std::pair<double, double>> out;
  for (hg::Handle h : hg::findall(ax, hg::Query().type(hg::Type::Line).tag(tag)))
    out.insert({hg::zdataOf(h)[0], hg::get(h, "UserData").number(0)});
  return out;
}

TEST_F(ContourWindowTest, MenuRowAndToolbarButtonShowTheOneWindowWithItsListedControlsFirst) {
  const hg::Handle w = window();
  openWindow();
  EXPECT_TRUE(shown());
  user.close(hg::get(w, "Name").str()).run();
  EXPECT_FALSE(shown());
  openByToolbar();
  EXPECT_TRUE(shown());
  EXPECT_EQ(window(), w);
  // The listed controls come first, in any order, and every other control after them.
  const hg::Handles kids = hg::allChildren(w);
  const auto& listado = MenuCnivel::listado();
  ASSERT_GE(kids.size(), listado.size());
  EXPECT_EQ(hg::tagOf(kids.front()), "pushbutton1");
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const bool listed =
        std::find(listado.begin(), listado.end(), hg::tagOf(kids[i])) != listado.end();
    EXPECT_EQ(listed, i < listado.size()) << hg::tagOf(kids[i]);
  }
}

// From the menu through the window's own controls to the saved job; reopened, every control the
// reopened window offers does its work.
TEST_F(ContourWindowTest, EndToEndFromTheMenuThroughASavedJobAndItsReopening) {
  const hg::Handles pts = survey(45);
  const std::size_t whole = countInside(pts, kWhole), east = countInside(pts, kEastPart);
  openWindow();
  choosePolygon(kWhole);
  addHole({{12.2, 9.7}, {15.8, 10.4}, {13.9, 13.3}});
  chooseMethod(3);
  typeLevels("622.5", "2.5", "640");
  calculate();
  ASSERT_FALSE(contourState().results.TIN.H.empty());
  press("pushbutton24");
  const auto kept = taggedLines(ax(), "H_TIN");
  ASSERT_FALSE(kept.empty());

  const std::string path = (home / "valley.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_TRUE(taggedLines(ax(), "H_TIN").empty());
  EXPECT_EQ(hg::get(control("pushbutton10"), "String").str(), texto("Definir"));
  openJob(path);
  EXPECT_EQ(taggedLines(ax(), "H_TIN"), kept);
  if (!shown()) openWindow();
  EXPECT_EQ(hg::get(control("pushbutton10"), "String").str(), texto("Redefinir"));
  ASSERT_EQ(drawingState().puntosDatoMDT.size(), whole);
  const hg::Handles data(drawingState().puntosDatoMDT.owners().begin(),
                         drawingState().puntosDatoMDT.owners().end());

  // The lamp highlights the data points and puts them back.
  const double lamp = hg::get(control("togglebutton1"), "Value").number(0);
  press("togglebutton1");
  EXPECT_NE(hg::get(control("togglebutton1"), "Value").number(0), lamp);
  const std::string highlighted = hg::get(data.front(), "Selected").str();
  press("togglebutton1");
  EXPECT_NE(hg::get(data.front(), "Selected").str(), highlighted);

  // Target layer, method, levels, calculate, improve, keep, grid export.
  pick("radiobutton1", 1);
  EXPECT_EQ(roleLayer("layerCNivel"), 1);
  chooseMethod(1);
  typeLevels("625", "5", "640");
  ASSERT_TRUE(enabled("pushbutton4"));
  calculate();
  ASSERT_FALSE(contourState().results.cubico.H.empty());
  press("pushbutton6");
  EXPECT_EQ(programState().valoresPorDefecto.findField("CNdetalle")->number(0), 20);
  const std::filesystem::path grid = home / "valley.wk1";
  dialogs.chooseFile(grid.string());
  press("pushbutton20");
  EXPECT_TRUE(std::filesystem::exists(grid));
  press("pushbutton24");
  EXPECT_FALSE(taggedLines(ax(), "Hcubico").empty());

  // Holes: add, step, delete.
  addHole({{22.4, 11.3}, {26.9, 12.2}, {24.1, 16.8}});
  ASSERT_TRUE(enabled("pushbutton23"));
  const std::size_t holes = terrainState().Agujeros.size();
  press("pushbutton23");
  press("pushbutton22");
  EXPECT_EQ(terrainState().Agujeros.size(), holes - 1);

  // The line-type band: the edited type appended twice to the built-in list, removed once.
  const auto types = [] { return lineTypesOf(contourState().TipoLineas).color.size(); };
  press("pushbutton14");
  press("pushbutton14");
  EXPECT_EQ(types(), 2u);
  press("pushbutton18");
  EXPECT_EQ(types(), 1u);

  // Kriging with a typed variogram: the reopened job's variogram is already shown as typed.
  chooseMethod(2);
  EXPECT_EQ(hg::get(control("radiobutton8"), "Value").number(0), 1);
  user.in(window()).pick("popupmenu2", 2).type("edit4", "28").type("edit5", "3.5");
  user.in(hg::kRoot).run();
  EXPECT_EQ(terrainState().variograma.findField("Range")->number(0), 28);
  typeLevels("625", "5", "640");
  calculate();
  EXPECT_FALSE(contourState().results.krigeado.H.empty());

  // The data polygon redefined to the east part, then the window closed.
  choosePolygon(kEastPart);
  EXPECT_EQ(drawingState().puntosDatoMDT.size(), east);
  press("pushbutton1");
  EXPECT_FALSE(shown());
  EXPECT_FALSE(taggedLines(ax(), "Hkrigeado").empty());
}

TEST_F(ContourWindowTest, RedefineAndHoleTakeTheirClicksAfterTheDimensionsModeWasEnded) {
  const hg::Handles pts = survey(50);
  openWindow();
  choosePolygon(kWhole);
  ASSERT_EQ(hg::get(control("pushbutton10"), "String").str(), texto("Redefinir"));
  // The dimensions window is up when the contour window is closed by its close box.
  menu("menuDibujarAcotaciones");
  ASSERT_TRUE(visible(toolWindows().acot_fig));
  user.close(hg::get(window(), "Name").str()).run();
  ASSERT_FALSE(visible(toolWindows().acot_fig));

  openWindow();
  choosePolygon(kEastPart);
  EXPECT_EQ(drawingState().puntosDatoMDT.size(), countInside(pts, kEastPart));
  EXPECT_LT(drawingState().puntosDatoMDT.size(), pts.size());
  addHole({{22.4, 11.3}, {26.9, 12.2}, {24.1, 16.8}});
  EXPECT_EQ(terrainState().Agujeros.size(), 1u);
  EXPECT_TRUE(enabled("pushbutton22"));
}

TEST_F(ContourWindowTest, ContoursOfTheValleySideLieAtTheTypedLevelsOnTheContourLayer) {
  survey(70);
  openWindow();
  choosePolygon(kWhole);
  ASSERT_FALSE(drawingState().puntosDatoMDT.empty());
  chooseMethod(3);
  typeLevels("620", "2.5", "640");
  ASSERT_TRUE(enabled("pushbutton4"));
  const Value xlim = hg::get(ax(), "XLim"), ylim = hg::get(ax(), "YLim");
  calculate();

  const hg::Handles& lines = contourState().results.TIN.H;
  ASSERT_FALSE(lines.empty());
  const double layer = roleLayer("layerCNivel");
  double previous = -INFINITY;
  for (hg::Handle h : lines) {
    const auto z = hg::zdataOf(h), x = hg::xdataOf(h), y = hg::ydataOf(h);
    ASSERT_FALSE(z.empty());
    const double level = z[0];
    EXPECT_NEAR(std::remainder(level - 620, 2.5), 0, 1e-9) << level;
    EXPECT_GE(level, previous);
    previous = level;
    // Linear over the triangles, the lines stay close to the curved ground.
    for (std::size_t k = 0; k < z.size(); ++k) {
      EXPECT_EQ(z[k], level);
      EXPECT_NEAR(height(x[k] - X0, y[k] - Y0), level, 0.75);
    }
    EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
  }
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
  EXPECT_EQ(hg::get(ax(), "YLim"), ylim);

  // Kept, the lines stay through the next calculation, tagged with their result's name.
  ASSERT_TRUE(enabled("pushbutton24"));
  const hg::Handles kept = lines;
  press("pushbutton24");
  typeLevels("621", "5", "636");
  calculate();
  for (hg::Handle h : kept) {
    ASSERT_TRUE(hg::ishandle(h));
    EXPECT_EQ(hg::tagOf(h), "H_TIN");
  }
  // Closing hides the window and hands the second set over as well.
  const hg::Handles second = contourState().results.TIN.H;
  ASSERT_FALSE(second.empty());
  press("pushbutton1");
  EXPECT_FALSE(shown());
  EXPECT_TRUE(contourState().results.TIN.H.empty());
  for (hg::Handle h : second) EXPECT_EQ(hg::tagOf(h), "H_TIN");
}

TEST_F(ContourWindowTest, LevelsOutsideTheHeightsSendNothingAndKeepEarlierLines) {
  survey(30);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(1);
  typeLevels("625", "5", "640");
  calculate();
  const hg::Handles first = contourState().results.cubico.H;
  ASSERT_FALSE(first.empty());
  // After a cubic calculation the calculate button gives way to "improve".
  ASSERT_FALSE(visible("pushbutton4"));
  typeLevels("900", "5", "920");
  ASSERT_TRUE(visible("pushbutton4"));
  user.in(window()).press("pushbutton4").in(hg::kRoot).press("OKButton").run();  // the warning
  EXPECT_EQ(contourState().results.cubico.H, first);
  for (hg::Handle h : first) EXPECT_TRUE(hg::ishandle(h));
}

// A stand-in for the helper in a folder of its own.
void fakeHelper(const std::filesystem::path& dir, const std::string& script) {
  const std::filesystem::path file = dir / "tavrop";
  std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

TEST_F(ContourWindowTest, AFailedOrCancelledCalculationKeepsTheEarlierContours) {
  survey(30);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(3);
  typeLevels("625", "5", "640");
  calculate();
  const hg::Handles first = contourState().results.TIN.H;
  ASSERT_FALSE(first.empty());
  test::ScratchFolder helpers;
  remote::setHelperDir(helpers.path());

  // The helper answers with an error: the text is shown, the lines stay.
  fakeHelper(helpers.path(), "echo 'error: no terrain here' > TEMPORAL; touch END.txt");
  std::string shown;
  user.in(window()).press("pushbutton4").in(hg::kRoot);
  user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton").run();
  EXPECT_NE(shown.find("error: no terrain here"), std::string::npos) << shown;
  EXPECT_EQ(contourState().results.TIN.H, first);

  // A helper that never answers: Esc in the main window ends it, the status line says so, the
  // lines stay and the window's controls are back.
  fakeHelper(helpers.path(), "sleep 30");
  user.duringPause()
      .then("Esc in the main window", [&] { hg::keyPress(fig(), "\x1b", "escape", {}); })
      .duringWaits();
  calculate();
  EXPECT_EQ(status(), texto("INFOCalculoCancelado"));
  EXPECT_EQ(contourState().results.TIN.H, first);
  for (hg::Handle h : first) EXPECT_TRUE(hg::ishandle(h));
  EXPECT_TRUE(enabled("pushbutton4"));
  EXPECT_TRUE(enabled("pushbutton10"));
}

// A kriging request as a stand-in helper kept it: the points, the data polygon, the holes and
// the variogram, read back from its lines.
struct SentRequest {
  std::vector<double> X, Y, Z;
  std::array<std::vector<double>, 2> dentro, fuera;
  double Sill = 0, Range = 0;

  explicit SentRequest(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line, '\r');) lines.push_back(line);
    std::size_t at = 3;  // past the credentials and the method
    const auto number = [&] { return std::strtod(lines.at(at++).c_str(), nullptr); };
    const auto vector = [&] {
      std::vector<double> v(static_cast<std::size_t>(number()));
      for (double& x : v) x = number();
      return v;
    };
    X = vector(), Y = vector(), Z = vector();
    vector(), number();  // the levels, the detail
    for (auto* block : {&dentro, &fuera}) (*block)[0] = vector(), (*block)[1] = vector();
    Sill = number(), Range = number();
  }
};

// Equal to the bit.
bool identical(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A ring of the record ({x row, y row}) against the vertices of a block sent (after its header).
bool sameRing(const Value& ring, const std::array<std::vector<double>, 2>& block) {
  return identical(ring.cellAt(0).numbers(), std::span(block[0]).subspan(1)) &&
         identical(ring.cellAt(1).numbers(), std::span(block[1]).subspan(1));
}

// Whatever the user changes while the helper works, the model's record keeps what the request
// sent: points, data polygon, holes and variogram, read back from the request itself. Meanwhile a
// point moves and the points are read again, the data are chosen again over the east part, the
// hole is deleted and another variogram put in place. A hole deleted among others sends none,
// and the record then names none.
TEST_F(ContourWindowTest, TheRecordKeepsWhatWasSentWhileTheChoiceChanges) {
  const hg::Handles pts = survey(40);
  openWindow();
  choosePolygon(kWhole);
  addHole({{10.2, 10.4}, {14.1, 10.9}, {12.3, 13.6}});
  chooseMethod(2);
  user.in(window()).press("radiobutton8").type("edit4", "30").type("edit5", "2");
  user.in(hg::kRoot).run();
  typeLevels("625", "5", "640");
  const std::vector<DataRow> chosen(drawingState().seleccionados.begin(),
                                    drawingState().seleccionados.end());
  const hg::Handle hole = terrainState().Agujeros.at(0),
                   polygon = terrainState().PoligonalPuntosDatoMDT;
  const hg::Handle moved = *std::find_if(pts.begin(), pts.end(), [](hg::Handle p) {
    return inside(kEastPart, hg::xdataOf(p)[0] - X0, hg::ydataOf(p)[0] - Y0);
  });

  test::ScratchFolder helpers;
  remote::setHelperDir(helpers.path());
  fakeHelper(helpers.path(), "while [ ! -e go ]; do sleep 0.02; done\ncp TEMPORAL sent\nexec '" +
                                 (std::filesystem::path(CALVIAN_BIN) / "tavrop").string() +
                                 "' \"$@\"");
  user.duringPause()
      .then("change the choice while the helper works",
            [&] {
              hg::set(moved, "ZData", Value(hg::zdataOf(moved)[0] + 3.25));
              menu("menuVolumenes");  // which reads the points again
              hg::set(hole, "UserData", Value(-2.0));
              terrainState().variograma.setField("Sill", Value(7.5));
              // The data chosen again: the plan takes the clicks once this pause is over, and
              // the summary of the choice waits for its OK.
              user.in(toolWindows().vol_fig).press("pushbutton1");
              clickPolygon(kEastPart);
              user.run();
              user.press("OKButton");
              std::ofstream(exchange.path() / "go");
            })
      .duringWaits();
  calculate();
  ASSERT_EQ(user.pending(), 0u);
  ASSERT_FALSE(contourState().results.krigeado.H.empty());

  const SentRequest sent(exchange.path() / "sent");
  const Value origin = hg::getappdata(fig(), "MDT").field("origen");
  ASSERT_EQ(sent.X.size(), chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i)
    ASSERT_TRUE(sent.X[i] == chosen[i][0] && sent.Y[i] == chosen[i][1] && sent.Z[i] == chosen[i][2])
        << i;
  EXPECT_TRUE(identical(origin.field("X").numbers(), sent.X));
  EXPECT_TRUE(identical(origin.field("Y").numbers(), sent.Y));
  EXPECT_TRUE(identical(origin.field("Z").numbers(), sent.Z));
  ASSERT_EQ(origin.field("borde").numel(), 1u);
  EXPECT_TRUE(sameRing(origin.field("borde").cellAt(0), sent.dentro));
  ASSERT_EQ(origin.field("agujeros").numel(), 1u);
  EXPECT_TRUE(sameRing(origin.field("agujeros").cellAt(0), sent.fuera));
  EXPECT_EQ(origin.field("variograma").field("Sill").number(0), sent.Sill);
  EXPECT_EQ(origin.field("variograma").field("Range").number(0), sent.Range);
  EXPECT_EQ(sent.Sill, 2);
  // The choice itself did move on, so the terrain window would make the model again.
  EXPECT_LT(drawingState().puntosDatoMDT.size(), chosen.size());
  EXPECT_NE(terrainState().PoligonalPuntosDatoMDT, polygon);
  EXPECT_FALSE(terrain::mdtOrigin(2) == origin);

  remote::setHelperDir(CALVIAN_BIN);
  addHole({{22.1, 9.3}, {25.2, 9.1}, {24.6, 12.2}});
  addHole({{20.3, 15.2}, {23.9, 15.6}, {22.2, 18.4}});
  ASSERT_EQ(terrainState().Agujeros.size(), 2u);
  hg::set(terrainState().Agujeros[0], "UserData", Value(-2.0));
  typeLevels("625", "5", "640");
  calculate();
  EXPECT_EQ(hg::getappdata(fig(), "MDT").field("origen").field("agujeros").numel(), 0u);
}

TEST_F(ContourWindowTest, KrigingShowsTheElevationsAndASecondRunReplacesEverySet) {
  survey(40);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(2);
  // A typed variogram: the choice, its range and sill.
  user.in(window()).press("radiobutton8").type("edit4", "30").type("edit5", "2");
  user.in(hg::kRoot).run();
  typeLevels("625", "5", "640");
  const auto countLines = [&] {
    return hg::findobj(ax(), hg::Query().type(hg::Type::Line)).size();
  };
  const std::size_t before = countLines();
  calculate();
  const ContourResults& r = contourState().results;
  ASSERT_FALSE(r.krigeado.H.empty());
  const double layer = roleLayer("layerCNivel");
  for (hg::Handle h : r.krigeado.H) {
    EXPECT_EQ(hg::get(h, "Visible").str(), "on");
    EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
  }
  for (hg::Handle h : r.Hsigma) {
    EXPECT_EQ(hg::get(h, "Visible").str(), "off");
    EXPECT_EQ(hg::get(h, "UserData").number(0), std::numbers::pi);
  }
  const std::size_t afterFirst = countLines();
  EXPECT_GT(afterFirst, before);
  // After kriging the calculate button gives way to "improve"; a new level list brings it back.
  typeLevels("625", "5", "640");
  calculate();
  EXPECT_EQ(countLines(), afterFirst);
}

TEST_F(ContourWindowTest, HolesAreAddedSteppedAndDeleted) {
  survey(24);
  openWindow();
  choosePolygon(kWhole);
  addHole({{10.2, 10.4}, {14.1, 10.9}, {12.3, 13.6}});
  addHole({{20.1, 8.3}, {24.2, 8.1}, {23.6, 12.2}, {20.4, 11.8}});
  TerrainState& t = terrainState();
  ASSERT_EQ(t.Agujeros.size(), 2u);
  EXPECT_EQ(t.numAgujero, 2);
  EXPECT_TRUE(enabled("pushbutton22"));
  EXPECT_EQ(polygonBlock(t.Agujeros).columns(),
            1 + hg::xdataOf(t.Agujeros[0]).size() + 1 + hg::xdataOf(t.Agujeros[1]).size());
  press("pushbutton23");  // after the last, the first
  EXPECT_EQ(t.numAgujero, 1);
  EXPECT_EQ(hg::get(t.Agujeros[0], "FaceColor"), Value::row({0, 0, 0}));
  press("pushbutton23");
  EXPECT_EQ(t.numAgujero, 2);
  press("pushbutton22");
  ASSERT_EQ(t.Agujeros.size(), 1u);
  EXPECT_EQ(t.numAgujero, 1);
  press("pushbutton22");
  EXPECT_TRUE(t.Agujeros.empty());
  EXPECT_EQ(t.numAgujero, 0);
  EXPECT_FALSE(enabled("pushbutton22"));
  EXPECT_FALSE(enabled("pushbutton23"));
}

TEST_F(ContourWindowTest, TargetLayerNewExistingChosenAndCancelled) {
  survey(12);
  openWindow();
  choosePolygon(kWhole);
  const auto layers = [&] { return hg::getappdata(fig(), "layers").cellTexts(); };
  const std::size_t first = layers().size();
  // A new layer, then a name that exists already warns and takes that layer.
  user.in(window()).pick("radiobutton1", 3).in(hg::kRoot).type("Edit1", "Isolines").press("OK");
  user.run();
  EXPECT_EQ(layers().size(), first + 1);
  EXPECT_EQ(roleLayer("layerCNivel"), static_cast<double>(first + 1));
  EXPECT_EQ(hg::get(control("radiobutton1"), "String").cellTexts().front(), "Isolines");
  EXPECT_EQ(hg::get(control("radiobutton1"), "Value").number(0), 1);
  user.in(window()).pick("radiobutton1", 3).in(hg::kRoot).type("Edit1", "Roads").press("OK");
  user.run();
  user.in(window()).pick("radiobutton1", 3).in(hg::kRoot).type("Edit1", "Roads").press("OK");
  user.press("OKButton").run();  // the warning
  EXPECT_EQ(layers().size(), first + 2);
  EXPECT_EQ(roleLayer("layerCNivel"), static_cast<double>(first + 2));

  // The choice never offers the layer of the data points.
  const double dataLayer =
      hg::get(drawingState().puntosDatoMDT.owners().front(), "UserData").number(0);
  std::vector<std::string> offered;
  user.in(window()).pick("radiobutton1", 2).in(hg::kRoot);
  user.then("read the offer", [&] {
    for (hg::Handle l : hg::findall(hg::kRoot, hg::Query().tag("listbox")))
      if (visible(l)) offered = hg::get(l, "String").cellTexts();
  });
  user.pick("listbox", 1).press("ok_btn").run();
  std::vector<std::string> others = layers();
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(dataLayer) - 1);
  EXPECT_EQ(offered, others);
  EXPECT_NE(roleLayer("layerCNivel"), dataLayer);
  // Cancelled, the contour layer stays.
  const double chosen = roleLayer("layerCNivel");
  user.in(window()).pick("radiobutton1", 2).in(hg::kRoot).press("cancel_btn").run();
  EXPECT_EQ(roleLayer("layerCNivel"), chosen);
  EXPECT_EQ(hg::get(control("radiobutton1"), "Value").number(0), 1);
}

TEST_F(ContourWindowTest, ImproveCurvesRaisesTheDetailToEightyThenDisablesItself) {
  survey(25);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(1);
  typeLevels("625", "5", "640");
  const auto detail = [] {
    return programState().valoresPorDefecto.findField("CNdetalle")->number(0);
  };
  calculate();
  EXPECT_EQ(detail(), 10);
  EXPECT_TRUE(visible("pushbutton6"));
  EXPECT_FALSE(visible("pushbutton4"));
  for (double expected = 20; expected <= 80; expected += 10) {
    press("pushbutton6");
    EXPECT_EQ(detail(), expected);
    EXPECT_FALSE(contourState().results.cubico.H.empty());
  }
  ASSERT_TRUE(enabled("pushbutton6"));
  press("pushbutton6");
  EXPECT_EQ(detail(), 80);
  EXPECT_FALSE(enabled("pushbutton6"));
}

TEST_F(ContourWindowTest, ReopeningTheWindowDropsAStaleDataSelection) {
  const hg::Handles pts = survey(8);
  openWindow();
  choosePolygon(kWhole);
  press("pushbutton1");
  openWindow();
  EXPECT_EQ(hg::get(control("pushbutton10"), "String").str(), texto("Redefinir"));
  EXPECT_EQ(drawingState().seleccionados.size(), pts.size());
  // A data point deleted from the drawing: the window opens as without data, and no window
  // calculates with the rest of the old choice.
  press("pushbutton1");
  menu("seleccionPorPicado");
  click(hg::xdataOf(pts[3])[0], hg::ydataOf(pts[3])[0]);
  menu("menuEliminar");
  openWindow();
  EXPECT_EQ(hg::get(control("pushbutton10"), "String").str(), texto("Definir"));
  EXPECT_FALSE(visible("togglebutton1"));
  EXPECT_TRUE(drawingState().puntosDatoMDT.empty());
  EXPECT_TRUE(drawingState().seleccionados.empty());
}

TEST_F(ContourWindowTest, DrawContourCountsLineTypesFromTheLowestDrawnLevel) {
  // Two pieces at 100 and one at 90, list [0 90 100 110], two types.
  const Value c = Value::matrix(2, 9, {100, 2, 1, 1, 2, 2, 90, 2, 3, 3, 4, 4, 100, 2, 5, 5, 6, 6});
  LineTypes types;
  types.color = {{1, 0, 0}, {0, 0, 1}};
  types.style = {"-", "--"};
  types.width = {0.5, 2};
  const Value xlim = hg::get(ax(), "XLim");
  const hg::Handles h = drawContour(ax(), c, {0, 90, 100, 110}, types);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(hg::get(h[0], "UserData").number(0), 90);
  EXPECT_EQ(hg::get(h[0], "LineStyle").str(), "-");
  EXPECT_EQ(hg::get(h[1], "LineStyle").str(), "--");
  EXPECT_EQ(hg::get(h[2], "LineStyle").str(), "--");
  EXPECT_EQ(hg::xdataOf(h[1])[0], 1);  // equal levels keep the matrix order
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
  EXPECT_TRUE(drawContour(ax(), Value(), {0}, types).empty());
}

TEST_F(ContourWindowTest, BoundaryAndHoleBlocks) {
  const auto polygon = [&](std::vector<double> x, std::vector<double> y) {
    return hg::create(
        hg::Type::Line, ax(),
        {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"UserData", Value(1.0)}});
  };
  const hg::Handle a = polygon({1, 2, 3, 4, 1}, {1, 1, 2, 2, 1});
  const hg::Handle b = polygon({5, 6, 7, 5}, {5, 6, 5, 5});
  const num::ContourMatrix m = polygonBlock({a, b});
  ASSERT_EQ(m.columns(), 11u);
  EXPECT_EQ(m.first[0], 1234);
  EXPECT_EQ(m.second[0], 5);
  EXPECT_EQ(m.first[6], 1234);
  EXPECT_EQ(m.second[6], 4);
  const num::ContourMatrix none = polygonBlock({});
  EXPECT_EQ(none.first, std::vector<double>{0});
  hg::set(b, "UserData", Value(-2.0));
  EXPECT_EQ(polygonBlock({a, b}).first, std::vector<double>{0});
  // The default variogram of points on one vertical line keeps a positive range.
  const std::vector<double> x{3, 3, 3}, y{1, 4, 10}, z{5, 5, 5};
  const Value v = terrain::defaultedVariogram(Value(), x, y, z);
  EXPECT_EQ(v.findField("Range")->number(0), 3);
  EXPECT_EQ(v.findField("Sill")->number(0), 1);
}

}  // namespace
}  // namespace calvian::contours
