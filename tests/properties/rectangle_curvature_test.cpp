// The curvature entries of the rectangle property dialog refused as its user meets them: a rounded
// rectangle drawn with its tool, picked, its dialog opened by a right press, a curvature typed.
#include <string>

#include "drawing_user.h"
#include "platform/graphics/current_objects.h"
#include "properties/proprectangle_export.h"
#include "shown_texts.h"

namespace calvian {
namespace {

using val::Value;

class RectangleCurvatureTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(48211.7, 48236.4, 61592.3, 61609.8);
    menu("dibujarRectanguloc");
    type(toolWindows().redond_fig, "edit1", "0.35");
    type(toolWindows().redond_fig, "edit2", "0.15");
    twoClicks(48216.13, 61596.42, 48223.87, 61601.09);
    rightClick(48234.9, 61608.6);
    pickAndRightPress(48220.0, 61601.09, 48234.9, 61593.1);
    win = dialog("proprectangle");
    ASSERT_NE(win, hg::kRoot);
  }

  hg::Handle win = hg::kRoot;
};

TEST_F(RectangleCurvatureTest, ACurvatureOutsideZeroToOneGetsTheRangeWarning) {
  const hg::Handle sample = properties::proprectangle().sample();
  const Value before = hg::get(sample, "Curvature");
  struct Case {
    const char* entry;
    const char* typed;
  };
  const Case cases[] = {{"edit5", "1.2"}, {"edit6", "-0.05"}, {"edit5", "round"}, {"edit6", "1e3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.typed);
    std::string said, title;
    user.in(win).type(c.entry, c.typed).in(hg::kRoot);
    user.then("read the warning",
              [&] {
                said = test::shownTexts();
                title = hg::get(hg::currentFigure(), "Name").str();
              })
        .press("OKButton")
        .run();
    EXPECT_NE(said.find(texto("WARNElValorEstaEntreCeroYUno") + "\n"), std::string::npos) << said;
    EXPECT_EQ(title, texto("WARN"));
    EXPECT_EQ(said.find(texto("ERRORDatosNoValidos")), std::string::npos);
    EXPECT_EQ(hg::get(sample, "Curvature"), before);
    EXPECT_EQ(text(control(win, c.entry)), c.typed);
  }
  // Both ends of the range are taken.
  type(win, "edit5", "1");
  type(win, "edit6", "0");
  EXPECT_EQ(hg::get(sample, "Curvature"), Value::row({1, 0}));
}

}  // namespace
}  // namespace calvian
