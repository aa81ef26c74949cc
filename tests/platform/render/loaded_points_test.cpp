// A saved plan opened again: its points are rows of their sets whatever they hold, and the plan
// reads, saves and draws as the same points drawn one by one did before it was saved.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/app_data.h"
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

Value record(const char* field, Value v) {
  Value s = Value::structure();
  s.setField(field, std::move(v));
  return s;
}

// A point drawn by hand holding what its row cannot hold by itself, at (x, y) and with a height
// when z is given; `menu` is the plan's context menu.
struct Saved {
  const char* what;
  double x, y;
  std::optional<double> z;
  std::function<hg::PropList(Handle menu)> props;
  std::vector<std::pair<const char*, Value>> appData;
};

const std::vector<Saved>& savedPoints() {
  static const std::vector<Saved> kSaved = {
      {"a callback",
       4.25,
       2.5,
       803.5,
       [](Handle) {
         return hg::PropList{{"ButtonDownFcn", "disp(1)"}};
       },
       {}},
      {"a callback on deletion",
       5.75,
       3.125,
       std::nullopt,
       [](Handle) {
         return hg::PropList{{"DeleteFcn", "disp(2)"}};
       },
       {}},
      {"application data, a number", 7.5, 4.0, 801.25, {}, {{"capa", Value(3.0)}}},
      {"application data, a text and a list",
       9.125,
       4.75,
       std::nullopt,
       {},
       {{"nota", Value("cerco caido")},
        {"vecinos", Value::cellRow({Value("P101"), Value(102.0)})}}},
      {"application data, a record",
       11.0,
       5.5,
       799.75,
       {},
       {{"origen", record("hoja", Value(7.0))}}},
      {"hidden from handle lists",
       12.5,
       6.25,
       800.0,
       [](Handle) {
         return hg::PropList{{"HandleVisibility", "off"}};
       },
       {}},
      {"seen by callbacks only",
       13.75,
       6.5,
       std::nullopt,
       [](Handle) {
         return hg::PropList{{"HandleVisibility", "callback"}};
       },
       {}},
      {"a menu of its own",
       15.5,
       7.125,
       802.5,
       [](Handle menu) {
         return hg::PropList{{"UIContextMenu", menu}};
       },
       {}},
      {"user data that is not a number",
       16.25,
       7.75,
       std::nullopt,
       [](Handle) {
         return hg::PropList{{"UserData", "revisar"}};
       },
       {}},
      {"user data, a list",
       17.0,
       8.25,
       804.0,
       [](Handle) {
         return hg::PropList{{"UserData", Value::cellRow({Value(2.0), Value("EJE")})}};
       },
       {}},
      {"a colour given by name",
       18.5,
       8.5,
       805.125,
       [](Handle) {
         return hg::PropList{{"MarkerFaceColor", "r"}, {"Marker", "o"}};
       },
       {}},
      {"a mix",
       20.25,
       2.75,
       806.5,
       [](Handle menu) {
         return hg::PropList{{"ButtonDownFcn", "disp(3)"}, {"HandleVisibility", "off"},
                             {"UIContextMenu", menu},      {"UserData", Value("hito")},
                             {"Tag", "P900: HITO"},        {"Selected", "on"},
                             {"LineWidth", Value(2.5)}};
       },
       {{"capa", Value(2.0)}, {"nota", Value("pintado")}}},
      {"a mix, hidden",
       21.5,
       3.25,
       std::nullopt,
       [](Handle) {
         return hg::PropList{{"Visible", "off"}, {"CreateFcn", "disp(4)"}, {"Marker", "x"}};
       },
       {{"capa", Value(1.0)}}},
  };
  return kSaved;
}

class LoadedPointsTest : public RenderTest {
 protected:
  enum class Form { Rows, Whole };

  // The plan: an import with heights, half the points drawn by hand, an import without heights,
  // the other half; a point of each import given values its row cannot hold. The imports are
  // rows, or drawn one by one with the same values.
  Handles makePlan(Form form) {
    const Handle menu = hg::create(hg::Type::Uicontextmenu, fig, {{"Tag", "menu of points"}});
    Handles points;
    const std::vector<Saved>& saved = savedPoints();
    const auto drawSaved = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) {
        const Saved& p = saved[k];
        hg::PropList props = kSurveyLook;
        props.push_back({"XData", p.x});
        props.push_back({"YData", p.y});
        if (p.z) props.push_back({"ZData", *p.z});
        props.push_back({"Tag", std::string("P") + std::to_string(800 + k) + ": " + p.what});
        if (p.props)
          for (hg::PropPair& pair : p.props(menu)) props.push_back(std::move(pair));
        points.push_back(hg::create(hg::Type::Line, ax, props));
        for (const auto& [name, v] : p.appData) hg::setappdata(points.back(), name, v);
      }
    };
    const std::size_t half = saved.size() / 2;
    bool first = true;
    for (const Shots& s : {shots(30, 100, true), shots(16, 200, false)}) {
      const std::size_t start = points.size();
      const Handles made = addShots(ax, s, form == Form::Rows);
      points.insert(points.end(), made.begin(), made.end());
      // A point of the import changed after it was made.
      hg::set(points[start + 4], {{"ButtonDownFcn", "disp(5)"}, {"HandleVisibility", "off"}});
      hg::setappdata(points[start + 5], "nota", Value("movido"));
      drawSaved(first ? 0 : half, first ? half : saved.size());
      first = false;
    }
    return points;
  }

  // The figure's points, oldest first.
  static Handles pointsOf(Handle axes) {
    Value shown = hg::get(hg::kRoot, "ShowHiddenHandles");
    hg::set(hg::kRoot, "ShowHiddenHandles", "on");
    Handles out;
    const Value children = hg::get(axes, "Children");
    for (double h : children.numbers())
      if (hg::get(h, "Type").isText("line")) out.push_back(h);
    hg::set(hg::kRoot, "ShowHiddenHandles", shown);
    std::reverse(out.begin(), out.end());
    return out;
  }

  static Value described(Handle h) {
    Value all = hg::getAll(h);
    for (const char* field : {"Parent", "UIContextMenu"}) {
      const Value v = all.field(field);
      if (v.isNumeric() && v.numel() == 1 && hg::ishandle(v.number(0)))
        all.setField(field, Value(hg::get(v.number(0), "Type").str() + " " +
                                  hg::get(v.number(0), "Tag").str()));
    }
    return all;
  }

  // Application data by name: a plan opened again gives an object's data in the order the file
  // keeps them, by name across the plan, not in the order they were set.
  static Value byName(const Value& data) {
    std::vector<std::string> names = data.fieldNames();
    std::sort(names.begin(), names.end());
    Value out = Value::structure();
    for (const std::string& name : names) out.setField(name, data.field(name));
    return out;
  }

  Outcome outcome(Handle figure, const Handles& points, const std::string& name) {
    Outcome o;
    for (Handle h : points) {
      o.values.push_back(described(h));
      o.appData.push_back(byName(hg::getappdata(h)));
    }
    saveAndDraw(figure, scratch_.path() / (name + ".fig"), o);
    return o;
  }

  calvian::test::ScratchFolder scratch_;
};

TEST_F(LoadedPointsTest, SavedPointsOpenAsRowsHoldingWhatTheyHeld) {
  // The oracle: every point drawn one by one, in a world of its own.
  Outcome oracle;
  const Handle rowsFigure = fig, rowsAxes = ax;
  {
    hg::ScopedWorld whole;
    makeWindow();
    oracle = outcome(fig, makePlan(Form::Whole), "whole");
    hg::deleteObject(fig);
  }
  fig = rowsFigure;
  ax = rowsAxes;
  // The plan with its imports as rows: saved, cleared, opened.
  const Handles made = makePlan(Form::Rows);
  expectSame(outcome(fig, made, "rows"), oracle, "before saving");
  const auto file = scratch_.path() / "plan.fig";
  hg::hgsave(fig, file);
  hg::deleteObject(fig);
  ASSERT_EQ(hg::world().rowRecords(), 0U);

  const Handle opened = hg::hgload(file);
  const Handles axes = hg::findobj(opened, hg::Query().type(hg::Type::Axes));
  ASSERT_EQ(axes.size(), 1U);
  const Handles points = pointsOf(axes[0]);
  ASSERT_EQ(points.size(), made.size());
  std::size_t r = 0;
  for (Handle h : points)
    EXPECT_NE(hg::world().keptRow(h, r), nullptr) << hg::get(h, "Tag").str() << " is whole";
  // Each point drawn by hand holds what its row cannot, and so does one of each import: two
  // changed after the import, in each.
  EXPECT_EQ(hg::world().rowRecords(), savedPoints().size() - 3 + 4)
      << "user data and a colour by name are the row's own";
  const Outcome loaded = outcome(opened, points, "opened");
  expectSame(loaded, oracle, "opened");
  EXPECT_TRUE(loaded.saved == savedBytes(file)) << "saved again, the file is what it was";
}

}  // namespace
}  // namespace calvian::render
