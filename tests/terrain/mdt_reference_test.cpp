// The reference surface and the decoration of the 3-D axes, driven from the terrain-model window.
#include "mdt_window_fixture.h"
#include "platform/graphics/camera.h"
#include "terrain/mdt_blanking.h"
#include "terrain/mdt_support.h"

namespace calvian::terrain {
namespace {

using val::Value;

class MdtReferenceTest : public MdtWindowTest {
 protected:
  void drawn() {
    survey(60);
    k72("menumdt");
    chooseAll();
    callback("pushbutton14");
  }
  std::string firstEntry() {
    return hg::get(handles()["popupmenu3"], "String").cellTexts().front();
  }
  const Value* pref(const char* f) { return prefs().findField(f); }
  void chooseEntry(double entry) {
    setValue("popupmenu3", entry);
    callback("popupmenu3");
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
};

TEST_F(MdtReferenceTest, ALevelIsTypedCancelledOrRefused) {
  drawn();
  user.type("Edit1", "12.5").press("OK");
  chooseEntry(2);
  EXPECT_EQ(pref("NivelDeReferencia")->number(0), 12.5);
  EXPECT_TRUE(pref("superficieDeReferencia")->isEmpty());
  EXPECT_EQ(firstEntry(), "Zref = 12.5");
  EXPECT_EQ(valueOf("popupmenu3"), 1);
  user.press("Cancel");
  chooseEntry(2);
  EXPECT_EQ(pref("NivelDeReferencia")->number(0), 12.5);
  EXPECT_EQ(valueOf("popupmenu3"), 1);
  std::string shown;
  user.type("Edit1", "doce");
  user.press("OK");
  answerMessage(shown);
  chooseEntry(2);
  EXPECT_TRUE(shows(shown, "ERRORMDTNivelNoNumerico"));
  EXPECT_EQ(pref("NivelDeReferencia")->number(0), 12.5);
  EXPECT_EQ(firstEntry(), "Zref = 12.5");
}

TEST_F(MdtReferenceTest, LayersAreOfferedByNumberWithoutTheDataLayer) {
  drawn();
  // Layers "0", "cotas", "cotas": the data points lie on layer 2.
  hg::setappdata(programState().fig, "layers", Value::cellOfTexts({"0", "cotas", "cotas"}));
  for (hg::Handle p : drawingState().puntosDatoMDT) hg::set(p, "UserData", Value(2.0));
  std::vector<std::string> offered;
  user.then("read the list",
            [&] {
              for (hg::Handle l : hg::findall(hg::kRoot, hg::Query().tag("listbox")))
                offered = hg::get(l, "String").cellTexts();
            })
      .pick("listbox", 2)
      .press("ok_btn");
  chooseEntry(3);
  EXPECT_EQ(offered, (std::vector<std::string>{"0", "cotas"}));
  EXPECT_EQ(pref("superficieDeReferencia")->number(0), 3);  // the second "cotas", by number
  EXPECT_TRUE(pref("NivelDeReferencia")->isEmpty());
  EXPECT_EQ(firstEntry(), "cotas");
  // With no data points every layer is offered.
  drawingState().puntosDatoMDT.clear();
  user.then("read the list",
            [&] {
              for (hg::Handle l : hg::findall(hg::kRoot, hg::Query().tag("listbox")))
                offered = hg::get(l, "String").cellTexts();
            })
      .press("cancel_btn");
  chooseEntry(3);
  EXPECT_EQ(offered.size(), 3u);
  EXPECT_EQ(valueOf("popupmenu3"), 1);
}

TEST_F(MdtReferenceTest, AgregarPutsTheReferenceOnTheModelArea) {
  drawn();
  prefs().setField("NivelDeReferencia", Value(100.0));
  setValue("radiobutton1", 1);
  callback("radiobutton1");
  EXPECT_EQ(enabled("popupmenu3"), "on");
  callback("pushbutton31");
  for (double z : inside("ZIref")) EXPECT_EQ(z, 100);
  EXPECT_EQ(record().findField("tipo")->number(0), 0);
  EXPECT_EQ(enabled("pushbutton30"), "off");
  EXPECT_EQ(tagged(demax(), "superficieDeReferencia").size(), 1u);
  // A layer covering part of the model: nearest heights beyond it, never NaN.
  for (auto [x, y, z] : std::vector<std::array<double, 3>>{
           {6, 5, 700}, {14, 6, 705}, {9, 13, 710}, {12.5, 11.2, 702}})
    hg::set(drawPoint(X0 + x, Y0 + y, z, "R:"), "UserData", Value(5.0));
  prefs().setField("NivelDeReferencia", Value());
  prefs().setField("superficieDeReferencia", Value(5.0));
  callback("pushbutton31");
  for (double z : inside("ZIref")) {
    EXPECT_GE(z, 700);
    EXPECT_LE(z, 710);
  }
  // Two holes: their nodes keep their NaN in both grids.
  const Value before = record();
  for (double dx : {0.0, 12.0})
    terrainState().Agujeros.push_back(
        hg::create(hg::Type::Patch, ax(),
                   {{"XData", Value::column({X0 + 10 + dx, X0 + 15 + dx, X0 + 13 + dx})},
                    {"YData", Value::column({Y0 + 8, Y0 + 9, Y0 + 15})},
                    {"UserData", Value(1.0)}}));
  callback("pushbutton31");
  const Value zi = *record().findField("ZI"), zr = *record().findField("ZIref");
  const Value old = *before.findField("ZI");
  for (std::size_t k = 0; k < zi.numel(); ++k) {
    EXPECT_EQ(std::isnan(zi.number(k)), std::isnan(old.number(k)));
    EXPECT_EQ(std::isnan(zr.number(k)), std::isnan(zi.number(k)));
  }
}

TEST_F(MdtReferenceTest, AgregarRefusesATwoPointLayerAndKeepsARecordWithoutNodes) {
  drawn();
  hg::set(drawPoint(X0 + 6, Y0 + 5, 700, "R:"), "UserData", Value(5.0));
  hg::set(drawPoint(X0 + 14, Y0 + 6, 705, "R:"), "UserData", Value(5.0));
  prefs().setField("NivelDeReferencia", Value());
  prefs().setField("superficieDeReferencia", Value(5.0));
  setValue("radiobutton1", 1);
  const Value before = record();
  std::string shown;
  answerMessage(shown);
  callback("pushbutton31");
  EXPECT_TRUE(shows(shown, "ERRORMDTCapaReferencia"));
  EXPECT_TRUE(sameRecord(record(), before));
  EXPECT_EQ(enabled("pushbutton30"), "on");
  // A record whose grid lies away from the data: nothing inside, nothing changes.
  setValue("radiobutton1", 0);
  Value away = before;
  Value vx = *away.findField("ValoresX");
  for (double& x : vx.numbers()) x += 1000;
  away.setField("ValoresX", vx);
  hg::setappdata(programState().fig, "MDT", away);
  callback("pushbutton31");
  EXPECT_TRUE(sameRecord(record(), away));
}

TEST_F(MdtReferenceTest, AgregarOnAContourRecordStartsTheReferenceFromZeros) {
  drawn();
  Value r = record();
  r.removeField("ZIref");
  Value vy = *r.findField("ValoresY");
  r.setField("ValoresY", Value::column({vy.numbers().begin(), vy.numbers().end()}));
  hg::setappdata(programState().fig, "MDT", r);
  prefs().setField("NivelDeReferencia", Value(50.0));
  setValue("radiobutton1", 1);
  callback("pushbutton31");
  for (double z : inside("ZIref")) EXPECT_EQ(z, 50);
}

TEST_F(MdtReferenceTest, TicksAndRangesAsTables) {
  drawn();
  struct Tick {
    const char* typed;
    const char* error;  // nullptr: accepted
  } ticks[] = {{"0 10 20", nullptr},
               {"10 5", "WARNValoresDeberianSerMonotonos"},
               {"7", "ERRORDeberianHaberDosValoresAlMenos"},
               {"diez veinte", "ERRORDeberianHaberDosValoresAlMenos"}};
  for (const Tick& t : ticks) {
    std::string shown;
    user.type("Edit1", t.typed).press("OK");
    if (t.error) answerMessage(shown);
    callback("pushbutton11");
    if (t.error) {
      EXPECT_TRUE(shows(shown, t.error)) << t.typed;
    }
  }
  EXPECT_EQ(hg::get(demax(), "ZTick"), Value::row({0, 10, 20}));
  EXPECT_EQ(hg::get(demax(), "ZTickLabel").cellTexts(),
            (std::vector<std::string>{"0", "10", "20"}));
  user.press("Cancel");
  callback("pushbutton11");
  EXPECT_EQ(hg::get(demax(), "ZTick"), Value::row({0, 10, 20}));
  struct Range {
    const char* typed;
    const char* error;
  } ranges[] = {{"5 5", "ERRORSegundoMayorPrimero"},
                {"5 3", "ERRORSegundoMayorPrimero"},
                {"1 2 3", "ERRORDeberianSerExactamenteDosValores"}};
  for (const Range& r : ranges) {
    std::string shown;
    user.type("Edit1", r.typed).press("OK");
    answerMessage(shown);
    callback("pushbutton6");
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
  // In the window the surfaces take the blanked grid; with no record only the limit is set.
  drawn();
  setValue("popupmenu2", 5);
  callback("pushbutton14");
  const Value vx = *record().findField("ValoresX");
  const double lo = vx.number(2), hi = vx.number(vx.numel() - 3);
  user.type("Edit1", std::to_string(lo) + " " + std::to_string(hi)).press("OK");
  callback("pushbutton6");
  hg::Handle surface = 0;
  for (hg::Handle o : hg::allChildren(demax()))
    if (hg::typeOf(o) == hg::Type::Surface) surface = o;
  ASSERT_TRUE(surface);
  const Value z2 = hg::get(surface, "ZData");
  const std::size_t ny = z2.rows();
  for (std::size_t i = 0; i < ny; ++i) EXPECT_TRUE(std::isnan(z2.number(i + 2 * ny)));
  hg::setappdata(programState().fig, "MDT", Value());
  user.type("Edit1", "800 900").press("OK");
  callback("pushbutton8");
  EXPECT_EQ(hg::get(demax(), "ZLim"), Value::row({800, 900}));
}

TEST_F(MdtReferenceTest, ColourBarSliderAndBackground) {
  setValue("popupmenu2", 5);  // a style with exaggeration
  drawn();
  auto bars = [this] {
    hg::Handles out;
    for (hg::Handle b : tagged(toolWindows().figuraMDT, "Colorbar"))
      if (hg::typeOf(b) == hg::Type::Axes) out.push_back(b);
    return out;
  };
  const char* expected[] = {"horizontal", "vertical", "none", "horizontal"};
  for (const char* e : expected) {
    callback("pushbutton12");
    const hg::Handles b = bars();
    if (std::string(e) == "none") {
      EXPECT_TRUE(b.empty());
      continue;
    }
    ASSERT_EQ(b.size(), 1u) << e;
    const Value p = hg::get(b.front(), "Position");
    EXPECT_EQ(p.number(2) >= p.number(3), std::string(e) == "horizontal") << e;
  }
  setValue("slider1", 10);
  callback("slider1");
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({10, 10, 1}));
  setValue("radiobutton7", 0);
  callback("radiobutton7");
  EXPECT_EQ(hg::get(demax(), "Visible").str(), "off");
  for (const char* tag : {"text4", "pushbutton3", "pushbutton8", "radiobutton6", "pushbutton11"})
    EXPECT_EQ(enabled(tag), "off") << tag;
  for (const char* tag : {"slider1", "pushbutton12"}) EXPECT_EQ(enabled(tag), "on") << tag;
  setValue("radiobutton7", 1);
  callback("radiobutton7");
  EXPECT_EQ(enabled("pushbutton11"), "on");
}

}  // namespace
}  // namespace calvian::terrain
