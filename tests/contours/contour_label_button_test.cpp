// The contour window's label button over the contour sets each method and result set shows: the
// labels placed by clicks join the set's label list, and the calculation buttons are blocked
// afterwards whether or not anything was labelled.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "contour_window_fixture.h"
#include "platform/value/text_number.h"

namespace calvian::contours {
namespace {

using val::Value;

class LabelButtonTest : public test::ContourWindowFixture {
 protected:
  // The valley side's data chosen, levels typed.
  void dataChosen() {
    survey(60);
    openWindow();
    choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  }
  void calculateBy(double method) {
    chooseMethod(method);
    if (method == 2) {
      press("radiobutton8");
      type("edit5", "4");
      type("edit4", "25");
    }
    typeLevels("620", "4", "636");
    calculate();
  }
  // The label button; one click on the middle of `line` (when given), then Enter.
  void label(hg::Handle line) {
    user.in(window()).press("pushbutton2").in(hg::kRoot);
    if (line) {
      const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
      user.click("QUELVARAXES", x[x.size() / 2], y[y.size() / 2]);
      user.key("\r", "return");
    }
    user.run();
  }
  static double pref(const char* f) {
    return programState().valoresPorDefecto.findField(f)->number(0);
  }
};

TEST_F(LabelButtonTest, EachSetIsLabelledAndTheCalculationIsBlocked) {
  dataChosen();
  ContourResults& r = contourState().results;
  struct Row {
    const char* what;
    std::function<void()> prepare;
    std::function<hg::Handles()> lines;  // the set clicked on; none: nothing to label
    hg::Handles* list;
    std::size_t added;
  };
  const auto none = [] { return hg::Handles{}; };
  const std::vector<Row> rows = {
      {"cubic", [&] { calculateBy(1); }, [&] { return r.cubico.H; }, &r.cubico.clabel, 1},
      {"kriging heights", [&] { calculateBy(2); }, [&] { return r.krigeado.H; }, &r.krigeado.clabel,
       1},
      {"kriging errors", [&] { pick("radiobutton4", 2); }, [&] { return r.Hsigma; }, &r.clabelError,
       1},
      {"kriging arrows", [&] { pick("radiobutton4", 3); }, none, &r.clabelError, 0},
      {"linear", [&] { calculateBy(3); }, [&] { return r.TIN.H; }, &r.TIN.clabel, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.prepare();
    const hg::Handles lines = row.lines();
    const std::size_t before = row.list->size();
    label(lines.empty() ? 0 : lines[lines.size() / 2]);
    EXPECT_EQ(user.pending(), 0u);
    ASSERT_EQ(row.list->size() - before, row.added);
    EXPECT_FALSE(enabled("pushbutton4"));
    EXPECT_TRUE(visible("pushbutton4"));
    EXPECT_FALSE(visible("pushbutton3"));
    EXPECT_FALSE(enabled("pushbutton6"));
    if (row.added) {
      const hg::Handle t = row.list->back();
      EXPECT_EQ(hg::get(t, "UserData").number(0), pref("layerCNivel"));
      EXPECT_EQ(hg::get(t, "FontSize").number(0), pref("FontSize"));
      EXPECT_EQ(hg::get(t, "Tag").str(), val::num2str(pref("FontSize")));
      EXPECT_EQ(hg::get(t, "String").str(), val::num2str(hg::zdataOf(lines[lines.size() / 2])[0]));
    }
  }
}

TEST_F(LabelButtonTest, LabelsOfTwoPressesAccumulateFirstPressFirst) {
  dataChosen();
  calculateBy(1);
  // The longest line, so that the three labels lie well apart.
  hg::Handle line = 0;
  for (hg::Handle h : contourState().results.cubico.H)
    if (!line || hg::xdataOf(h).size() > hg::xdataOf(line).size()) line = h;
  const auto breaks = [&] {
    std::size_t n = 0;
    for (double v : hg::xdataOf(line)) n += std::isnan(v) ? 1 : 0;
    return n;
  };
  const std::size_t unbroken = breaks();
  label(line);
  ASSERT_EQ(contourState().results.cubico.clabel.size(), 1u);
  const hg::Handle first = contourState().results.cubico.clabel[0];
  // Two more on the same line, a quarter of the way from either end.
  const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
  user.in(window()).press("pushbutton2").in(hg::kRoot);
  user.click("QUELVARAXES", x[x.size() / 4], y[y.size() / 4]);
  user.click("QUELVARAXES", x[x.size() * 3 / 4], y[y.size() * 3 / 4]);
  user.key("\r", "return");
  user.run();
  const hg::Handles& labels = contourState().results.cubico.clabel;
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], first);
  // The later labels keep the earlier gap: a break in the line for each label.
  EXPECT_GE(breaks(), unbroken + 3);
}

}  // namespace
}  // namespace calvian::contours
