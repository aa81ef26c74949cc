#include <gtest/gtest.h>

#include "app/shell_actions.h"
#include "dialogs/gui_handles.h"
#include "editor/dialog_openers.h"
#include "editor_program_fixture.h"
#include "platform/graphics/typed_access.h"
#include "properties/proplineas_export.h"
#include "properties/propnorte_export.h"
#include "properties/proppuntos_export.h"
#include "properties/proprectangle_export.h"
#include "properties/proptextos_export.h"
#include "state/k72.h"

namespace calvian::test {
namespace {

using val::Value;

// The right press of the pick mode opens the real property dialogs the program registers.
class PropertyDialogsTest : public EditorProgramTest {
 protected:
  PropertyDialogsTest() {
    installSubsystems();
    setView(X0, X0 + 40, Y0, Y0 + 30);
  }
  ~PropertyDialogsTest() override {
    editor::clearDialogOpeners();
    for (hg::Handle w : {properties::proplineas().window(), properties::proppuntos().window(),
                         properties::proptextos().window(), properties::proprectangle().window(),
                         properties::propnorte().window()})
      if (w != hg::kRoot) hg::deleteObject(w);
  }
  static constexpr double X0 = 6312.4, Y0 = 4187.9;
  hg::Handle polyline(std::vector<double> x, std::vector<double> y) {
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    return hg::create(hg::Type::Line, ax(),
                      {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"UserData", 3.0}});
  }
  void right() { pressAt(ax(), X0 + 35, Y0 + 2, hg::MouseButton::Right); }
  hg::Handle control(const char* tag) {
    return dialogs::GuiHandles::of(properties::proplineas().window())[tag];
  }
};

TEST_F(PropertyDialogsTest, ARightPressOnAPolylineOpensItsDialogAndOkAppliesTheSample) {
  const hg::Handle h = polyline({3.3, 7.9, 12.15}, {4.4, 9.05, 6.6});
  hg::set(h, "LineWidth", Value(1.0));
  hg::set(h, "Selected", Value("on"));
  arm("seleccionPorPicado");
  right();
  const hg::Handle w = properties::proplineas().window();
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(hg::get(w, "Name").str(), "");
  EXPECT_EQ(hg::get(w, "Resize").str(), "on");
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  EXPECT_EQ(hg::get(h, "Selected").str(), "off");
  EXPECT_EQ(hg::get(control("edit1"), "String").str(), "6315.70");
  properties::proplineas().call("pushbutton3_Callback", control("pushbutton3"));
  properties::proplineas().call("pushbutton12_Callback", control("pushbutton12"));
  EXPECT_EQ(properties::proplineas().window(), hg::kRoot);
  EXPECT_EQ(hg::get(h, "LineWidth").number(0), 2.0);
  EXPECT_EQ(hg::findobj(ax(), hg::Query().type(hg::Type::Line)).size(), 1u);
  // The place comes back at the next opening.
  const Value place = programState().valoresPorDefecto.field("POSPropLineas");
  hg::set(h, "Selected", Value("on"));
  right();
  hg::set(properties::proplineas().window(), "Units", Value("normalized"));
  EXPECT_EQ(hg::get(properties::proplineas().window(), "Position"), place);
}

TEST_F(PropertyDialogsTest, ARightPressOnAOneVertexLineOpensThePointDialog) {
  const hg::Handle p = polyline({3.3}, {4.4});
  hg::set(p, {{"Tag", Value("17: wall")}, {"Selected", Value("on")}});
  arm("seleccionPorPicado");
  right();
  const hg::Handle w = properties::proppuntos().window();
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(properties::proplineas().window(), hg::kRoot);
  EXPECT_EQ(hg::get(dialogs::GuiHandles::of(w)["edit5"], "String").str(), "17");
  properties::proppuntos().call("pushbutton2_Callback", dialogs::GuiHandles::of(w)["pushbutton2"]);
  EXPECT_EQ(properties::proppuntos().window(), hg::kRoot);
}

TEST_F(PropertyDialogsTest, ARightPressOnATextOpensTheTextDialog) {
  const hg::Handle t = hg::create(hg::Type::Text, ax(),
                                  {{"Position", Value::row({X0 + 5.5, Y0 + 6.25, 0})},
                                   {"String", Value("Well 3")},
                                   {"Tag", Value("10")}});
  hg::set(t, "Selected", Value("on"));
  arm("seleccionPorPicado");
  right();
  const hg::Handle w = properties::proptextos().window();
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(hg::get(dialogs::GuiHandles::of(w)["edit5"], "String").str(), "Well 3");
  properties::proptextos().call("pushbutton10_Callback",
                                dialogs::GuiHandles::of(w)["pushbutton10"]);
  EXPECT_EQ(properties::proptextos().window(), hg::kRoot);
}

TEST_F(PropertyDialogsTest, ARightPressOnAShapeOpensTheRectangleDialog) {
  const hg::Handle shape = polyline({14, 19, 19, 14, 14}, {3, 3, 6, 6, 3});
  const hg::Handle r = hg::create(hg::Type::Rectangle, ax(),
                                  {{"Position", Value::row({X0 + 14, Y0 + 3, 5, 3})},
                                   {"Visible", Value("off")},
                                   {"UserData", Value(shape)}});
  hg::set(shape, "Selected", Value("on"));
  arm("seleccionPorPicado");
  right();
  const hg::Handle w = properties::proprectangle().window();
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(hg::get(r, "Visible").str(), "on");
  EXPECT_EQ(hg::get(shape, "Visible").str(), "off");
  properties::proprectangle().call("pushbutton12_Callback",
                                   dialogs::GuiHandles::of(w)["pushbutton12"]);
  EXPECT_FALSE(hg::ishandle(shape));
  const hg::Handle rebuilt = static_cast<hg::Handle>(hg::userDataOf(r).number(0));
  ASSERT_TRUE(hg::ishandle(rebuilt));
  EXPECT_EQ(hg::userDataOf(rebuilt).number(0), 3.0);
  EXPECT_EQ(hg::get(r, "Visible").str(), "off");
}

TEST_F(PropertyDialogsTest, ARightPressOnAPatchOpensNoDialog) {
  for (std::vector<double> x : {std::vector<double>{3.3, 7.9, 5.2}, std::vector<double>{3.3}}) {
    std::vector<double> y(x.size(), 4.4);
    y[0] = 6.1;
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    const hg::Handle patch = hg::create(hg::Type::Patch, ax(),
                                        {{"XData", Value::column(x)}, {"YData", Value::column(y)}});
    hg::set(patch, "Selected", Value("on"));
    arm("seleccionPorPicado");
    right();
    EXPECT_EQ(properties::proplineas().window(), hg::kRoot);
    EXPECT_EQ(properties::proppuntos().window(), hg::kRoot);
    EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
    hg::deleteObject(patch);
  }
}

TEST_F(PropertyDialogsTest, ARightPressWithNothingSelectedEndsTheMode) {
  polyline({3.3, 7.9}, {4.4, 9.05});
  arm("seleccionPorPicado");
  right();
  EXPECT_EQ(properties::proplineas().window(), hg::kRoot);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(PropertyDialogsTest, ARightPressOnADrawnNorthArrowOpensItsDialog) {
  programState().valoresPorDefecto.setField("layer", Value(5.0));
  k72("dibujarNorte");
  pressAt(ax(), X0 + 21.3, Y0 + 8.7);
  pressAt(ax(), X0 + 21.3, Y0 + 20.7);
  hg::Handles drawn = hg::findobj(ax(), hg::Query().type(hg::Type::Line));
  ASSERT_EQ(drawn.size(), 1u);
  const hg::Handle arrow = drawn[0];
  ASSERT_EQ(hg::tagOf(arrow), "NorteNorteNorte:1:0");
  hg::set(arrow, "Selected", Value("on"));
  arm("seleccionPorPicado");
  right();
  const hg::Handle w = properties::propnorte().window();
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(properties::proplineas().window(), hg::kRoot);
  const dialogs::GuiHandles h = dialogs::GuiHandles::of(w);
  properties::propnorte().call("pushbutton6_Callback", h["pushbutton6"]);
  properties::propnorte().call("pushbutton1_Callback", h["pushbutton1"]);
  EXPECT_EQ(properties::propnorte().window(), hg::kRoot);
  EXPECT_FALSE(hg::ishandle(arrow));
  drawn = hg::findobj(ax(), hg::Query().type(hg::Type::Line));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(hg::tagOf(drawn[0]), "NorteNorteNorte:2:0");
  EXPECT_EQ(hg::userDataOf(drawn[0]).number(0), 5.0);
}

}  // namespace
}  // namespace calvian::test
