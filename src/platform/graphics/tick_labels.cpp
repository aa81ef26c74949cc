#include "platform/graphics/tick_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/graphics/axes_limits.h"
#include "platform/graphics/model.h"
#include "platform/graphics/world.h"

namespace calvian::hg {

namespace {

constexpr PropId kTickLabelMode[3] = {prop::XTickLabelMode, prop::YTickLabelMode,
                                      prop::ZTickLabelMode};

// Plain texts for at most this many significant digits; whole numbers up to nine digits.
constexpr int kPlainDigits = 6;
constexpr int kWholeDigits = 9;

// The fewest decimals that write every value exactly (up to rounding noise).
int decimalsNeeded(const std::vector<double>& values) {
  for (int d = 0; d < 15; ++d) {
    const double scale = std::pow(10.0, d);
    const bool exact = std::all_of(values.begin(), values.end(), [&](double v) {
      const double s = v * scale;
      return std::fabs(s - std::round(s)) <= 1e-6 + std::fabs(s) * 1e-12;
    });
    if (exact) return d;
  }
  return 15;
}

std::string fixed(double v, int decimals) {
  if (std::fabs(v) * std::pow(10.0, decimals) < 0.5) v = 0;  // never "-0"
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

// The power of ten of the leading digit of m > 0.
int leadingPower(double m) {
  int e = static_cast<int>(std::floor(std::log10(m)));
  if (std::pow(10.0, e + 1) <= m * (1 + 1e-12)) ++e;
  return e;
}

std::vector<double> ticksWithStep(double lo, double hi, double step) {
  std::vector<double> ticks;
  const double first = std::ceil(lo / step - 1e-9);
  for (double k = first; k * step <= hi + step * 1e-9; k += 1.0) {
    const double t = k * step;
    ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
  }
  return ticks;
}

// Whether labels of neighbouring ticks, a step apart, keep clear of each other: their boxes must
// be apart along x (by more than a character) or along y.
bool labelsHaveRoom(const std::vector<double>& ticks, double step, const AxisRoom& room,
                    const Font& font) {
  const double along = step * room.pixelsPerUnit;
  const double gapX = 0.8 * font.sizePixels, gapY = 0.2 * font.sizePixels;
  const double inf = std::numeric_limits<double>::infinity();
  for (const std::string& text : tickLabelsFor(ticks).texts) {
    const TextSize s = textMetrics().measure({text}, font);
    const double byX = std::fabs(room.dx) > 1e-9 ? (s.width + gapX) / std::fabs(room.dx) : inf;
    const double byY = std::fabs(room.dy) > 1e-9 ? (s.height + gapY) / std::fabs(room.dy) : inf;
    if (along < std::min(byX, byY)) return false;
  }
  return true;
}

}  // namespace

TickLabels tickLabelsFor(const std::vector<double>& ticks) {
  TickLabels out;
  double largest = 0;
  for (double t : ticks)
    if (std::isfinite(t)) largest = std::max(largest, std::fabs(t));
  if (!(largest > 0)) {
    for (double t : ticks) out.texts.push_back(std::isfinite(t) ? "0" : std::string());
    return out;
  }
  std::vector<double> finite;
  for (double t : ticks)
    if (std::isfinite(t)) finite.push_back(t);
  const int lead = leadingPower(largest);
  const int decimals = decimalsNeeded(finite);
  const bool whole = decimals == 0 && lead < kWholeDigits;
  const bool plain = decimals > 0 && lead >= -3 && lead + 1 + decimals <= kPlainDigits;
  if (!whole && !plain) {
    out.exponent = lead;
    const double scale = std::pow(10.0, lead);
    for (double& v : finite) v /= scale;
  }
  // Each label with the decimals its value needs: "0.5", "1", "1.5".
  std::size_t k = 0;
  for (double t : ticks) {
    if (!std::isfinite(t)) {
      out.texts.emplace_back();
      continue;
    }
    const double v = finite[k++];
    out.texts.push_back(fixed(v, decimalsNeeded({v})));
  }
  return out;
}

int tickLabelExponent(Handle axes, int dim) {
  const Object& o = world().require(axes);
  if (detail::word(o, kTickLabelMode[dim]) == "manual") return 0;
  return tickLabelsFor(detail::axesTicks(o, dim)).exponent;
}

std::string exponentText(int exponent) {
  static const char* const kSuperscript[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = "×10";
  if (exponent < 0) text += "⁻";
  for (char c : std::to_string(std::abs(exponent))) text += kSuperscript[c - '0'];
  return text;
}

std::vector<double> fittedTicks(double lo, double hi, const AxisRoom& room, const Font& font) {
  std::vector<double> ticks = detail::niceTicks(lo, hi);
  if (ticks.size() < 2 || !(room.pixelsPerUnit > 0) || !std::isfinite(room.pixelsPerUnit))
    return ticks;
  // Walk up the round steps 1, 2, 5, 10, 20 ... from the densest one.
  double power = std::pow(10.0, leadingPower(ticks[1] - ticks[0]));
  int mantissa = static_cast<int>(std::lround((ticks[1] - ticks[0]) / power));
  for (int tries = 0; tries < 60; ++tries) {
    const double step = mantissa * power;
    if (labelsHaveRoom(ticks, step, room, font)) return ticks;
    mantissa = mantissa == 1 ? 2 : mantissa == 2 ? 5 : 1;
    if (mantissa == 1) power *= 10;
    std::vector<double> wider = ticksWithStep(lo, hi, mantissa * power);
    // A single label always has room; with none left, one of the last ones stays.
    if (wider.empty()) return {ticks[ticks.size() / 2]};
    if (wider.size() == 1) return wider;
    ticks = std::move(wider);
  }
  return ticks;
}

}  // namespace calvian::hg
