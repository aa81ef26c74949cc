// The marker chooser as its user meets it: from the marker button of a point's property dialog
// (a survey point picked, a right press) and from the default point style of the Preferences.
#include "properties/marker_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing_user.h"
#include "marker_pictures.h"
#include "platform/graphics/units.h"
#include "properties/proppuntos_export.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// Counts the pixels of a picture that are red, that are dark (black strokes, smoothed edges
// included) and that differ from the window's colour.
struct Inks {
  int red = 0, dark = 0, drawn = 0;
};
Inks inksOf(const Value& picture, const Value& windowColor) {
  Inks n;
  const std::size_t plane = picture.dims()[0] * picture.dims()[1];
  for (std::size_t i = 0; i < plane; ++i) {
    const double r = picture.number(i), g = picture.number(i + plane),
                 b = picture.number(i + 2 * plane);
    if (r > 0.8 && g < 0.3 && b < 0.3) ++n.red;
    if (r < 0.3 && g < 0.3 && b < 0.3) ++n.dark;
    if (std::abs(r - windowColor.number(0)) + std::abs(g - windowColor.number(1)) +
            std::abs(b - windowColor.number(2)) >
        1e-6)
      ++n.drawn;
  }
  return n;
}

class MarkersTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(7401.3, 7423.9, 1608.2, 1625.5);
    point = importPoints({{7411.62, 1615.37, 48.25}, {7416.08, 1619.91, 47.1}}).front();
    pickAndRightPress(7411.62, 1615.37, 7422.6, 1609.4);
    pointDialog = dialog("proppuntos");
    ASSERT_NE(pointDialog, hg::kRoot);
  }
  static hg::Handle chooser() { return properties::markerChooser().window(); }
  // What the buttons show while the chooser is open.
  struct Look {
    std::vector<Inks> inks;
    std::vector<bool> fits;
    std::string okLabel, okTip;
    Value place;
  };
  static void lookAt(Look& look) {
    const hg::Handle w = chooser();
    for (const std::string& tag : properties::markerButtonTags()) {
      const hg::Handle b = control(w, tag.c_str());
      const Value picture = hg::get(b, "CData");
      look.inks.push_back(inksOf(picture, hg::get(w, "Color")));
      const hg::PixelRect px = hg::pixelPosition(b);
      look.fits.push_back(picture.dims()[0] == static_cast<std::size_t>(std::lround(px.h)) &&
                          picture.dims()[1] == static_cast<std::size_t>(std::lround(px.w)));
    }
    look.okLabel = text(control(w, "pushbutton9"));
    look.okTip = hg::get(control(w, "pushbutton9"), "TooltipString").str();
    look.place = hg::get(w, "Position");
  }
  // The point dialog's marker button, then in the chooser: a look, the presses given, a look.
  void choose(Look& before, const std::vector<const char*>& presses, Look& after) {
    user.in(pointDialog).press("pushbutton5").in(hg::kRoot);
    user.then("look", [&] { lookAt(before); });
    for (std::size_t i = 0; i + 1 < presses.size(); ++i) user.press(presses[i]);
    user.then("look", [&] { lookAt(after); });
    user.press(presses.back());
    user.run();
  }
  static std::size_t indexOf(const std::string& code) {
    const auto& codes = properties::markerCodes();
    return std::find(codes.begin(), codes.end(), code) - codes.begin();
  }
  static hg::Handle sample() { return properties::proppuntos().sample(); }

  test::MarkerPictures pictures;
  hg::Handle point = hg::kRoot, pointDialog = hg::kRoot;
};

TEST_F(MarkersTest, ThePointsMarkerIsRedAndTheOthersBlack) {
  const std::size_t start = indexOf(hg::get(sample(), "Marker").str());
  ASSERT_LT(start, 14u);
  Look look, same;
  choose(look, {"pushbutton9"}, same);
  ASSERT_EQ(look.inks.size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(properties::markerCodes()[i]);
    EXPECT_TRUE(look.fits[i]);
    if (i == 13) {  // "none": nothing but the window's colour
      EXPECT_EQ(look.inks[i].drawn, 0);
      continue;
    }
    EXPECT_EQ(look.inks[i].red > 0, i == start);
    EXPECT_EQ(look.inks[i].dark > 0, i != start);
  }
  EXPECT_EQ(look.okLabel, texto("MENUAPROBAR"));
  EXPECT_EQ(look.okTip, texto("TTAprobar"));
  EXPECT_EQ(properties::markerCodes()[start], hg::get(sample(), "Marker").str());
}

TEST_F(MarkersTest, ChoosingSquareThenOkStylesTheSampleAndKeepsTheDefault) {
  const Value stored = prefs().field("Marker");
  const std::size_t start = indexOf(hg::get(sample(), "Marker").str());
  const std::size_t square = indexOf("square");
  ASSERT_NE(start, square);
  Look before, after;
  choose(before, {"pushbutton6", "pushbutton9"}, after);
  EXPECT_EQ(hg::get(sample(), "Marker").str(), "square");
  EXPECT_EQ(prefs().field("Marker"), stored);
  EXPECT_EQ(prefs().field("POSMarker"), after.place);
  EXPECT_GT(before.inks[start].red, 0);
  EXPECT_EQ(before.inks[square].red, 0);
  EXPECT_EQ(after.inks[square].red > 0, true);
  if (start != 13) {
    EXPECT_GT(after.inks[start].dark, 0);
  }
  // The chosen button again: it stays red.
  Look again, still;
  choose(again, {"pushbutton6", "pushbutton9"}, still);
  EXPECT_GT(still.inks[square].red, 0);
  press(pointDialog, "pushbutton12");
  EXPECT_EQ(hg::get(point, "Marker").str(), "square");
}

// The marker already chosen pressed again stays red, and OK at once returns to the point dialog
// with the chooser closed, every queued step played and the marker unchanged.
TEST_F(MarkersTest, TheChosenMarkerPressedAgainStaysRedAndOkReturnsAtOnce) {
  const std::string start = hg::get(sample(), "Marker").str();
  const std::size_t chosen = indexOf(start);
  ASSERT_LT(chosen, 13u);  // "none" has no red picture
  const Value stored = prefs().field("Marker");
  Look before, after;
  choose(before, {properties::markerButtonTags()[chosen].c_str(), "pushbutton9"}, after);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(chooser(), hg::kRoot);
  ASSERT_EQ(after.inks.size(), 14u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(after.inks[i].red > 0, i == chosen) << i;
  EXPECT_EQ(after.okLabel, texto("MENUAPROBAR"));
  EXPECT_EQ(hg::get(sample(), "Marker").str(), start);
  EXPECT_EQ(prefs().field("Marker"), stored);
  ASSERT_TRUE(visible(pointDialog));
  press(pointDialog, "pushbutton12");
  EXPECT_EQ(hg::get(point, "Marker").str(), start);
}

TEST_F(MarkersTest, CancelKeepsOnlyThePlaceAndTheCloseBoxNeither) {
  const Value marker = hg::get(sample(), "Marker");
  user.in(pointDialog).press("pushbutton5").in(hg::kRoot);
  user.press("pushbutton3")
      .then("move it",
            [] {
              hg::set(chooser(), "Position", Value::row({0.2, 0.25, 0.3, 0.3}));
            })
      .press("pushbutton10")
      .run();
  EXPECT_EQ(hg::get(sample(), "Marker"), marker);
  EXPECT_EQ(prefs().field("POSMarker"), Value::row({0.2, 0.25, 0.3, 0.3}));

  user.in(pointDialog).press("pushbutton5").in(hg::kRoot);
  user.press("pushbutton3")
      .then("move it",
            [] {
              hg::set(chooser(), "Position", Value::row({0.5, 0.5, 0.3, 0.3}));
            })
      .close(texto("PROPMarcador"))
      .run();
  EXPECT_EQ(hg::get(sample(), "Marker"), marker);
  EXPECT_EQ(prefs().field("POSMarker"), Value::row({0.2, 0.25, 0.3, 0.3}));
  EXPECT_EQ(chooser(), hg::kRoot);
}

TEST_F(MarkersTest, PicturesFitTheirButtonsAtAnyWindowSize) {
  for (const Value& size :
       {Value::row({0.3, 0.3, 0.3, 0.3}), Value::row({0.05, 0.1, 0.53, 0.41})}) {
    prefs().setField("POSMarker", size);  // the size the chooser had when it last closed
    Look look, after;
    choose(look, {"pushbutton16", "pushbutton9"}, after);
    for (bool fits : look.fits) EXPECT_TRUE(fits);
    EXPECT_EQ(hg::get(sample(), "Marker").str(), "none");
  }
}

// The default point style starts the chooser from the stored marker; one that is no marker code
// lights no button, and OK without a choice writes it back unchanged.
TEST_F(MarkersTest, AnUnknownStoredMarkerLightsNoButton) {
  press(pointDialog, "pushbutton2");
  prefs().setField("Marker", Value("star"));
  Look look;
  user.in(hg::kRoot)
      .menu("setearMarkerDefecto")
      .press("pushbutton7")
      .then("look", [&] { lookAt(look); })
      .press("pushbutton9")
      .press("pushbutton6")
      .run();
  ASSERT_EQ(look.inks.size(), 14u);
  for (const Inks& n : look.inks) EXPECT_EQ(n.red, 0);
  EXPECT_EQ(prefs().field("Marker").str(), "star");
}

}  // namespace
}  // namespace calvian
