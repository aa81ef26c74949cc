// The contour window's label button over fixture contour sets, and the block of hand-drawn
// contours of the linear model.
#include <gtest/gtest.h>

#include "contour_window_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class LabelButtonTest : public test::ContourWindowFixture {
 protected:
  LabelButtonTest() {
    prefs().setField("FontSize", Value(7.0));
    prefs().setField("FontName", Value("Helvetica"));
    prefs().setField("layerCNivel", Value(2.0));
    mainWindowState().escala = 1.5;
  }
  ~LabelButtonTest() override { mainWindowState().escala = 1; }

  // One contour piece across the view at height y, as line and matrix.
  struct Set {
    Value cs;
    hg::Handles lines;
  };
  Set piece(double level, double y, const char* tag = "") {
    std::vector<double> x, ys, cols = {level, 8};
    for (int i = 0; i < 8; ++i) {
      x.push_back(X0 + 3 + 34.0 * i / 7);
      ys.push_back(Y0 + y + i / 7.0);
      cols.insert(cols.end(), {x.back(), ys.back()});
    }
    Set s;
    s.lines.push_back(hg::create(hg::Type::Line, ax(),
                                 {{"XData", Value::row(x)},
                                  {"YData", Value::row(ys)},
                                  {"ZData", Value::row(std::vector<double>(8, level))},
                                  {"Tag", tag},
                                  {"UserData", Value(2.0)}}));
    s.cs = Value::matrix(2, 9, cols);
    return s;
  }

  // One click on the piece at height y, then Enter.
  void clickOnce(double y) {
    user.click("QUELVARAXES", X0 + 20, Y0 + y + 0.4);
    user.key("\r", "return");
  }
};

TEST_F(LabelButtonTest, EachRowLabelsItsSetAndBlocksTheCalculation) {
  ContourResults& r = contourState().results;
  ContourState& c = contourState();
  struct Row {
    const char* what;
    double method, shown, splines;
    std::function<void()> prepare;
    hg::Handles* list;
    std::size_t before, after;  // list sizes
    double y;                   // where the piece is clicked
  };
  hg::Handles spline;
  std::vector<Row> rows = {
      {"cubic", 1, 1, 0,
       [&] {
         auto s = piece(10, 5);
         r.cubico = {s.cs, {}, s.lines, {}};
       },
       &r.cubico.clabel, 0, 1, 5},
      {"cubic, stale, recovered by tag", 1, 1, 0,
       [&] {
         auto s = piece(11, 8, "Hcubico");
         const hg::Handle old = hg::create(hg::Type::Text, ax(), {{"Tag", "clabelCubico"}});
         const hg::Handle gone = hg::create(hg::Type::Line, ax(), {});
         hg::deleteObject(gone);
         r.cubico = {s.cs, {}, {gone}, {}};
         (void)old;
       },
       &r.cubico.clabel, 0, 2, 8},
      {"cubic, no lines", 1, 1, 0,
       [&] {
         r.cubico = {piece(12, 11, "Hcubico").cs, {}, {}, {}};
       },
       &r.cubico.clabel, 0, 0, 11},
      {"kriging heights", 2, 1, 0,
       [&] {
         auto s = piece(13, 14);
         r.krigeado = {s.cs, {}, s.lines, {}};
       },
       &r.krigeado.clabel, 0, 1, 14},
      {"kriging errors", 2, 2, 0,
       [&] {
         auto s = piece(0.5, 17);
         r.Csigma = s.cs;
         r.Hsigma = s.lines;
       },
       &r.clabelError, 0, 1, 17},
      {"kriging errors, stale", 2, 2, 0,
       [&] {
         hg::deleteObjects(r.Hsigma);
         r.clabelError.clear();
       },
       &r.clabelError, 0, 0, 17},
      {"kriging arrows", 2, 3, 0, [] {}, &r.clabelError, 0, 0, 0},
      {"linear", 3, 1, 0,
       [&] {
         auto s = piece(14, 20);
         r.TIN = {s.cs, {}, s.lines, {}};
       },
       &r.TIN.clabel, 0, 1, 20},
      {"hand-drawn", 3, 1, 1,
       [&] {
         auto s = piece(15, 23);
         c.CS_TINspline = s.cs;
         c.H_TINspline = hg::handlesValue(s.lines);
       },
       &c.clabelTINspline, 0, 1, 23},
  };
  for (Row& row : rows) {
    row.prepare();
    setValue("popupmenu1", row.method);
    setValue("radiobutton4", row.shown);
    setValue("checkbox4", row.splines);
    hg::set(handles()["pushbutton4"], {{"Enable", "on"}, {"Visible", "off"}});
    hg::set(handles()["pushbutton3"], {{"Enable", "on"}, {"Visible", "on"}});
    const std::size_t before = row.list->size();
    if (row.after > 0) clickOnce(row.y);
    callback("pushbutton2");
    EXPECT_EQ(user.pending(), 0u) << row.what;
    EXPECT_EQ(row.list->size() - before, row.after - row.before) << row.what;
    EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "off") << row.what;
    EXPECT_EQ(hg::get(handles()["pushbutton4"], "Visible").str(), "on") << row.what;
    EXPECT_EQ(hg::get(handles()["pushbutton3"], "Visible").str(), "off") << row.what;
    EXPECT_EQ(hg::get(handles()["pushbutton6"], "Enable").str(), "off") << row.what;
    if (row.after > 0 && !row.list->empty()) {
      const hg::Handle t = row.list->back();
      EXPECT_EQ(hg::get(t, "UserData").number(0), 2) << row.what;
      EXPECT_EQ(hg::get(t, "FontSize").number(0), 7 * 1.5) << row.what;
      EXPECT_EQ(hg::get(t, "Tag").str(), "7") << row.what;
    }
  }
}

TEST_F(LabelButtonTest, LabelsOfTwoPressesAccumulateFirstPressFirst) {
  auto s = piece(10, 5);
  contourState().results.cubico = {s.cs, {}, s.lines, {}};
  setValue("popupmenu1", 1);
  clickOnce(5);
  callback("pushbutton2");
  ASSERT_EQ(contourState().results.cubico.clabel.size(), 1u);
  const hg::Handle first = contourState().results.cubico.clabel[0];
  user.click("QUELVARAXES", X0 + 33, Y0 + 5.8);
  user.click("QUELVARAXES", X0 + 8, Y0 + 5.1);
  user.key("\r", "return");
  callback("pushbutton2");
  const hg::Handles& labels = contourState().results.cubico.clabel;
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], first);
  // The later labels keep the earlier gap: three breaks in the line.
  std::size_t breaks = 0;
  const auto x = hg::xdataOf(s.lines[0]);
  for (std::size_t i = 0; i + 1 < x.size(); ++i) breaks += std::isnan(x[i]) ? 1 : 0;
  EXPECT_EQ(breaks, 3u);
}

}  // namespace
}  // namespace calvian::contours
