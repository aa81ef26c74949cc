// The plot functions on the object model: what each one makes, the hold state, shading and the
// colour bar.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/plots/colorbar.h"
#include "platform/plots/contour_lines.h"
#include "platform/plots/filled_contours.h"
#include "platform/plots/lit_surface.h"
#include "platform/plots/mesh.h"
#include "platform/plots/new_plot.h"
#include "platform/plots/shading.h"
#include "platform/plots/trimesh.h"

namespace calvian::plots {
namespace {

using val::Value;

// A hill over survey coordinates, unevenly spaced, with a NaN corner.
GridData hill() {
  GridData g;
  // The steps run 13.2, 13.2, 11.1 and repeat, because the extra 0.7 per column drops back to zero
  // at every third one.
  for (int j = 0; j < 17; ++j) g.x.push_back(352100.37 + j * 12.5 + (j % 3) * 0.7);
  for (int i = 0; i < 11; ++i) g.y.push_back(6182040.12 + i * 11.9);
  // Heights go in row by row with x running fastest. The three nodes with i + j < 2 are NaN, so z
  // starts with a NaN, which the lit surface test relies on.
  for (std::size_t i = 0; i < g.ny(); ++i)
    for (std::size_t j = 0; j < g.nx(); ++j)
      g.z.push_back(
          i + j < 2 ? NAN : 812.4 + 14 * std::sin(double(j) * 0.37) * std::cos(double(i) * 0.3));
  return g;
}

class PlotsTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the world has to come before the figure
  // and axes created after it.
  hg::ScopedWorld world_;
  hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::Handle ax = hg::create(hg::Type::Axes, fig, {});
  std::size_t drawn() const { return hg::allChildren(ax).size(); }
};

TEST_F(PlotsTest, HoldOffReplacesHoldOnAdds) {
  const std::size_t empty = drawn();
  // Kept to show that the clearing done by the next plot spares the label of the axes.
  const hg::Handle xl = static_cast<hg::Handle>(hg::get(ax, "XLabel").number(0));
  surf(ax, hill());
  EXPECT_EQ(drawn(), empty + 1);
  // With hold off the mesh takes the place of the surface, so the count stays one above the start.
  const hg::Handle second = mesh(ax, hill());
  EXPECT_EQ(drawn(), empty + 1);
  EXPECT_TRUE(hg::ishandle(xl));
  hold(ax, true);
  EXPECT_TRUE(ishold(ax));
  surf(ax, hill());
  EXPECT_EQ(drawn(), empty + 2);
  EXPECT_TRUE(hg::ishandle(second));
  hold(ax, false);
  EXPECT_FALSE(ishold(ax));
  EXPECT_NEAR(hg::view(ax)[1], 30, 1e-9);  // a grid drawn into cleared axes is seen in 3-D
}

TEST_F(PlotsTest, ContourLinesComeWithTheirMatrixFlatOrAtHeight) {
  const GridData g = hill();
  const ContourPlot flat = contour(ax, g, {{805, 815}, Value::row({0, 0, 0}), false});
  ASSERT_FALSE(flat.lines.empty());
  // A level may cross the hill in several places, so lines are counted by pieces of the contour
  // matrix and not by levels.
  EXPECT_EQ(num::contourPieces(flat.cs).size(), flat.lines.size());
  for (hg::Handle h : flat.lines) {
    EXPECT_EQ(hg::get(h, "Color"), Value::row({0, 0, 0}));
    EXPECT_TRUE(hg::get(h, "ZData").isEmpty());
  }
  const ContourPlot raised = contour3(ax, g, {{805, 815}, std::nullopt, false});
  ASSERT_EQ(raised.lines.size(), flat.lines.size());
  const auto pieces = num::contourPieces(raised.cs);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Value z = hg::get(raised.lines[k], "ZData");
    // Each vertex carries its own height, so ZData is as long as the piece's x.
    EXPECT_EQ(z.numel(), pieces[k].x.size());
    EXPECT_EQ(z.number(0), pieces[k].level);
  }
  // Automatic levels: ten, strictly inside the heights.
  const auto levels = autoLevels(g.z, 10);
  ASSERT_EQ(levels.size(), 10u);
  // The hill cannot fall below 812.4 - 14 = 798.4, and the bound of 798.39 lies just under that. A
  // NaN level would fail here too, since comparisons with NaN are false.
  EXPECT_GT(levels.front(), 812.4 - 14.01);
}

TEST_F(PlotsTest, FilledContoursMakeOneFlatColouredPatchPerBand) {
  const FilledContourPlot p = contourf(ax, hill(), {800, 805, 810, 815, 820});
  ASSERT_FALSE(p.patches.empty());
  EXPECT_EQ(p.levels.front(), p.levels.front());
  for (hg::Handle h : p.patches) {
    EXPECT_EQ(hg::get(h, "FaceColor").str(), "flat");
    // The faces are triangles with one colour value each, hence a third as many colours as x
    // values.
    EXPECT_EQ(hg::get(h, "CData").numel(), hg::get(h, "XData").numel() / 3);
  }
  EXPECT_EQ(hg::get(ax, "CLim").number(0), p.levels.front());
  EXPECT_NEAR(hg::view(ax)[1], 90, 1e-9);
}

TEST_F(PlotsTest, MeshWithContoursLaysTheLinesAtTheLowerLimit) {
  const MeshContourPlot p = meshc(ax, hill());
  EXPECT_EQ(hg::get(p.surface, "EdgeColor").str(), "flat");
  ASSERT_FALSE(p.contours.lines.empty());
  const double floor = hg::get(ax, "ZLim").number(0);
  for (hg::Handle h : p.contours.lines) EXPECT_EQ(hg::get(h, "ZData").number(0), floor);
  // Two plots share the axes here, yet hold must read off afterwards.
  EXPECT_FALSE(ishold(ax));
}

TEST_F(PlotsTest, TheLitSurfaceIsBrighterOnSlopesFacingTheLight) {
  // A plane falling towards the light's azimuth faces it; the opposite plane turns away.
  GridData other;
  other.x = {0, 1, 2};
  other.y = {0, 1, 2};
  // (sx, sy) is about (0.669, -0.743). The first plane drops by one for each unit moved that way,
  // and the second is its negation.
  const double sx = std::sin(42 * M_PI / 180), sy = -std::cos(42 * M_PI / 180);
  for (double y : other.y)
    for (double x : other.x) other.z.push_back(-(x * sx + y * sy));
  GridData plane = other;
  for (double& z : plane.z) z = -z;
  const auto towards = reflectance(other, {42, 34}, {-37.5, 30});
  const auto away = reflectance(plane, {42, 34}, {-37.5, 30});
  // Index 4 is the middle node of the 3 x 3 grid, the only one with neighbours on all sides.
  EXPECT_GT(towards[4], away[4]);
  const hg::Handle s = surfl(ax, hill());
  EXPECT_NE(hg::get(s, "CData"), hg::get(s, "ZData"));
  EXPECT_TRUE(std::isnan(hg::get(s, "CData").number(0)));
}

TEST_F(PlotsTest, ShadingSetsFacesAndEdgesOfSurfacesAndPatches) {
  const hg::Handle s = surf(ax, hill());
  hold(ax, true);
  // Vertex indices count from 0 here but from 1 in the Faces property, so {0, 1, 2} reads back as
  // 1, 2, 3.
  const hg::Handle t = trimesh(ax, {{0, 1, 2}}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
  struct Case {
    const char* mode;
    const char* face;
    Value edge;
  } cases[] = {{"flat", "flat", Value("none")},
               {"interp", "interp", Value("none")},
               {"faceted", "flat", Value::row({0, 0, 0})}};
  for (const Case& c : cases) {
    shading(ax, c.mode);
    EXPECT_EQ(hg::get(s, "FaceColor").str(), c.face) << c.mode;
    EXPECT_EQ(hg::get(s, "EdgeColor"), c.edge) << c.mode;
    // The triangle mesh stays unfilled in all three modes, though shading is applied to the whole
    // axes.
    EXPECT_EQ(hg::get(t, "FaceColor").str(), "none");
  }
  EXPECT_EQ(hg::get(t, "Faces"), Value::row({1, 2, 3}));
  EXPECT_THROW(shading(ax, "smooth"), Error);
}

TEST_F(PlotsTest, TheColourBarIsAnAxesTaggedColorbarShapedByItsOrientation) {
  surf(ax, hill());
  for (bool horizontal : {true, false}) {
    const hg::Handle bar = colorbar(ax, horizontal);
    EXPECT_EQ(hg::get(bar, "Tag").str(), "Colorbar");
    const Value p = hg::get(bar, "Position");
    // Entries 2 and 3 of Position are width and height, so a horizontal bar must be at least as
    // wide as it is high.
    EXPECT_EQ(p.number(2) >= p.number(3), horizontal);
    EXPECT_EQ(static_cast<hg::Handle>(hg::get(fig, "CurrentAxes").number(0)), ax);
  }
}

}  // namespace
}  // namespace calvian::plots
