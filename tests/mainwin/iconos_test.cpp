/*
 * Checks the small pictures that iconos draws for a tool name, by reading back the objects it
 * returns. The fixture sets up a graphics world with a hidden figure and makes its axes current,
 * since iconos gets no axes as an argument and draws into the current ones. The tests cover letter
 * case, the number and type of objects for a name, and the range of the coordinates.
 */
#include "mainwin/iconos.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"

namespace calvian {
namespace {

class Iconos : public ::testing::Test {
 protected:
  Iconos() {
    const hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    axes = hg::create(hg::Type::Axes, fig);
    hg::makeCurrentAxes(axes);
  }
  // Declared as a member so that it exists before the constructor body creates the figure in it.
  hg::ScopedWorld world;
  hg::Handle axes = 0;
};

// Case is ignored when the name is looked up: both spellings must give equal x values, 64 of them.
TEST_F(Iconos, NamesInAnyCaseDrawTheSamePicture) {
  const hg::Handles lower = iconos("circulo"), upper = iconos("CIRCULO");
  ASSERT_EQ(lower.size(), 1u);
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(hg::get(lower[0], "XData").toVector(), hg::get(upper[0], "XData").toVector());
  EXPECT_EQ(hg::get(upper[0], "XData").numel(), 64u);
  EXPECT_EQ(hg::get(iconos("Spline")[0], "String").str(), "Spline");
}

TEST_F(Iconos, EachNameDrawsItsKindOfObjects) {
  struct Case {
    const char* name;
    std::size_t count;
    hg::Type type;
    const char* text;
  };
  const Case cases[] = {
      {"elipsecentro", 2, hg::Type::Line, ""},
      {"igual", 2, hg::Type::Line, ""},
      {"rectac", 2, hg::Type::Line, ""},
      {"triangulo2", 2, hg::Type::Line, ""},
      {"zoom2", 2, hg::Type::Patch, ""},
      {"kriggeado", 1, hg::Type::Surface, ""},
      {"zoom", 1, hg::Type::Surface, ""},
      {"elipse", 1, hg::Type::Line, ""},
      {"poligono", 1, hg::Type::Line, ""},
      {"tin", 1, hg::Type::Text, "PDE"},
      {"deshacer", 1, hg::Type::Text, "Undo"},
      {"muros", 1, hg::Type::Text, "Muros"},
      {"cuadradoc", 1, hg::Type::Text, "Cuadrado Curvado"},
      {"unaherramienta", 1, hg::Type::Text, "???"},
      {"", 1, hg::Type::Text, "???"},
  };
  for (const Case& c : cases) {
    const hg::Handles drawn = iconos(c.name);
    // Asserted before drawn[0] is read, which needs at least one object.
    ASSERT_EQ(drawn.size(), c.count) << c.name;
    for (hg::Handle h : drawn) {
      EXPECT_EQ(hg::typeOf(h), c.type) << c.name;
      EXPECT_EQ(hg::parentOf(h), axes);
    }
    if (c.type == hg::Type::Text) {
      EXPECT_EQ(hg::get(drawn[0], "String").str(), c.text);
    }
  }
}

// Coordinates must lie in [0, 1], limits included. A NaN would fail too, since both comparisons
// are false for it.
TEST_F(Iconos, PicturesStayInTheUnitSquare) {
  for (const char* name : {"kriggeado", "zoom", "zoom2", "circulo", "borrar", "triangulo2"})
    for (hg::Handle h : iconos(name))
      for (const char* p : {"XData", "YData"})
        for (double v : hg::get(h, p).toVector()) {
          EXPECT_GE(v, 0) << name;
          EXPECT_LE(v, 1) << name;
        }
  const hg::Handles magnifier = iconos("zoom2");
  EXPECT_EQ(hg::get(magnifier[0], "XData").numel(), 83u);
}

}  // namespace
}  // namespace calvian
