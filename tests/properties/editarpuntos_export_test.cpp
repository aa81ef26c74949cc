#include "properties/editarpuntos_export.h"

#include <gtest/gtest.h>

#include <cmath>

#include "properties_fixture.h"
#include "shown_texts.h"

namespace calvian::properties {
namespace {

using val::Value;

class ElevationEditor : public PropertiesTest {
 protected:
  hg::Handle line(std::vector<double> x, std::vector<double> y, std::vector<double> z) {
    hg::PropList p = {{"XData", Value::row(x)}, {"YData", Value::row(y)}};
    if (!z.empty()) p.emplace_back("ZData", Value::row(z));
    return hg::create(hg::Type::Line, programState().ax, p);
  }
  std::vector<double> z(hg::Handle h) { return hg::get(h, "ZData").toVector(); }
  // The user types the value and presses OK.
  void run(const std::string& value, const hg::Handles& objetos) {
    user.type("edit1", value).press("pushbutton1");
    editarAlturas(objetos);
  }
};

TEST_F(ElevationEditor, AddsTheValueToEveryHeightOfLinesAndPatches) {
  struct Case {
    std::string value;
    std::vector<double> polyline, point, flat, patch;
  };
  const std::vector<Case> cases = {
      {"2.5", {102.5, 103.5}, {9.5}, {2.5, 2.5, 2.5}, {14.75, 16.5, 15.25}},
      {"-1", {99, 100}, {6}, {-1, -1, -1}, {11.25, 13, 11.75}},
      {"", {100, 101}, {7}, {0, 0, 0}, {12.25, 14, 12.75}},
      {"  1e-3 ", {100.001, 101.001}, {7.001}, {0.001, 0.001, 0.001}, {12.251, 14.001, 12.751}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("value '" + c.value + "'");
    const hg::Handle polyline = line({354102.37, 354110.91}, {6170233.5, 6170241.08}, {100, 101});
    const hg::Handle point = line({354099.02}, {6170230.77}, {7});
    const hg::Handle flat =
        line({354101.1, 354104.4, 354101.1}, {6170235.2, 6170236.9, 6170235.2}, {});
    const hg::Handle patch =
        hg::create(hg::Type::Patch, programState().ax,
                   {{"XData", Value::column({354100.5, 354103.25, 354101.75})},
                    {"YData", Value::column({6170231.0, 6170232.5, 6170234.75})},
                    {"ZData", Value::column({12.25, 14, 12.75})}});
    const hg::Handle text =
        hg::create(hg::Type::Text, programState().ax,
                   {{"String", "P1"}, {"Position", Value::row({354100, 6170230, 3})}});
    const hg::Handle rect = hg::create(hg::Type::Rectangle, programState().ax,
                                       {{"Position", Value::row({354100, 6170230, 4, 3})}});
    programState().DebeGuardar = false;
    run(c.value, {polyline, text, point, rect, flat, patch});
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(z(polyline)[i], c.polyline[i], 1e-9);
    EXPECT_NEAR(z(point)[0], c.point[0], 1e-9);
    EXPECT_EQ(hg::get(flat, "ZData").dims(), hg::get(flat, "XData").dims());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(z(flat)[i], c.flat[i], 1e-9);
    EXPECT_EQ(hg::get(patch, "ZData").dims(), (val::Dims{3, 1}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(z(patch)[i], c.patch[i], 1e-9);
    EXPECT_EQ(hg::get(text, "Position"), Value::row({354100, 6170230, 3}));
    EXPECT_EQ(hg::get(rect, "Position"), Value::row({354100, 6170230, 4, 3}));
    EXPECT_EQ(hg::get(polyline, "XData"), Value::row({354102.37, 354110.91}));
    EXPECT_TRUE(programState().DebeGuardar);
    EXPECT_EQ(editarpuntos().window(), hg::kRoot);
    EXPECT_EQ(user.pending(), 0u);
  }
}

TEST_F(ElevationEditor, OpensWithItsLabelsAtTheStoredPlace) {
  const hg::Handle polyline = line({1, 2}, {3, 4}, {5, 6});
  hg::Handle seen = 0;
  user.then("look", [&] {
    seen = editarpuntos().window();
    EXPECT_EQ(hg::get(seen, "Tag").str(), "proplineas");
    EXPECT_EQ(hg::get(seen, "Position"), pref("POSeditarpuntos"));
    EXPECT_EQ(test::shownTexts().find("<Agregar>") != std::string::npos, true);
    EXPECT_EQ(hg::get(dialogs::GuiHandles::of(seen)["edit1"], "String").str(), "0.0");
    EXPECT_EQ(hg::get(dialogs::GuiHandles::of(seen)["pushbutton1"], "TooltipString").str(),
              "<TTAprobar>");
  });
  user.press("pushbutton2");
  editarAlturas({polyline});
  EXPECT_NE(seen, 0);
}

TEST_F(ElevationEditor, TextThatIsNoNumberIsRefusedAndNothingChanges) {
  for (const char* value : {"abc", "1,5", "Inf", "2.5 3"}) {
    SCOPED_TRACE(value);
    const hg::Handle polyline = line({354102.37, 354110.91}, {6170233.5, 6170241.08}, {100, 101});
    const hg::Handle flat = line({354101.1, 354104.4}, {6170235.2, 6170236.9}, {});
    programState().DebeGuardar = false;
    std::string shown;
    user.type("edit1", value).press("pushbutton1");
    user.then("read the error", [&] { shown = test::shownTexts(); });
    user.press("OKButton");
    user.press("pushbutton2");  // then Cancel
    editarAlturas({polyline, flat});
    EXPECT_NE(shown.find("<ERRORAlturaNoNumerica>"), std::string::npos);
    EXPECT_EQ(z(polyline), (std::vector<double>{100, 101}));
    EXPECT_TRUE(hg::get(flat, "ZData").isEmpty());
    EXPECT_FALSE(programState().DebeGuardar);
    EXPECT_EQ(user.pending(), 0u);
  }
}

TEST_F(ElevationEditor, CancelStoresThePlaceAndTheCloseBoxDoesNot) {
  const hg::Handle polyline = line({354102.37, 354110.91}, {6170233.5, 6170241.08}, {100, 101});
  user.type("edit1", "5")
      .then("move",
            [] {
              hg::set(editarpuntos().window(), "Position", Value::row({0.2, 0.1, 0.3, 0.15}));
            })
      .press("pushbutton2");
  editarAlturas({polyline});
  EXPECT_EQ(z(polyline), (std::vector<double>{100, 101}));
  EXPECT_EQ(pref("POSeditarpuntos"), Value::row({0.2, 0.1, 0.3, 0.15}));

  user.type("edit1", "5")
      .then("move",
            [] {
              hg::set(editarpuntos().window(), "Position", Value::row({0.6, 0.6, 0.3, 0.15}));
            })
      .then("close box", [] { hg::closeRequest(editarpuntos().window()); });
  editarAlturas({polyline});
  EXPECT_EQ(z(polyline), (std::vector<double>{100, 101}));
  EXPECT_EQ(pref("POSeditarpuntos"), Value::row({0.2, 0.1, 0.3, 0.15}));
  EXPECT_EQ(editarpuntos().window(), hg::kRoot);
}

TEST_F(ElevationEditor, ReachedByNameWithTheEditorsPairs) {
  const hg::Handle polyline = line({1, 2}, {3, 4}, {5, 6});
  user.type("edit1", "0.5").press("pushbutton1");
  const hg::Handle w = editarpuntos().open({{"name", ""},
                                            {"units", "normalized"},
                                            {"position", pref("POSeditarpuntos")},
                                            {"tag", "proplineas"},
                                            {"resize", "on"},
                                            {"pointhandle", Value(polyline)}});
  hg::uiwait(w);
  EXPECT_EQ(z(polyline), (std::vector<double>{5.5, 6.5}));
  EXPECT_NE(hg::findFunction("editarpuntos_export"), nullptr);
}

}  // namespace
}  // namespace calvian::properties
