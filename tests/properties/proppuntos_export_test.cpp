#include "properties/proppuntos_export.h"

#include <QGuiApplication>

#include "platform/graphics/axes_picture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/scripted_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/axes_picture_maker.h"
#include "properties/proplineas_export.h"
#include "properties_fixture.h"

namespace calvian::properties {
namespace {

using val::Value;

// The marker chooser's pictures need one GUI application for the whole run, offscreen.
void ensureGuiApplication() {
  static int argc = 1;
  static char name[] = "calvian_properties_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

class PropPuntosTest : public PropertiesTest {
 protected:
  PropPuntosTest() {
    programState().valoresPorDefecto.setField("POSPropPuntos", Value::row({0.8, 0.5, 0.14, 0.38}));
    ensureGuiApplication();
    hg::installAxesPictureMaker(&pictures_);
  }
  ~PropPuntosTest() override { hg::installAxesPictureMaker(nullptr); }
  render::RenderedAxesPictures pictures_;
  hg::Handle point(double x, double y, double z, const char* tag) {
    return hg::create(hg::Type::Line, programState().ax,
                      {{"XData", Value(x)},
                       {"YData", Value(y)},
                       {"ZData", Value(z)},
                       {"Tag", Value(tag)},
                       {"Marker", Value("o")},
                       {"MarkerSize", Value(6.0)},
                       {"UserData", Value(2.0)}});
  }
  hg::Handle open(hg::Handle h) {
    win = proppuntos().open({{"name", Value("")},
                             {"units", Value("normalized")},
                             {"position", pref("POSPropPuntos")},
                             {"tag", Value("proppuntos")},
                             {"resize", Value("on")},
                             {"pointhandle", Value(h)}});
    return win;
  }
  hg::Handle control(const char* tag) { return dialogs::GuiHandles::of(win)[tag]; }
  void press(const char* tag) { proppuntos().call(std::string(tag) + "_Callback", control(tag)); }
  void typeInto(const char* tag, const char* text) {
    hg::set(control(tag), "String", Value(text));
    press(tag);
  }
  std::string text(const char* tag) { return hg::get(control(tag), "String").str(); }
  hg::Handle win = 0;
};

TEST_F(PropPuntosTest, TagSplitAndJoin) {
  struct Case {
    const char* tag;
    const char* id;
    const char* label;
    const char* newLabel;
    const char* newId;
  };
  const Case cases[] = {{"17: wall", "17", " wall", "17:fence", "P3: wall"},
                        {"a:b:c", "a", "b:c", "a:fence", "P3:b:c"},
                        {"nocolon", "", "", ":fence", "P3:"},
                        {"", "", "", ":fence", "P3:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto [id, label] = splitTag(c.tag);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(withLabel(c.tag, "fence"), c.newLabel);
    EXPECT_EQ(withIdentifier(c.tag, "P3"), c.newId);
  }
}

TEST_F(PropPuntosTest, TheMarkerChooserOpensBesideTheDialog) {
  const Value flush =
      markerChooserPlace(Value::row({0.8, 0.5, 0.14, 0.38}), Value::row({0.3, 0.3, 0.3, 0.3}));
  const double want[] = {0.7, 0.65, 0.3, 0.3};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(flush.number(i), want[i], 1e-12);
  const Value inside =
      markerChooserPlace(Value::row({0.2, 0.1, 0.14, 0.38}), Value::row({0.3, 0.3, 0.3, 0.3}));
  EXPECT_NEAR(inside.number(0), 0.23, 1e-12);
  EXPECT_NEAR(inside.number(1), 0.13, 1e-12);
}

TEST_F(PropPuntosTest, EditsGoToThePointAndCancelPutsThemBack) {
  const hg::Handle p = point(6312.43, 4187.91, 101.7, "17: wall");
  open(p);
  EXPECT_EQ(text("edit5"), "17");
  EXPECT_EQ(text("edit4"), " wall");
  EXPECT_EQ(text("edit1"), "6312.43");
  typeInto("edit1", "6313.5");
  typeInto("edit5", "18");
  EXPECT_EQ(hg::tagOf(p), "18: wall");
  typeInto("edit4", "fence");
  EXPECT_EQ(hg::tagOf(p), "18:fence");
  user.press("OKButton");
  typeInto("edit3", "high");
  EXPECT_EQ(hg::zdataOf(p)[0], 101.7);
  EXPECT_EQ(hg::xdataOf(p)[0], 6313.5);
  press("pushbutton6");
  press("pushbutton2");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::xdataOf(p)[0], 6312.43);
  EXPECT_EQ(hg::tagOf(p), "17: wall");
  EXPECT_EQ(hg::get(p, "MarkerSize").number(0), 6.0);
}

TEST_F(PropPuntosTest, CancelledChoosersKeepTheSampleAndOkAppliesIt) {
  const hg::Handle p = point(6312.43, 4187.91, 101.7, "17: wall");
  hg::set(p, "MarkerEdgeColor", Value::row({0.1, 0.2, 0.3}));
  open(p);
  const hg::Handle s = proppuntos().sample();
  hg::ScriptedDialogs dialogs;
  dialogs.cancel();
  press("pushbutton1");
  EXPECT_EQ(hg::get(s, "MarkerEdgeColor"), Value::row({0.1, 0.2, 0.3}));
  user.press("pushbutton10");  // the chooser's Cancel
  press("pushbutton5");
  EXPECT_EQ(hg::get(s, "Marker").str(), "o");
  EXPECT_EQ(pref("Marker").str(), "+");
  EXPECT_EQ(user.pending(), 0u);
  press("pushbutton14");
  press("pushbutton14");
  press("pushbutton14");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 1.0);
  dialogs.chooseColor({0.9, 0.1, 0.1});
  press("pushbutton13");
  press("pushbutton12");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(p, "MarkerSize").number(0), 1.0);
  EXPECT_EQ(hg::get(p, "MarkerFaceColor"), Value::row({0.9, 0.1, 0.1}));
  EXPECT_EQ(pref("POSPropPuntos").numel(), 4u);
}

TEST_F(PropPuntosTest, OkAndCancelCloseAlsoWhenThePointWasDeleted) {
  for (const char* button : {"pushbutton12", "pushbutton2"}) {
    const hg::Handle p = point(1.5, 2.5, 3.5, "1:a");
    open(p);
    hg::deleteObject(p);
    press(button);
    EXPECT_FALSE(hg::ishandle(win));
  }
}

TEST_F(PropPuntosTest, APolylineAndAPointDialogOpenAtOnceKeepTheirOwnObjects) {
  programState().valoresPorDefecto.setField("POSPropLineas", Value::row({0.3, 0.3, 0.16, 0.49}));
  const hg::Handle line = hg::create(hg::Type::Line, programState().ax,
                                     {{"XData", Value::row({0, 3.5})},
                                      {"YData", Value::row({0, 4.25})},
                                      {"LineWidth", Value(1.0)}});
  const hg::Handle lineWin = proplineas().open({{"pointhandle", Value(line)}});
  const hg::Handle p = point(6312.43, 4187.91, 101.7, "17: wall");
  open(p);
  typeInto("edit1", "6400");
  const auto lineButton = [&](const char* tag) {
    proplineas().call(std::string(tag) + "_Callback", dialogs::GuiHandles::of(lineWin)[tag]);
  };
  lineButton("pushbutton3");
  lineButton("pushbutton12");
  EXPECT_EQ(hg::get(line, "LineWidth").number(0), 2.0);
  EXPECT_EQ(hg::get(p, "LineWidth").number(0), 0.5);
  press("pushbutton2");
  EXPECT_EQ(hg::xdataOf(p)[0], 6312.43);
}

}  // namespace
}  // namespace calvian::properties
