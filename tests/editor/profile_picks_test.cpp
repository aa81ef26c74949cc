#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "selection_fixture.h"
#include "state/drawing_state.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian {
namespace {

using val::Value;

// Fixture profile and volume windows holding the controls the picks enable, all disabled.
class ProfilePicksTest : public test::SelectionTest {
 protected:
  ProfilePicksTest() {
    toolWindows().perf_fig = window({"pushbutton3", "pushbutton5", "edit1", "text15"});
    toolWindows().vol_fig =
        window({"togglebutton1", "text9", "pushbutton5", "pushbutton6", "radiobutton1"});
    hg::makeCurrentAxes(ax());
  }
  ~ProfilePicksTest() override {
    toolWindows().perf_fig = 0;
    toolWindows().vol_fig = 0;
    volumesState().regionIntegrationBorder = Value();
  }
  static hg::Handle window(std::vector<const char*> tags) {
    const hg::Handle f = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    Value record = Value::structure();
    for (const char* t : tags)
      record.setField(t, Value(hg::create(hg::Type::Uicontrol, f, {{"Enable", "off"}})));
    hg::guidata(f, record);
    return f;
  }
  static std::string enable(hg::Handle win, const char* tag) {
    return hg::get(static_cast<hg::Handle>(hg::guidata(win).field(tag).number(0)), "Enable").str();
  }
  static std::string stringOf(hg::Handle win, const char* tag) {
    return hg::get(static_cast<hg::Handle>(hg::guidata(win).field(tag).number(0)), "String").str();
  }
  void armFrames() {
    programState().OpEnDibujo = "dibujarRectangulo2";
    editorState().venimosDeMenu = "menuperfiles";
    hg::set(fig(), {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonDownFcn", "k72down"}});
  }
  void armPick(const char* mode) {
    programState().OpEnDibujo = mode;
    hg::set(fig(), {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonDownFcn", "k72down"}});
  }
  hg::Handle perf() const { return toolWindows().perf_fig; }
  hg::Handle vol() const { return toolWindows().vol_fig; }
};

TEST_F(ProfilePicksTest, TwoPressesPlaceAFrameAndAHiddenProfileAxesOverIt) {
  armFrames();
  left(5.2, 4.1);
  test::moveTo(ax(), X0 + 9, Y0 + 8);
  left(17.6, 12.3);
  const auto& rows = editorState().p_handle;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(editorState().contador, 1);
  EXPECT_TRUE(std::isnan(rows[0].trace));
  const hg::Handle frame = rows[0].frame;
  EXPECT_NEAR(hg::xdataOf(frame)[0], X0 + 17.6, 1e-9);
  EXPECT_NEAR(hg::xdataOf(frame)[4], X0 + 17.6, 1e-9);
  EXPECT_NEAR(hg::ydataOf(frame)[4], Y0 + 12.3, 1e-9);
  EXPECT_EQ(hg::get(rows[0].axes, "Visible").str(), "off");
  // The mapping: the view is 40 x 30 wide over the drawing axes' position.
  const std::vector<double> s = hg::get(ax(), "Position").toVector();
  const std::vector<double> q = hg::get(rows[0].axes, "Position").toVector();
  EXPECT_NEAR(q[0], s[0] + s[2] * 5.2 / 40, 1e-9);
  EXPECT_NEAR(q[3], s[3] * 8.2 / 30, 1e-9);
  EXPECT_EQ(enable(perf(), "pushbutton5"), "on");
  EXPECT_EQ(enable(perf(), "pushbutton3"), "off");
  for (const auto& r : editorState().objPersistente3) EXPECT_FALSE(editor::alive(r));
  // A second frame before any trace: the first row keeps its NaN.
  left(20, 20);
  left(20, 25);  // no width: ignored, the first corner stays
  left(30, 26);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(editorState().contador, 2);
  EXPECT_TRUE(std::isnan(rows[0].trace));
  // A right press after a first corner leaves no rubber rectangle.
  left(2, 2);
  test::moveTo(ax(), X0 + 4, Y0 + 5);
  ASSERT_FALSE(editorState().objPersistente3.empty());
  const hg::Handle rubber = editorState().objPersistente3[0];
  right(4, 5);
  EXPECT_FALSE(hg::ishandle(rubber));
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(ProfilePicksTest, TheTracePickProposesAHundredthOfItsLength) {
  armFrames();
  left(20, 20);
  left(30, 26);
  armPick("seleccionPerfilPorPicado");
  const hg::Handle trace = line({0, 300}, {0, 400});
  left(3, 4);
  EXPECT_EQ(editorState().p_handle[0].trace, double(trace));
  EXPECT_EQ(stringOf(perf(), "edit1"), "5");
  EXPECT_EQ(enable(perf(), "pushbutton3"), "on");
  const hg::Handle repeated = line({0, 0, 150, 150, 300}, {10, 10, 210, 210, 410});
  left(1.5, 12);
  EXPECT_EQ(editorState().p_handle[0].trace, double(repeated));
  EXPECT_EQ(stringOf(perf(), "edit1"), "5");
  // A one-vertex line or a text only clears the selection.
  point(35, 2, 10);
  text(35, 8);
  left(35, 2);
  left(35.05, 8.05);
  EXPECT_EQ(editorState().p_handle[0].trace, double(repeated));
  EXPECT_TRUE(selection().empty());
  // The row's axes deleted: the trace is stored, the draw button and the step disabled.
  hg::deleteObject(editorState().p_handle[0].axes);
  left(3, 4);
  EXPECT_EQ(editorState().p_handle[0].trace, double(trace));
  EXPECT_EQ(enable(perf(), "pushbutton3"), "off");
  EXPECT_EQ(stringOf(perf(), "edit1"), "");
}

TEST_F(ProfilePicksTest, TheBorderPickAcceptsOnlyALineInsideTheDataHull) {
  drawingState().seleccionados = {{X0 + 1, Y0 + 1, 1, 0},
                                  {X0 + 38, Y0 + 2, 2, 0},
                                  {X0 + 37, Y0 + 28, 3, 0},
                                  {X0 + 2, Y0 + 27, 4, 0}};
  prefs().setField("CNtipo", Value(3.0));
  armPick("seleccionRegionIntegracionPorPicado");
  const hg::Handle inside = line({10, 20, 15, 10}, {10, 10, 18, 10});
  left(15, 10);
  EXPECT_EQ(volumesState().regionIntegrationBorder.number(0), double(inside));
  for (const char* c : {"togglebutton1", "text9", "pushbutton5", "pushbutton6", "radiobutton1"})
    EXPECT_EQ(enable(vol(), c), "on") << c;
  const hg::Handle pt = point(25, 15, 3);
  const hg::Handle two = line({24, 30}, {20, 22});
  const hg::Handle leaving = line({30, 45, 32, 30}, {10, 12, 15, 10});
  for (hg::Handle h : {pt, two, leaving}) {
    user.press("OKButton");
    const double x = hg::xdataOf(h)[0] - X0, y = hg::ydataOf(h)[0] - Y0;
    left(x, y);
    EXPECT_EQ(volumesState().regionIntegrationBorder.number(0), double(inside));
  }
  left(5, 25);  // empty ground
  EXPECT_TRUE(volumesState().regionIntegrationBorder.isEmpty());
  drawingState().seleccionados.clear();
}

}  // namespace
}  // namespace calvian
