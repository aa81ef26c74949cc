// Points of an imported file that stand at one place are said in the status line, where the user
// looks after an import, not only on the console.
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/text_fields.h"
#include "state/texts.h"
#include "user_program.h"

namespace calvian {
namespace {

class PointMergeTest : public test::UserProgramTest {};

TEST_F(PointMergeTest, PointsAtOnePlaceAreSaidInTheStatusLine) {
  // Shots over a slope, two of them measured again with another height.
  std::vector<test::SurveyPoint> pts;
  for (int i = 0; i < 40; ++i) {
    const double a = i * 2.39996, r = 7.9 * std::sqrt(i + 0.3);
    pts.push_back({512734.18 + r * std::cos(a), 4387215.62 + r * std::sin(a) * 0.8,
                   341.2 + 0.031 * r * std::cos(a) + 0.7 * std::sin(i * 0.9)});
  }
  pts.push_back({pts[11].x, pts[11].y, pts[11].z - 0.03});
  pts.push_back({pts[23].x, pts[23].y, pts[23].z + 0.04});
  importPoints(pts);
  EXPECT_EQ(status(),
            exchange::fillFields(texto("INFOPuntosEnUnLugar"), {{"cuantos", std::to_string(2)}}));

  // A file without such points ends as every import does.
  user.in(hg::kRoot).menu("nuevo").press("Btn2").run();  // File › New, not saving
  pts.resize(40);
  importPoints(pts, "clean.csv");
  EXPECT_EQ(status(), texto("INFOListo"));
}

}  // namespace
}  // namespace calvian
