#pragma once

#include <cstddef>
#include <string>

// A drawing in a headless main window for the exchange benchmarks and the DXF check: the program
// state with the English texts (when the share folder has them) and the usual preferences, and
// objects of every kind the DXF export writes.
namespace calvian::exchange::bench {

// Sets up the program state and an invisible main window with its drawing axes.
void setUpMainWindow();

// One object of every kind: circle, ellipse and rounded rectangle, a two-row text with an
// accented letter, a point with its height, a hatch, a contour line, a 3-D profile, a broken
// line, lines of every line style and colour, a dimension, on three layers.
void drawEveryKindOfObject();

// `count` contour lines of 50 vertices each, at survey coordinates, from a fixed seed.
void drawContours(std::size_t count, unsigned seed);

// A point file of `count` lines "id,x,y,z,tag" at survey coordinates, from a fixed seed.
std::string pointFileText(std::size_t count, unsigned seed);

}  // namespace calvian::exchange::bench
