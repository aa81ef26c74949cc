// The length the polyline dialog reads out, as a surveyor meets it on a long traverse: the
// polyline drawn with its tool, its vertices typed in the dialog, the dialog opened again by the
// pick mode and a right press; the length keeps every digit the program's numbers show.
#include <gtest/gtest.h>

#include "drawing_user.h"
#include "state/texts.h"

namespace calvian {
namespace {

class PolylineLengthTest : public test::DrawingUserTest {
 protected:
  // The polyline's dialog: the pick mode, the polyline picked at (x, y), a right press.
  hg::Handle open(double x, double y) {
    pickAndRightPress(x, y, 598200.0, 4113500.0);
    return dialog("proplineas");
  }
};

TEST_F(PolylineLengthTest, LongTraverseShowsItsLengthToTheCentimetre) {
  view(495000, 605000, 4110000, 4260000);
  const hg::Handle h = drawPolyline({{512100, 4123500}, {571900, 4203300}, {540700, 4245200}});
  ASSERT_NE(h, hg::kRoot);
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  hg::Handle win = open((x[0] + x[1]) / 2, (y[0] + y[1]) / 2);
  ASSERT_NE(win, hg::kRoot);
  // Legs of 100 000 m and 52 345.67 m, typed vertex by vertex.
  const char* vertices[][2] = {
      {"512034.25", "4123456.75"}, {"572034.25", "4203456.75"}, {"540626.848", "4245333.286"}};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) press(win, "pushbutton11");
    type(win, "edit1", vertices[k][0]);
    type(win, "edit2", vertices[k][1]);
  }
  press(win, "pushbutton12");
  win = open(542034.25, 4163456.75);
  ASSERT_NE(win, hg::kRoot);
  EXPECT_EQ(text(control(win, "text6")), texto("LEYENDAINGRESELARGO") + "152345.67");
  press(win, "pushbutton13");
}

}  // namespace
}  // namespace calvian
