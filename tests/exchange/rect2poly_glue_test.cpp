/*
 * Checks what rect2poly does to the object tree and to the caller's error callback: a rectangle
 * yields a new closed line in the same axes, while wrong input is reported through the callback.
 * The fixture stores each report as one string, so a test can compare messages and their order
 * together. Vertices are only counted here, not compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/rect2poly.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/world.h"

namespace calvian::exchange {
namespace {

class Rect2poly : public ::testing::Test {
 protected:
  std::vector<std::string> dialogs;
  Rect2polyErrorDialog showError = [this](std::string_view text, std::string_view title) {
    dialogs.push_back(std::string(title) + ": " + std::string(text));
  };
  // Must stay above the handles: members are initialised in declaration order, and the figure and
  // axes are created in this world.
  hg::ScopedWorld world;
  hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::Handle ax = hg::create(hg::Type::Axes, fig);
};

TEST_F(Rect2poly, MakesAClosedLineInTheRectangleParentWithItsEdgeColour) {
  const hg::Handle rect = hg::create(hg::Type::Rectangle, ax,
                                     {{"Position", val::Value::row({1, 2, 4, 2})},
                                      {"Curvature", val::Value::row({1, 1})},
                                      {"EdgeColor", val::Value::row({0, 0.5, 1})}});
  const auto poly = rect2poly(rect, showError);
  ASSERT_TRUE(poly.has_value());
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(hg::typeOf(*poly), hg::Type::Line);
  EXPECT_EQ(hg::parentOf(*poly), ax);
  EXPECT_EQ(hg::get(*poly, "Color"), val::Value::row({0, 0.5, 1}));
  // Four quarter arcs of 101 points each and one point that closes the ring: 4 * 101 + 1 = 405.
  EXPECT_EQ(hg::xdataOf(*poly).size(), 405u);
  EXPECT_TRUE(hg::zdataOf(*poly).empty());
  EXPECT_EQ(hg::typeOf(rect), hg::Type::Rectangle);  // left as it is
}

TEST_F(Rect2poly, InvalidHandleAndOtherTypesAreReportedInTheErrorDialog) {
  EXPECT_FALSE(rect2poly(12345.678, showError).has_value());
  const hg::Handle text = hg::create(hg::Type::Text, ax, {{"String", "x"}});
  // A valid object of another type is reported too, yet a copy comes back instead of an empty
  // result.
  const auto copy = rect2poly(text, showError);
  ASSERT_TRUE(copy.has_value());
  EXPECT_NE(*copy, text);
  EXPECT_EQ(hg::typeOf(*copy), hg::Type::Text);
  EXPECT_EQ(hg::parentOf(*copy), ax);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Error: Input should be a valid object",
                                               "Error: Input should be a rectangle"}));
}

}  // namespace
}  // namespace calvian::exchange
