#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/graphics/text_metrics.h"

namespace calvian::hg {

// Automatic tick labels: whole numbers while the ticks are integers of a few digits, short
// decimals for small values, and otherwise mantissas of one power of ten that is written once
// beside the axis, so that survey coordinates never read "2.6674e+06".
struct TickLabels {
  std::vector<std::string> texts;
  int exponent = 0;  // the common power of ten; 0 when the texts are the values themselves
};
TickLabels tickLabelsFor(const std::vector<double>& ticks);

// The power of ten shown beside axis dim (0 x, 1 y, 2 z) of an axes: that of its automatic tick
// labels, 0 when the labels were set.
int tickLabelExponent(Handle axes, int dim);

// The text shown for a power of ten: "×10⁶", "×10⁻³".
std::string exponentText(int exponent);

// Where an axis lies on the screen: pixels per data unit along it and its unit direction.
struct AxisRoom {
  double pixelsPerUnit = 0;
  double dx = 1, dy = 0;
};

// Ticks at a round step (1, 2 or 5 times a power of ten) over [lo, hi]: the densest step that
// gives at most 11 ticks and leaves each label, measured in the font, clear of its neighbours.
std::vector<double> fittedTicks(double lo, double hi, const AxisRoom& room, const Font& font);

}  // namespace calvian::hg
