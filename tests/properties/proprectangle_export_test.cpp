#include "properties/proprectangle_export.h"

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/scripted_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "properties_fixture.h"

namespace calvian::properties {
namespace {

using val::Value;

class PropRectangleTest : public PropertiesTest {
 protected:
  PropRectangleTest() {
    prefs().setField("POSPropRectangle", Value::row({0.3, 0.3, 0.15, 0.48}));
    prefs().setField("LineColor", Value::row({0.2, 0.2, 0.2}));
    rect = hg::create(hg::Type::Rectangle, programState().ax,
                      {{"Position", Value::row({10, 20, 4, 2})},
                       {"Curvature", Value::row({0.2, 0.3})},
                       {"LineWidth", Value(3.0)},
                       {"Visible", Value("off")}});
    poly = hg::create(hg::Type::Line, programState().ax,
                      {{"XData", Value::row({10, 14, 14, 10, 10})},
                       {"YData", Value::row({22, 22, 20, 20, 22})},
                       {"UserData", Value(6.0)}});
    hg::set(rect, "UserData", Value(poly));
  }
  Value& prefs() { return programState().valoresPorDefecto; }
  void open() {
    hg::set(poly, "Visible", Value("off"));
    hg::set(rect, "Visible", Value("on"));
    win = proprectangle().open({{"name", Value("")},
                                {"units", Value("normalized")},
                                {"position", pref("POSPropRectangle")},
                                {"tag", Value("proprectangle")},
                                {"rectangleHandle", Value(rect)},
                                {"polylineHandle", Value(poly)}});
  }
  hg::Handle control(const char* tag) { return dialogs::GuiHandles::of(win)[tag]; }
  void press(const char* tag) {
    proprectangle().call(std::string(tag) + "_Callback", control(tag));
  }
  void typeInto(const char* tag, const char* s) {
    hg::set(control(tag), "String", Value(s));
    press(tag);
  }
  std::string text(const char* tag) { return hg::get(control(tag), "String").str(); }
  hg::Handle rect = 0, poly = 0, win = 0;
};

TEST_F(PropRectangleTest, EntriesStepsAndApprovalRebuildTheShape) {
  open();
  EXPECT_EQ(text("edit1"), "12.00");
  EXPECT_EQ(text("edit2"), "21.00");
  EXPECT_EQ(text("edit3"), " 4.00");
  EXPECT_EQ(text("edit4"), " 2.00");
  typeInto("edit1", "15.5");
  EXPECT_EQ(hg::get(rect, "Position"), Value::row({13.5, 20, 4, 2}));
  user.press("OKButton");
  typeInto("edit3", "0");
  user.press("OKButton");
  typeInto("edit4", "tall");
  EXPECT_EQ(hg::get(rect, "Position"), Value::row({13.5, 20, 4, 2}));
  const hg::Handle s = proprectangle().sample();
  press("pushbutton17");
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), 2.0);
  press("pushbutton17");
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), 2.0);
  EXPECT_FALSE(on(control("pushbutton17")));
  press("pushbutton20");
  press("pushbutton20");
  EXPECT_EQ(text("edit5"), "0");
  EXPECT_FALSE(on(control("pushbutton20")));
  for (int i = 0; i < 8; ++i) press("pushbutton24");
  EXPECT_EQ(text("edit6"), "1");
  EXPECT_FALSE(on(control("pushbutton24")));
  EXPECT_TRUE(on(control("pushbutton26")));
  hg::ScriptedDialogs dialogs;
  dialogs.chooseColor({0.1, 0.5, 0.9});
  press("pushbutton19");
  press("pushbutton12");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_FALSE(hg::ishandle(poly));
  const hg::Handle line = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_EQ(hg::userDataOf(line).number(0), 6.0);
  EXPECT_EQ(hg::get(line, "Color"), Value::row({0.1, 0.5, 0.9}));
  EXPECT_EQ(hg::get(rect, "Visible").str(), "off");
  EXPECT_EQ(hg::get(rect, "Curvature"), Value::row({0, 1}));
  for (double z : hg::zdataOf(line)) EXPECT_EQ(z, 0.0);
  EXPECT_EQ(*std::min_element(hg::xdataOf(line).begin(), hg::xdataOf(line).end()), 13.5);
}

TEST_F(PropRectangleTest, AnEdgeColourNoneKeepsTheShape) {
  hg::set(rect, "EdgeColor", Value("none"));
  open();
  press("pushbutton12");
  const hg::Handle line = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_EQ(hg::get(line, "Color"), Value::row({0.2, 0.2, 0.2}));
}

TEST_F(PropRectangleTest, CancelAndTheCloseBoxRestore) {
  for (bool closeBox : {false, true}) {
    open();
    typeInto("edit2", "30");
    if (closeBox)
      hg::deleteObject(win);
    else
      press("pushbutton2");
    EXPECT_EQ(hg::get(rect, "Position"), Value::row({10, 20, 4, 2}));
    EXPECT_EQ(hg::get(rect, "Visible").str(), "off");
    EXPECT_EQ(hg::get(poly, "Visible").str(), "on");
    EXPECT_EQ(hg::userDataOf(rect).number(0), static_cast<double>(poly));
  }
}

}  // namespace
}  // namespace calvian::properties
