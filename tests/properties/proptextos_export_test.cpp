#include "properties/proptextos_export.h"

#include "platform/graphics/object_api.h"
#include "platform/graphics/scripted_dialogs.h"
#include "properties_fixture.h"
#include "state/main_window_state.h"

namespace calvian::properties {
namespace {

using val::Value;

class PropTextosTest : public PropertiesTest {
 protected:
  PropTextosTest() {
    programState().valoresPorDefecto.setField("POSPropTextos", Value::row({0.3, 0.3, 0.16, 0.54}));
    for (const char* key : {"PROPNormal", "PROPItalica", "PROPOblicua", "PROPDemi", "PROPNegrita"})
      programState().TEXTOS.setField(key, Value(std::string("<") + key + ">"));
  }
  ~PropTextosTest() override { mainWindowState().escala = 1; }
  hg::Handle text() {
    return hg::create(hg::Type::Text, programState().ax,
                      {{"Position", Value::row({6312.43, 4187.91, 0})},
                       {"String", Value("Well 3")},
                       {"FontSize", Value(14.0)},
                       {"Tag", Value("7")},
                       {"Rotation", Value(12.5)}});
  }
  void open(hg::Handle h) {
    win = proptextos().open({{"name", Value("")},
                             {"units", Value("normalized")},
                             {"tag", Value("proptextos")},
                             {"resize", Value("on")},
                             {"position", pref("POSPropTextos")},
                             {"texthandle", Value(h)}});
  }
  hg::Handle control(const char* tag) { return dialogs::GuiHandles::of(win)[tag]; }
  void press(const char* tag) { proptextos().call(std::string(tag) + "_Callback", control(tag)); }
  void typeInto(const char* tag, const char* s) {
    hg::set(control(tag), "String", Value(s));
    press(tag);
  }
  hg::Handle win = 0;
};

TEST_F(PropTextosTest, CyclesAndAlignmentBands) {
  EXPECT_EQ(nextSlant("normal"), "italic");
  EXPECT_EQ(nextSlant("oblique"), "normal");
  EXPECT_EQ(nextWeight("bold"), "light");
  EXPECT_EQ(nextWeight("light"), "normal");
  const std::pair<double, const char*> h[] = {
      {0.0, "right"}, {0.25, "right"}, {0.26, "center"}, {0.74, "center"}, {0.75, "left"}};
  for (const auto& [v, a] : h) EXPECT_EQ(horizontalBand(v).first, a) << v;
  const std::pair<double, const char*> v[] = {
      {0.9, "bottom"}, {0.85, "baseline"}, {0.6, "middle"}, {0.4, "cap"}, {0.15, "top"}};
  for (const auto& [x, a] : v) EXPECT_EQ(verticalBand(x).first, a) << x;
}

TEST_F(PropTextosTest, OkKeepsTheBaseSizeInTheTag) {
  mainWindowState().escala = 2;
  const hg::Handle t = text();
  open(t);
  const hg::Handle s = proptextos().sample();
  EXPECT_EQ(hg::get(control("pushbutton5"), "String").str(), "<PROPItalica>");
  press("pushbutton5");
  EXPECT_EQ(hg::get(s, "FontAngle").str(), "italic");
  EXPECT_EQ(hg::get(control("pushbutton5"), "String").str(), "<PROPOblicua>");
  press("pushbutton6");
  EXPECT_EQ(hg::get(s, "FontWeight").str(), "demi");
  press("pushbutton8");
  hg::set(control("slider2"), "Value", Value(0.9));
  press("slider2");
  EXPECT_EQ(hg::get(control("slider2"), "Value").number(0), 1.0);
  typeInto("edit4", "30");
  press("pushbutton9");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(t, "FontSize").number(0), 15.0);
  EXPECT_EQ(hg::get(t, "Tag").str(), "7.5");
  EXPECT_EQ(hg::get(t, "Rotation").number(0), 30.0);
  EXPECT_EQ(hg::get(t, "HorizontalAlignment").str(), "left");
  EXPECT_EQ(hg::get(t, "FontAngle").str(), "italic");
}

TEST_F(PropTextosTest, CancelUndoesTheLiveEditsAndNonNumbersAreRefused) {
  const hg::Handle t = text();
  open(t);
  typeInto("edit1", "6320.5");
  typeInto("edit5", "Well 4");
  EXPECT_EQ(hg::get(t, "String").str(), "Well 4");
  user.press("OKButton");
  typeInto("edit2", "north");
  EXPECT_EQ(hg::get(t, "Position"), Value::row({6320.5, 4187.91, 0}));
  hg::ScriptedDialogs dialogs;
  dialogs.cancel();
  press("pushbutton2");
  press("pushbutton10");
  EXPECT_EQ(hg::get(t, "Position"), Value::row({6312.43, 4187.91, 0}));
  EXPECT_EQ(hg::get(t, "String").str(), "Well 3");
  EXPECT_EQ(hg::get(t, "Tag").str(), "7");
}

}  // namespace
}  // namespace calvian::properties
