#include "properties/marker_export.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/graphics/axes_picture.h"
#include "platform/graphics/function_registry.h"
#include "platform/render/axes_picture_maker.h"
#include "properties_fixture.h"

namespace calvian::properties {
namespace {

using dialogs::GuiHandles;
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

// The renderer needs one GUI application for the whole run; offscreen, so no display is needed.
void ensureGuiApplication() {
  static int argc = 1;
  static char name[] = "calvian_properties_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

class Markers : public PropertiesTest {
 protected:
  Markers() {
    ensureGuiApplication();
    hg::installAxesPictureMaker(&pictures_);
  }
  ~Markers() override { hg::installAxesPictureMaker(nullptr); }

  hg::PropList callersPairs(Value position = Value::row({0.35, 0.4, 0.3, 0.3})) {
    return {{"name", "Marcador"},
            {"units", "normalized"},
            {"position", position},
            {"OKstring", "Aprobar"},
            {"CancelString", "Cancelar"}};
  }
  // What the buttons show while the chooser is open.
  struct Look {
    std::vector<Inks> inks;
    std::vector<bool> fits;
    std::string okLabel, okTip;
  };
  hg::ScriptedUser& lookAt(Look& look) {
    return user.then("look", [this, &look] {
      const hg::Handle w = markerChooser().window();
      const GuiHandles h = GuiHandles::of(w);
      for (const std::string& tag : markerButtonTags()) {
        const Value picture = hg::get(h[tag], "CData");
        look.inks.push_back(inksOf(picture, hg::get(w, "Color")));
        const hg::PixelRect px = hg::pixelPosition(h[tag]);
        look.fits.push_back(picture.dims()[0] == static_cast<std::size_t>(std::lround(px.h)) &&
                            picture.dims()[1] == static_cast<std::size_t>(std::lround(px.w)));
      }
      look.okLabel = hg::get(h["pushbutton9"], "String").str();
      look.okTip = hg::get(h["pushbutton9"], "TooltipString").str();
    });
  }

 private:
  render::RenderedAxesPictures pictures_;
};

TEST_F(Markers, TheStoredMarkerIsRedAndTheOthersBlack) {
  Look look;
  lookAt(look).press("pushbutton9");
  markerChooser().open(callersPairs());
  ASSERT_EQ(look.inks.size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(markerCodes()[i]);
    EXPECT_TRUE(look.fits[i]);
    if (i == 13) {  // "none": nothing but the window's colour
      EXPECT_EQ(look.inks[i].drawn, 0);
      continue;
    }
    EXPECT_EQ(look.inks[i].red > 0, i == 0);
    EXPECT_EQ(look.inks[i].dark > 0, i != 0);
  }
  EXPECT_EQ(look.okLabel, "Aprobar");
  EXPECT_EQ(look.okTip, "<TTAprobar>");
  EXPECT_EQ(pref("Marker").str(), "+");
}

TEST_F(Markers, ChoosingSquareThenOkReturnsItAndWritesTheMarker) {
  Look before, after;
  lookAt(before).press("pushbutton6");
  lookAt(after).press("pushbutton9");
  EXPECT_EQ(markerChooser().choose("diamond", callersPairs()), "square");
  EXPECT_EQ(pref("Marker").str(), "square");
  EXPECT_EQ(pref("POSMarker"), Value::row({0.35, 0.4, 0.3, 0.3}));
  EXPECT_GT(before.inks[6].red, 0);  // the starting marker, diamond
  EXPECT_EQ(before.inks[0].red, 0);
  EXPECT_EQ(after.inks[6].red, 0);
  EXPECT_GT(after.inks[6].dark, 0);
  EXPECT_GT(after.inks[5].red, 0);
}

TEST_F(Markers, CancelKeepsOnlyThePlaceAndTheCloseBoxNeither) {
  user.press("pushbutton3").press("pushbutton10");
  EXPECT_EQ(markerChooser().choose("o", callersPairs(Value::row({0.2, 0.25, 0.3, 0.3}))),
            "cancelled");
  EXPECT_EQ(pref("Marker").str(), "+");
  EXPECT_EQ(pref("POSMarker"), Value::row({0.2, 0.25, 0.3, 0.3}));

  user.press("pushbutton3").then("close box", [] { hg::closeRequest(markerChooser().window()); });
  EXPECT_EQ(markerChooser().choose("o", callersPairs(Value::row({0.5, 0.5, 0.3, 0.3}))),
            "cancelled");
  EXPECT_EQ(pref("Marker").str(), "+");
  EXPECT_EQ(pref("POSMarker"), Value::row({0.2, 0.25, 0.3, 0.3}));
  EXPECT_EQ(markerChooser().window(), hg::kRoot);
}

TEST_F(Markers, PicturesFitTheirButtonsAtAnyWindowSize) {
  for (const Value& position :
       {Value::row({0.3, 0.3, 0.3, 0.3}), Value::row({0.05, 0.1, 0.53, 0.41})}) {
    Look look;
    lookAt(look).press("pushbutton16").press("pushbutton9");
    EXPECT_EQ(markerChooser().choose("hexagram", callersPairs(position)), "none");
    for (bool fits : look.fits) EXPECT_TRUE(fits);
  }
}

TEST_F(Markers, AnUnknownStoredMarkerLightsNoButton) {
  programState().valoresPorDefecto.setField("Marker", Value("star"));
  Look look;
  lookAt(look).press("pushbutton9");
  markerChooser().open(callersPairs());
  for (const Inks& n : look.inks) EXPECT_EQ(n.red, 0);
  EXPECT_EQ(pref("Marker").str(), "star");
}

TEST_F(Markers, CalledByNameItWritesTheChoiceOnOkAndReturnsWhenClosed) {
  Look look;
  user.press("pushbutton1");  // the chosen one again: it stays red
  lookAt(look).press("pushbutton9");
  const hg::ProgramFunction* f = hg::findFunction("marker_export");
  ASSERT_NE(f, nullptr);
  std::vector<Value> args;
  for (const auto& [name, value] : callersPairs()) {
    args.emplace_back(name);
    args.push_back(value);
  }
  (*f)(args, hg::CallContext{});
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_GT(look.inks[0].red, 0);
  EXPECT_EQ(look.okLabel, "Aprobar");
  EXPECT_EQ(pref("Marker").str(), "+");
  EXPECT_EQ(markerChooser().window(), hg::kRoot);
}

}  // namespace
}  // namespace calvian::properties
