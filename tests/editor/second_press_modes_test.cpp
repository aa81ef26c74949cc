// A tool that waits for a second press starts afresh each time it is chosen: a first press left
// pending from an earlier use of the tool is forgotten, so the next two presses make the shape or
// the selection the user means.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan_user_fixture.h"

namespace calvian {
namespace {

class SecondPressModesTest : public test::PlanUserTest {
 protected:
  static constexpr double X0 = 352817.44, Y0 = 6281593.07;
};

// Every tool of two presses: a first press far away, the tool chosen again, then two presses
// close together. The shape made lies round the last two presses only; the rectangle selection
// takes the point inside them only.
TEST_F(SecondPressModesTest, ChoosingTheToolAgainForgetsAFirstPressLeftPending) {
  const hg::Handles shots = importPoints({{X0 + 3.71, Y0 + 52.6, 412.3},
                                          {X0 + 44.18, Y0 + 31.95, 409.87},
                                          {X0 + 71.3, Y0 + 8.42, 415.02},
                                          {X0 + 71.3, Y0 + 8.42, 415.02}});
  setView(X0, X0 + 80.2, Y0, Y0 + 61.7);
  struct Case {
    const char* row;  // the menu row of the tool
    double bx, by, cx, cy;
  };
  // The second corner of the selection lies beyond the survey point at (44.18, 31.95).
  const Case cases[] = {
      {"seleccionPorRectangulo", 41.9, 29.6, 47.35, 34.1},
      {"dibujarSegmento", 22.4, 17.9, 27.1, 21.3},
      {"dibujarRectangulo", 52.6, 40.2, 57.9, 44.8},
      {"dibujarCuadrado", 12.3, 36.5, 16.1, 40.2},
      {"dibujarCirculo", 30.2, 48.1, 32.9, 50.3},
      {"dibujarElipse", 58.4, 18.8, 63.2, 21.9},
      {"dibujarNorte", 9.7, 9.1, 12.2, 14.6},
      {"menuDibujarFlechas", 35.5, 7.2, 40.1, 10.9},
  };
  const double ax0 = X0 + 76.4, ay0 = Y0 + 57.3;  // the first press left pending
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const double bx = X0 + c.bx, by = Y0 + c.by, cx = X0 + c.cx, cy = Y0 + c.cy;
    menu(c.row);
    click(ax0, ay0);
    moveTo(ax0 - 3.1, ay0 - 2.4);
    const hg::Handles before = drawing();
    menu(c.row);
    click(bx, by);
    moveTo(cx, cy);
    click(cx, cy);
    if (std::string(c.row) == "seleccionPorRectangulo") {
      hg::Handles selected;
      for (hg::Handle h : shots)
        if (hg::get(h, "Selected").str() == "on") selected.push_back(h);
      EXPECT_EQ(selected, hg::Handles{shots[1]});
      continue;
    }
    rightClick(cx, cy);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    ASSERT_FALSE(made.empty()) << "nothing was made";
    const double reach = 2.5 * std::hypot(cx - bx, cy - by);
    for (hg::Handle h : made) {
      const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h);
      for (std::size_t i = 0; i < xs.size(); ++i) {
        if (std::isnan(xs[i])) continue;  // the breaks between the parts of a shape
        EXPECT_LT(std::hypot(xs[i] - bx, ys[i] - by), reach)
            << "a vertex at (" << xs[i] - X0 << ", " << ys[i] - Y0 << ") comes from the old press";
      }
    }
  }
}

}  // namespace
}  // namespace calvian
