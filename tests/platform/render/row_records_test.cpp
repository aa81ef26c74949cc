// Points of an import given values their rows cannot hold, beside the same points drawn one by
// one: every value reads back, saves, and draws as it does on the points drawn alone, and the
// imported points stay rows of their import through every change and its undoing.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/app_data.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_batch.h"
#include "platform/render/figure_renderer.h"
#include "render_fixture.h"
#include "scratch_folder.h"
#include "survey_plan.h"

namespace calvian::render {
namespace {

using hg::Handle;
using hg::Handles;
using val::Value;

// A change made to one point, as a menu, a tool or a script makes it, and the properties that
// undo gives back.
struct Change {
  const char* what;
  std::size_t point;
  std::function<void(Handle)> apply;
  std::vector<const char*> undone;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> kChanges = {
      {"a number with a column",
       2,
       [](Handle h) { hg::set(h, "XData", Value(14.125)); },
       {"XData"}},
      {"a height added to a point imported without",
       31,
       [](Handle h) { hg::set(h, "ZData", Value(815.25)); },
       {"ZData"}},
      {"two vertices",
       5,
       [](Handle h) {
         hg::set(h, {{"XData", row({9.5, 11.25})}, {"YData", row({4.75, 5.5})}});
       },
       {"XData", "YData"}},
      {"a number with no column",
       8,
       [](Handle h) { hg::set(h, "LineWidth", Value(2.5)); },
       {"LineWidth"}},
      {"a colour given by name",
       9,
       [](Handle h) { hg::set(h, "MarkerFaceColor", "r"); },
       {"MarkerFaceColor"}},
      {"a colour given as numbers",
       10,
       [](Handle h) {
         hg::set(h, "Color", row({0.75, 0.25, 0}));
       },
       {"Color"}},
      {"a marker and its size",
       11,
       [](Handle h) {
         hg::set(h, {{"Marker", "s"}, {"MarkerSize", Value(9.0)}});
       },
       {"Marker", "MarkerSize"}},
      {"a text", 12, [](Handle h) { hg::set(h, "DisplayName", "hito 12"); }, {"DisplayName"}},
      {"a tag", 13, [](Handle h) { hg::set(h, "Tag", "P13: ESQUINA"); }, {"Tag"}},
      {"user data that is not a number",
       14,
       [](Handle h) { hg::set(h, "UserData", Value("revisar")); },
       {"UserData"}},
      {"application data",
       15,
       [](Handle h) { hg::setappdata(h, "nota", Value("cerco caido")); },
       {}},
      {"a callback",
       16,
       [](Handle h) { hg::set(h, "ButtonDownFcn", "disp(16)"); },
       {"ButtonDownFcn"}},
      {"hidden", 17, [](Handle h) { hg::set(h, "Visible", "off"); }, {"Visible"}},
      {"chosen", 18, [](Handle h) { hg::set(h, "Selected", "on"); }, {"Selected"}},
      {"kept from handle lists",
       19,
       [](Handle h) { hg::set(h, "HandleVisibility", "off"); },
       {"HandleVisibility"}},
      {"a bad value refused",
       20,
       [](Handle h) { EXPECT_ANY_THROW(hg::set(h, "MarkerSize", Value(-1.0))); },
       {}},
      {"two changes of one point",
       33,
       [](Handle h) {
         hg::set(h, "Marker", "o");
         hg::set(h, {{"XData", Value(3.5)}, {"YData", Value(9.25)}, {"ZData", Value(790.5)}});
       },
       {"Marker", "XData", "YData", "ZData"}},
  };
  return kChanges;
}

class RowRecordsTest : public RenderTest {
 protected:
  enum class Form { Rows, Whole };

  // The two imports, as rows or drawn one by one with the same values, in the same order.
  Handles makePlan(Form form) {
    Handles points;
    for (const Shots& s : {shots(30, 100, true), shots(16, 200, false)}) {
      const Handles made = addShots(ax, s, form == Form::Rows);
      points.insert(points.end(), made.begin(), made.end());
    }
    return points;
  }

  static bool keptAsRows(const Handles& points) {
    std::size_t r = 0;
    for (Handle h : points)
      if (hg::ishandle(h) && !hg::world().keptRow(h, r)) return false;
    return true;
  }

  Outcome outcome(const Handles& points, const std::string& name) {
    Outcome o;
    for (Handle h : points) {
      if (!hg::ishandle(h)) {
        o.values.emplace_back("deleted");
        o.appData.emplace_back();
        continue;
      }
      o.values.push_back(hg::getAll(h));
      o.appData.push_back(hg::getappdata(h));
    }
    saveAndDraw(fig, scratch_.path() / (name + ".fig"), o);
    return o;
  }

  calvian::test::ScratchFolder scratch_;
};

// Each form in a world of its own: the plan made, every change applied, then undone as the
// program's undo does it (the properties set back) and redone.
TEST_F(RowRecordsTest, ChangedPointsReadSaveAndDrawAsPointsDrawnAlone) {
  std::vector<Outcome> byForm[2];
  for (const Form form : {Form::Rows, Form::Whole}) {
    hg::ScopedWorld world;
    makeWindow();
    const Handles points = makePlan(form);
    if (form == Form::Rows) {
      ASSERT_TRUE(keptAsRows(points));
    }
    std::vector<Outcome>& seen = byForm[form == Form::Rows ? 0 : 1];
    const char* name = form == Form::Rows ? "rows" : "whole";
    seen.push_back(outcome(points, name));
    std::vector<hg::PropList> before;
    for (const Change& c : changes()) {
      hg::PropList was;
      for (const char* p : c.undone) was.emplace_back(p, hg::get(points[c.point], p));
      before.push_back(std::move(was));
      c.apply(points[c.point]);
    }
    seen.push_back(outcome(points, name));
    for (std::size_t k = changes().size(); k-- > 0;) hg::set(points[changes()[k].point], before[k]);
    hg::rmappdata(points[changes()[10].point], "nota");
    seen.push_back(outcome(points, name));
    for (const Change& c : changes()) c.apply(points[c.point]);
    seen.push_back(outcome(points, name));
    // A copy of a changed point, and deletions of changed points and of their neighbours.
    hg::copyobj(points[changes()[3].point], ax);
    for (std::size_t i : {5, 6, 15, 16, 31}) hg::deleteObject(points[i]);
    seen.push_back(outcome(points, name));
    if (form == Form::Rows) {
      EXPECT_TRUE(keptAsRows(points)) << "the imported points stay rows of their import";
      EXPECT_GT(hg::world().rowRecords(), 0U);
    }
  }
  const char* when[] = {"made", "changed", "undone", "redone", "copied and deleted"};
  ASSERT_EQ(byForm[0].size(), std::size(when));
  for (std::size_t k = 0; k < std::size(when); ++k) expectSame(byForm[0][k], byForm[1][k], when[k]);
  EXPECT_FALSE(byForm[0][0].saved == byForm[0][1].saved) << "the changes were saved";
  EXPECT_FALSE(byForm[0][0].picture == byForm[0][1].picture) << "the changes were drawn";
  EXPECT_TRUE(byForm[0][0].picture == byForm[0][2].picture) << "undone";
}

}  // namespace
}  // namespace calvian::render
