// The reference surface and the decoration of the 3-D axes, driven from the terrain-model window.
#include <cstring>
#include <random>

#include "mdt_window_fixture.h"
#include "platform/graphics/camera.h"
#include "terrain/mdt_blanking.h"
#include "terrain/mdt_data.h"

namespace calvian::terrain {
namespace {

using val::Value;

class MdtReferenceTest : public MdtWindowTest {
 protected:
  // 40 000 shots scattered over [x0, x0 + dx] x [y0, y0 + dy] of the site: enough to be read
  // in several parts.
  std::vector<test::SurveyPoint> shots(unsigned seed, double x0, double dx, double y0, double dy) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> out;
    for (int i = 0; i < 40000; ++i) {
      const double x = x0 + dx * u(rng), y = y0 + dy * u(rng);
      out.push_back({X0 + x, Y0 + y, height(x, y)});
    }
    return out;
  }
  // The shots imported, seen in plan and chosen whole as the model's data points.
  void chosen(const std::vector<test::SurveyPoint>& shots) {
    importPoints(shots);
    planView();
    open();
    chooseAll();
  }
  void drawn(int style = 0) {
    survey(60);
    open();
    chooseAll();
    draw(style);
  }
  std::string firstEntry() { return hg::get(control("popupmenu3"), "String").cellTexts().front(); }
  // The objects carrying the model's data points.
  static hg::Handles owners() {
    const DataOwners o = drawingState().puntosDatoMDT.owners();
    return {o.begin(), o.end()};
  }
  const Value* pref(const char* f) { return prefs().findField(f); }
  // The reference switch on, so that the reference list can be used.
  void referenceOn() {
    if (valueOf("radiobutton1") == 0) press("radiobutton1");
  }
  hg::ScriptedUser& choosingEntry(double entry) {
    referenceOn();
    return user.in(window()).pick("popupmenu3", entry).in(hg::kRoot);
  }
  void typedLevel(const std::string& level) {
    choosingEntry(2).type("Edit1", level).press("OK").run();
  }
  // The grid's values of a field of the record at the model area (not NaN in ZI).
  std::vector<double> inside(const char* field) {
    const Value r = record();
    const Value zi = *r.findField("ZI"), f = *r.findField(field);
    std::vector<double> out;
    for (std::size_t k = 0; k < zi.numel(); ++k)
      if (!std::isnan(zi.number(k))) out.push_back(f.number(k));
    return out;
  }
  // Layers › Add a layer: the new layer becomes the current one.
  void addLayer(const std::string& name) {
    user.menu("agregarLayer").type("Edit1", name).press("OK").run();
  }
  // Points of another survey imported onto a layer of their own, added for them: the reference
  // layer, the last of the list.
  void referenceLayer(const std::vector<std::array<double, 3>>& pts) {
    addLayer("relleno");
    std::vector<test::SurveyPoint> survey;
    for (auto [x, y, z] : pts) survey.push_back({X0 + x, Y0 + y, z});
    importPoints(survey, "reference.csv");
    planView();
  }
  // The reference layer's entry in the list: the data layer is not offered.
  static double lastEntry() { return layerCount() - 1; }
  static double layerCount() {
    return static_cast<double>(hg::getappdata(fig(), "layers").numel());
  }
  void readList(std::vector<std::string>& offered) {
    user.then("read the list", [&offered] {
      for (hg::Handle l : hg::findall(hg::kRoot, hg::Query().tag("listbox")))
        offered = hg::get(l, "String").cellTexts();
    });
  }
};

TEST_F(MdtReferenceTest, ALevelIsTypedCancelledOrRefused) {
  drawn();
  EXPECT_EQ(enabled("popupmenu3"), "off");
  typedLevel("12.5");
  EXPECT_EQ(enabled("popupmenu3"), "on");
  EXPECT_EQ(pref("NivelDeReferencia")->number(0), 12.5);
  EXPECT_TRUE(pref("superficieDeReferencia")->isEmpty());
  EXPECT_EQ(firstEntry(), "Zref = 12.5");
  EXPECT_EQ(valueOf("popupmenu3"), 1);
  choosingEntry(2).press("Cancel").run();
  EXPECT_EQ(pref("NivelDeReferencia")->number(0), 12.5);
  EXPECT_EQ(valueOf("popupmenu3"), 1);
  std::string shown;
  choosingEntry(2).type("Edit1", "doce").press("OK");
  answerMessage(shown);
  user.run();
  EXPECT_TRUE(shows(shown, "ERRORMDTNivelNoNumerico"));
  EXPECT_EQ(pref("NivelDeReferencia")->number(0), 12.5);
  EXPECT_EQ(firstEntry(), "Zref = 12.5");
}

TEST_F(MdtReferenceTest, LayersAreOfferedByNumberWithoutTheDataLayer) {
  // The survey imported onto a layer "cotas" between the first layer and a "relleno" layer.
  addLayer("cotas");
  drawn();
  ASSERT_EQ(hg::get(drawingState().puntosDatoMDT.owners().front(), "UserData").number(0), 2);
  addLayer("relleno");
  const std::string first = hg::getappdata(fig(), "layers").cellTexts().front();
  std::vector<std::string> offered;
  choosingEntry(3);
  readList(offered);
  user.pick("listbox", 2).press("ok_btn").run();
  EXPECT_EQ(offered, (std::vector<std::string>{first, "relleno"}));
  EXPECT_EQ(pref("superficieDeReferencia")->number(0), 3);  // the second entry, by number
  EXPECT_TRUE(pref("NivelDeReferencia")->isEmpty());
  EXPECT_EQ(firstEntry(), "relleno");
  // Cancelled: nothing changes.
  choosingEntry(3);
  readList(offered);
  user.press("cancel_btn").run();
  EXPECT_EQ(pref("superficieDeReferencia")->number(0), 3);
  EXPECT_EQ(valueOf("popupmenu3"), 1);
}

TEST_F(MdtReferenceTest, AgregarPutsTheReferenceOnTheModelArea) {
  drawn();
  typedLevel("100");
  press("pushbutton31");
  for (double z : inside("ZIref")) EXPECT_EQ(z, 100);
  EXPECT_EQ(record().findField("tipo")->number(0), 0);
  EXPECT_EQ(enabled("pushbutton30"), "off");
  EXPECT_EQ(taggedIn3D("superficieDeReferencia").size(), 1u);
  // A layer covering part of the model: nearest heights beyond it, never NaN.
  referenceLayer({{6, 5, 700}, {14, 6, 705}, {9, 13, 710}, {12.5, 11.2, 702}});
  choosingEntry(3).pick("listbox", lastEntry()).press("ok_btn").run();
  ASSERT_EQ(pref("superficieDeReferencia")->number(0), layerCount());
  press("pushbutton31");
  for (double z : inside("ZIref")) {
    EXPECT_GE(z, 700);
    EXPECT_LE(z, 710);
  }
  // Two holes: their nodes keep their NaN in both grids.
  const Value before = record();
  addHole({{10, 8}, {15, 9}, {13, 15}});
  addHole({{22, 8}, {27, 9}, {25, 15}});
  ASSERT_EQ(terrainState().Agujeros.size(), 2u);
  open();
  press("pushbutton31");
  const Value zi = *record().findField("ZI"), zr = *record().findField("ZIref");
  const Value old = *before.findField("ZI");
  for (std::size_t k = 0; k < zi.numel(); ++k) {
    EXPECT_EQ(std::isnan(zi.number(k)), std::isnan(old.number(k)));
    EXPECT_EQ(std::isnan(zr.number(k)), std::isnan(zi.number(k)));
  }
}

TEST_F(MdtReferenceTest, AgregarRefusesATwoPointLayer) {
  drawn();
  referenceLayer({{6, 5, 700}, {14, 6, 705}});
  choosingEntry(3).pick("listbox", lastEntry()).press("ok_btn").run();
  ASSERT_EQ(pref("superficieDeReferencia")->number(0), layerCount());
  const Value before = record();
  std::string shown;
  pressing("pushbutton31");
  answerMessage(shown);
  user.run();
  EXPECT_TRUE(shows(shown, "ERRORMDTCapaReferencia"));
  EXPECT_TRUE(sameRecord(record(), before));
  EXPECT_EQ(enabled("pushbutton30"), "on");
}

TEST_F(MdtReferenceTest, TicksAndRangesAsTables) {
  drawn(5);  // style 1 has no grid controls
  struct Tick {
    const char* typed;
    const char* error;  // nullptr: accepted
  } ticks[] = {{"0 10 20", nullptr},
               {"10 5", "WARNValoresDeberianSerMonotonos"},
               {"7", "ERRORDeberianHaberDosValoresAlMenos"},
               {"diez veinte", "ERRORDeberianHaberDosValoresAlMenos"}};
  for (const Tick& t : ticks) {
    std::string shown;
    pressing("pushbutton11").type("Edit1", t.typed).press("OK");
    if (t.error) answerMessage(shown);
    user.run();
    if (t.error) {
      EXPECT_TRUE(shows(shown, t.error)) << t.typed;
    }
  }
  EXPECT_EQ(hg::get(demax(), "ZTick"), Value::row({0, 10, 20}));
  EXPECT_EQ(hg::get(demax(), "ZTickLabel").cellTexts(),
            (std::vector<std::string>{"0", "10", "20"}));
  pressing("pushbutton11").press("Cancel").run();
  EXPECT_EQ(hg::get(demax(), "ZTick"), Value::row({0, 10, 20}));
  struct Range {
    const char* typed;
    const char* error;
  } ranges[] = {{"5 5", "ERRORSegundoMayorPrimero"},
                {"5 3", "ERRORSegundoMayorPrimero"},
                {"1 2 3", "ERRORDeberianSerExactamenteDosValores"}};
  for (const Range& r : ranges) {
    std::string shown;
    pressing("pushbutton6").type("Edit1", r.typed).press("OK");
    answerMessage(shown);
    user.run();
    EXPECT_TRUE(shows(shown, r.error)) << r.typed;
  }
}

TEST_F(MdtReferenceTest, RangeBlankingExcludesTheLimitColumnsAndKeepsTheTopHeight) {
  MdtGrid g;
  g.ValoresX = {100, 150, 200, 250};
  g.ValoresY = {0, 10, 20};
  g.ZI = Eigen::MatrixXd::Constant(3, 4, 5);
  g.ZI(1, 1) = 9;
  g.ZI(1, 2) = 1;
  const Eigen::MatrixXd z = blankOutside(g, {100, 250}, {-1, 30}, {1, 9});
  for (Eigen::Index i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isnan(z(i, 0)));
    EXPECT_TRUE(std::isnan(z(i, 3)));
  }
  EXPECT_EQ(z(1, 1), 9);             // the upper limit is kept
  EXPECT_TRUE(std::isnan(z(1, 2)));  // the lower one is not
  EXPECT_EQ(z(0, 1), 5);
  // In the window the surfaces take the blanked grid.
  drawn(5);
  const Value vx = *record().findField("ValoresX");
  const double lo = vx.number(2), hi = vx.number(vx.numel() - 3);
  pressing("pushbutton6").type("Edit1", std::to_string(lo) + " " + std::to_string(hi));
  user.press("OK").run();
  const hg::Handles surfaces = ofType(hg::Type::Surface);
  ASSERT_EQ(surfaces.size(), 1u);
  const Value z2 = hg::get(surfaces.front(), "ZData");
  const std::size_t ny = z2.rows();
  for (std::size_t i = 0; i < ny; ++i) EXPECT_TRUE(std::isnan(z2.number(i + 2 * ny)));
  pressing("pushbutton8").type("Edit1", "800 900").press("OK").run();
  EXPECT_EQ(hg::get(demax(), "ZLim"), Value::row({800, 900}));
  // After File › New there is no record: only the limit is set.
  user.menu("nuevo").press("Btn2").run();
  ASSERT_TRUE(record().isEmpty());
  open();
  pressing("pushbutton8").type("Edit1", "790 905").press("OK").run();
  EXPECT_EQ(hg::get(demax(), "ZLim"), Value::row({790, 905}));
}

// The contour calculation's record has no reference grid: Agregar starts it from zeros, so a
// reference level puts that level on the model area.
TEST_F(MdtReferenceTest, AgregarOnAContourRecordStartsTheReferenceFromZeros) {
  survey(60);
  chooseContourData({{2, 1}, {37, 2}, {36, 28}, {3, 29}});
  const hg::Handle contours = toolWindows().cniv_fig;
  UserProgramTest::pick(contours, "popupmenu1", 1);
  user.in(contours).type("edit1", "812").type("edit2", "2").type("edit3", "830");
  user.press("pushbutton4").in(hg::kRoot).run();
  ASSERT_FALSE(record().findField("ZIref"));
  closeContours();
  open();
  draw();  // the record drawn as it is
  ASSERT_FALSE(record().findField("ZIref"));
  typedLevel("50");
  press("pushbutton31");
  const std::vector<double> ref = inside("ZIref");
  ASSERT_FALSE(ref.empty());
  for (double z : ref) EXPECT_EQ(z, 50);
}

TEST_F(MdtReferenceTest, ColourBarSliderAndBackground) {
  drawn(5);  // a style with exaggeration
  auto bars = [] {
    hg::Handles out;
    for (hg::Handle b : hg::findall(toolWindows().figuraMDT, hg::Query().tag("Colorbar")))
      if (hg::typeOf(b) == hg::Type::Axes) out.push_back(b);
    return out;
  };
  const char* expected[] = {"horizontal", "vertical", "none", "horizontal"};
  for (const char* e : expected) {
    press("pushbutton12");
    const hg::Handles b = bars();
    if (std::string(e) == "none") {
      EXPECT_TRUE(b.empty());
      continue;
    }
    ASSERT_EQ(b.size(), 1u) << e;
    const Value p = hg::get(b.front(), "Position");
    EXPECT_EQ(p.number(2) >= p.number(3), std::string(e) == "horizontal") << e;
  }
  user.in(window()).slide("slider1", 10).in(hg::kRoot).run();
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({10, 10, 1}));
  press("radiobutton7");
  EXPECT_EQ(hg::get(demax(), "Visible").str(), "off");
  for (const char* tag : {"text4", "pushbutton3", "pushbutton8", "radiobutton6", "pushbutton11"})
    EXPECT_EQ(enabled(tag), "off") << tag;
  for (const char* tag : {"slider1", "pushbutton12"}) EXPECT_EQ(enabled(tag), "on") << tag;
  press("radiobutton7");
  EXPECT_EQ(enabled("pushbutton11"), "on");
}

// The chosen points read in one walk are those read point by point, in the order chosen: the
// imported survey, points set apart with a height of their own and one left without a height
// (read at 0). A point soft-deleted or deleted leaves no data to read. The survey is large
// enough to be read in several parts, and the changed points lie in different parts. The choice
// reads the survey in the import's table, and so does the walk for the points left as imported.
TEST_F(MdtReferenceTest, TheChosenPointsReadInOneWalkAreThoseReadOneByOne) {
  std::vector<test::SurveyPoint> survey = shots(23, 5, 28, 4, 21);
  survey.push_back(survey[12345]);
  chosen(survey);
  ASSERT_TRUE(drawingState().puntosDatoMDT.readInTable());
  const hg::Handles points = owners();
  ASSERT_GT(points.size(), 35000u);
  hg::set(points[3], "ZData", Value(412.625));
  hg::set(points[20011], "ZData", Value(398.5));
  hg::set(points[34007], "ZData", Value());
  hg::set(points[33333], "Selected", "off");
  for (bool selected : {false, true}) {
    if (selected) hg::set(points, "Selected", Value("on"));
    const std::optional<DataPointRows> chosen = chosenDataPoints();
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->rows.size(), points.size());
    bool all = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const hg::Handle h = points[i];
      const auto z = hg::zdataOf(h);
      const std::array<double, 4> want = {hg::xdataOf(h)[0], hg::ydataOf(h)[0],
                                          z.empty() ? 0.0 : z[0], h};
      EXPECT_EQ(chosen->rows[i], want) << i;
      all = all && hg::get(h, "Selected").isText("on");
    }
    EXPECT_EQ(chosen->allSelected, all);
    EXPECT_EQ(all, selected);
  }
  // Every point selected but one, in a late part.
  hg::set(points[33333], "Selected", "off");
  EXPECT_FALSE(chosenDataPoints()->allSelected);
  const hg::Handle last = points.back();
  hg::set(last, "UserData", Value(-2.0));
  EXPECT_FALSE(chosenDataPoints());
  hg::set(last, "UserData", Value(1.0));
  EXPECT_TRUE(chosenDataPoints());
  hg::deleteObject(points[17000]);
  EXPECT_FALSE(chosenDataPoints());
}

// The chosen points read again are those a new reading gives, to the bit, points changed since in
// several parts included, as both the selected and the model's points. A snapshot of the rows
// taken before stays as it was: the changed rows go into a new set while it holds the old one,
// and into the set itself once nothing else does; nothing changed keeps the very set. When a
// point is gone, in a late part, both stay as they were.
TEST_F(MdtReferenceTest, TheChosenPointsReadAgainAreANewReadingOrNothing) {
  chosen(shots(31, 3, 30, 6, 19));
  DrawingState& d = drawingState();
  ASSERT_TRUE(d.puntosDatoMDT.readInTable());
  const hg::Handles points = owners();
  ASSERT_GT(points.size(), 35000u);
  const auto same = [](const DataRows& a, const std::vector<DataRow>& b) {
    const std::vector<DataRow> rows(a.begin(), a.end());
    return rows.size() == b.size() &&
           std::memcmp(rows.data(), b.data(), b.size() * sizeof b[0]) == 0;
  };
  const DataRows snapshot = d.puntosDatoMDT;
  const std::vector<DataRow> before(snapshot.begin(), snapshot.end());
  hg::set(points[7], "ZData", Value(-0.0));
  hg::set(points[19000], "XData", Value(X0 + 0.125));
  hg::set(points[36001], "ZData", Value());
  hg::set(points[30000], "Selected", "off");
  const std::optional<DataPointRows> fresh = chosenDataPoints();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(rereadChosenDataPoints(), std::optional<bool>(false));
  EXPECT_TRUE(same(d.puntosDatoMDT, fresh->rows));
  EXPECT_TRUE(d.seleccionados.sameSet(d.puntosDatoMDT));
  EXPECT_TRUE(same(snapshot, before));
  EXPECT_FALSE(snapshot.sameSet(d.puntosDatoMDT));

  const DataRow* place = d.puntosDatoMDT.keptRows();
  ASSERT_NE(place, nullptr);
  ASSERT_TRUE(rereadChosenDataPoints());
  EXPECT_EQ(d.puntosDatoMDT.keptRows(), place);
  hg::set(points[2], "YData", Value(Y0 + 1.5));
  hg::set(points[36001], "ZData", Value(-0.0));  // read at 0 before
  ASSERT_TRUE(rereadChosenDataPoints());
  EXPECT_EQ(d.puntosDatoMDT.keptRows(), place);
  EXPECT_TRUE(same(d.seleccionados, chosenDataPoints()->rows));

  const std::vector<DataRow> kept(d.puntosDatoMDT.begin(), d.puntosDatoMDT.end());
  hg::set(points[20000], "ZData", Value(401.25));
  hg::set(points[39000], "UserData", Value(-2.0));
  EXPECT_FALSE(rereadChosenDataPoints());
  EXPECT_TRUE(same(d.puntosDatoMDT, kept));
  EXPECT_TRUE(d.seleccionados.sameSet(d.puntosDatoMDT));
  hg::set(points[39000], "UserData", Value(1.0));
  EXPECT_EQ(rereadChosenDataPoints(), std::optional<bool>(false));
  EXPECT_TRUE(same(d.seleccionados, chosenDataPoints()->rows));
}

}  // namespace
}  // namespace calvian::terrain
