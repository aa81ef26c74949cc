/*
 * Builds colour tables by name: colormap lower-cases the name, picks a builder and returns its m
 * rows. Builders either compute rows from a 0 to 1 ramp, assemble them channel by channel, or
 * repeat a fixed palette. Some lean on others: bone and pink blend the ramp with hot, and
 * colorcube falls back to gray for small m. The name list and the branches in colormap are
 * separate, so a new map has to be entered in both.
 */
#include "platform/numeric/colormaps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

using Map = std::vector<Rgb>;

// (0:m-1)' / max(m-1, 1): the ramp most maps are made of.
std::vector<double> ramp(std::size_t m) {
  std::vector<double> r(m);
  // A single row divides by 1 and yields 0 instead of 0 / 0; m = 5 gives 0, 0.25, 0.5, 0.75, 1.
  const double d = static_cast<double>(m > 1 ? m - 1 : 1);
  for (std::size_t i = 0; i < m; ++i) r[i] = static_cast<double>(i) / d;
  return r;
}

Map gray(std::size_t m) {
  Map map(m);
  const auto r = ramp(m);
  for (std::size_t i = 0; i < m; ++i) map[i] = {r[i], r[i], r[i]};
  return map;
}

// Red climbs over the first n rows, green over the next n, blue over the rest, and each channel
// then stays at 1. For m = 8, n is 3: red reaches 1 at row 2, green at row 5, and blue takes 1/2
// and 1 in the last two rows. Below m = 3, n is 0, so the divisions by dn are never reached.
Map hot(std::size_t m) {
  const std::size_t n = static_cast<std::size_t>(3.0 / 8.0 * static_cast<double>(m));
  const double dn = static_cast<double>(n);
  Map map(m, Rgb{0, 0, 0});
  for (std::size_t i = 0; i < m; ++i) {
    map[i][0] = i < n ? static_cast<double>(i + 1) / dn : 1.0;
    if (i >= n) map[i][1] = i < 2 * n ? static_cast<double>(i - n + 1) / dn : 1.0;
    if (i >= 2 * n) {
      map[i][2] = static_cast<double>(i - 2 * n + 1) / static_cast<double>(m - 2 * n);
    }
  }
  return map;
}

// Blue to red through cyan and yellow: overlapping trapezoid ramps for the three channels.
Map jet(std::size_t m) {
  Map map(m, Rgb{0, 0, 0});
  if (m == 0) return map;
  const long n = static_cast<long>((m + 3) / 4);  // ceil(m / 4)
  const long ml = static_cast<long>(m);
  // One trapezoid of 3n - 1 values serves all three channels: up, flat, down. For m = 8, n is 2
  // and u is 0.5, 1, 1, 1, 0.5.
  std::vector<double> u;
  for (long i = 1; i <= n; ++i) u.push_back(static_cast<double>(i) / n);
  for (long i = 1; i < n; ++i) u.push_back(1.0);
  for (long i = n; i >= 1; --i) u.push_back(static_cast<double>(i) / n);
  const long len = static_cast<long>(u.size());
  const long g0 = (n + 1) / 2 - (m % 4 == 1 ? 1 : 0);  // ceil(n / 2) - (mod(m, 4) == 1)
  // Channel rows (1-based) g0 + k, offset by +n for red and -n for blue, k = 1..len.
  long r = 0, g = 0;
  // Rows past the end are dropped, which cuts off the falling side of red; r advances only on kept
  // rows, so red reads u from its start.
  for (long k = 1; k <= len; ++k) {
    const long row = g0 + k + n;
    if (row <= ml) map[row - 1][0] = u[r++];
  }
  for (long k = 1; k <= len; ++k) {
    const long row = g0 + k;
    if (row <= ml) map[row - 1][1] = u[g++];
  }
  std::vector<long> blueRows;
  for (long k = 1; k <= len; ++k) {
    if (g0 + k - n >= 1 && g0 + k - n <= ml) blueRows.push_back(g0 + k - n);
  }
  // Blue loses rows at the top instead, so it must read the tail of u. For m = 8, g0 is 1 and blue
  // would cover rows 0 to 4; row 0 is dropped, offset is 1, and row 1 starts at the full value
  // u[1].
  const long offset = len - static_cast<long>(blueRows.size());
  for (std::size_t i = 0; i < blueRows.size(); ++i) {
    map[blueRows[i] - 1][2] = u[offset + static_cast<long>(i)];
  }
  return map;
}

// Hue ramp at full saturation and value, by the classic hexcone conversion.
Map hsv(std::size_t m) {
  Map map(m);
  constexpr double kEps = 2.220446049250313e-16;
  for (std::size_t i = 0; i < m; ++i) {
    // Dividing by m, not m - 1, keeps the last row from repeating the red of the first.
    const double h = 6.0 * (static_cast<double>(i) / static_cast<double>(m));
    // The small shift puts a hue on a sextant boundary into the sextant below, where f is 1. For m
    // = 6, row 1 has h = 1, k = 0 and p = 1, which is yellow.
    const int k = static_cast<int>(std::trunc(h - 6 * kEps));
    const double f = h - k;
    const double n = 1 - f, p = 1 - (1 - f), t = 0;
    switch (k) {
      case 0:
        map[i] = {1, p, t};
        break;
      case 1:
        map[i] = {n, 1, t};
        break;
      case 2:
        map[i] = {t, 1, p};
        break;
      case 3:
        map[i] = {t, n, 1};
        break;
      case 4:
        map[i] = {p, t, 1};
        break;
      default:
        map[i] = {1, t, n};
        break;
    }
  }
  return map;
}

Map colorcube(std::size_t m) {
  if (m < 8) return gray(m);
  // The largest cube that fits; with an exact fit blue loses a step to make room for the
  // extra ramps.
  const long rg =
      static_cast<long>(std::pow(static_cast<double>(m), 1.0 / 3.0) + 2.220446049250313e-16);
  // For m = 64, rg is 4 and the fit is exact, so b becomes 3. The rg > 2 test keeps b at 2 or
  // more, which steps needs because it divides by count - 1.
  long b = rg;
  if (rg * rg * rg == static_cast<long>(m) && rg > 2) b = rg - 1;
  auto steps = [](long count) {
    std::vector<double> s(count);
    const double d = 1.0 / static_cast<double>(count - 1);
    // The last step is set to exactly 1.0, so the equality test in the grid loop recognises white
    // even when the channels have different step counts.
    for (long i = 0; i < count; ++i) s[i] = i == count - 1 ? 1.0 : static_cast<double>(i) * d;
    return s;
  };
  const auto rgSteps = steps(rg), bSteps = steps(b);
  Map map;
  // Grid order: blue slowest, then red, then green fastest; greys and pure colours are left
  // out (they come back as finer ramps below).
  for (double bv : bSteps) {
    for (double rv : rgSteps) {
      for (double gv : rgSteps) {
        if (rv == gv && gv == bv) continue;
        // Two zero channels mean a pure red, green or blue; black has already gone with the greys.
        const int zeros = (rv == 0) + (gv == 0) + (bv == 0);
        if (zeros == 2) continue;
        map.push_back({rv, gv, bv});
      }
    }
  }
  // One row is held back for black. With m = 64 the grid keeps 38 colours, leaving 25: six for
  // each pure colour and seven greys, since the greys absorb the remainder of the division by 4.
  const long remaining = static_cast<long>(m) - static_cast<long>(map.size()) - 1;
  const long colourSteps = remaining / 4;
  const long greySteps = remaining - 3 * colourSteps;
  for (int channel = 0; channel < 3; ++channel) {
    for (long i = 1; i <= colourSteps; ++i) {
      Rgb c{0, 0, 0};
      c[channel] = i == colourSteps ? 1.0 : static_cast<double>(i) * (1.0 / colourSteps);
      map.push_back(c);
    }
  }
  map.push_back({0, 0, 0});
  for (long i = 1; i <= greySteps; ++i) {
    const double v = i == greySteps ? 1.0 : static_cast<double>(i) * (1.0 / greySteps);
    map.push_back({v, v, v});
  }
  map.resize(m, Rgb{0, 0, 0});
  return map;
}

// A map whose row i is `row` of the ramp's value i.
template <typename Row>
Map rampMap(std::size_t m, Row row) {
  Map map(m);
  const auto r = ramp(m);
  for (std::size_t i = 0; i < m; ++i) map[i] = row(r[i]);
  return map;
}

// (7 gray + hot with its channels reversed) / 8.
Map bone(std::size_t m) {
  Map map(m);
  const auto r = ramp(m);
  const Map h = hot(m);
  for (std::size_t i = 0; i < m; ++i) {
    // Swapping red and blue of hot makes blue rise first, which gives the greys a blue tint; the
    // weights 7 and 1 over 8 keep the result within 0..1.
    for (int c = 0; c < 3; ++c) map[i][c] = (7 * r[i] + h[i][2 - c]) / 8;
  }
  return map;
}

Map copper(std::size_t m) {
  Map map(m);
  const auto r = ramp(m);
  const double scale[3] = {1.25, 0.7812, 0.4975};
  for (std::size_t i = 0; i < m; ++i) {
    // Only red can pass 1, once r exceeds 0.8, so the clamp flattens it there.
    for (int c = 0; c < 3; ++c) map[i][c] = std::min(1.0, r[i] * scale[c]);
  }
  return map;
}

// sqrt((2 gray + hot) / 3).
Map pink(std::size_t m) {
  Map map(m);
  const auto r = ramp(m);
  const Map h = hot(m);
  for (std::size_t i = 0; i < m; ++i) {
    // The weighted mean stays within 0..1, and the root lifts dark values most: 0.25 becomes 0.5.
    for (int c = 0; c < 3; ++c) map[i][c] = std::sqrt((2 * r[i] + h[i][c]) / 3);
  }
  return map;
}

// Repeats the palette from its start when m is larger, or cuts it short when m is smaller. The
// palette must not be empty, because its size is the divisor.
Map cycle(const std::vector<Rgb>& palette, std::size_t m) {
  Map map(m);
  for (std::size_t i = 0; i < m; ++i) map[i] = palette[i % palette.size()];
  return map;
}

std::string lower(std::string_view name) {
  std::string s(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

const std::vector<std::string>& colormapNames() {
  static const std::vector<std::string> names = {
      "jet",    "hsv",    "hot",    "cool", "gray",  "bone",      "copper", "pink", "spring",
      "summer", "autumn", "winter", "vga",  "lines", "colorcube", "flag",   "prism"};
  return names;
}

bool isColormap(std::string_view name) {
  const auto& names = colormapNames();
  return std::find(names.begin(), names.end(), lower(name)) != names.end();
}

// The name is not checked here, so an unknown one also gets 64.
std::size_t defaultColormapLength(std::string_view name) {
  return lower(name) == "vga" ? 16 : 64;
}

std::vector<Rgb> colormap(std::string_view name, std::size_t m) {
  const std::string n = lower(name);
  if (n == "jet") return jet(m);
  if (n == "hsv") return hsv(m);
  if (n == "hot") return hot(m);
  if (n == "gray") return gray(m);
  if (n == "colorcube") return colorcube(m);
  if (n == "cool") return rampMap(m, [](double r) { return Rgb{r, 1 - r, 1}; });
  if (n == "spring") return rampMap(m, [](double r) { return Rgb{1, r, 1 - r}; });
  if (n == "summer") return rampMap(m, [](double r) { return Rgb{r, 0.5 + r / 2, 0.4}; });
  if (n == "autumn") return rampMap(m, [](double r) { return Rgb{1, r, 0}; });
  if (n == "winter") return rampMap(m, [](double r) { return Rgb{0, r, 0.5 + (1 - r) / 2}; });
  if (n == "bone") return bone(m);
  if (n == "copper") return copper(m);
  if (n == "pink") return pink(m);
  if (n == "vga") {
    return cycle({{1, 1, 1},
                  {.75, .75, .75},
                  {1, 0, 0},
                  {1, 1, 0},
                  {0, 1, 0},
                  {0, 1, 1},
                  {0, 0, 1},
                  {1, 0, 1},
                  {0, 0, 0},
                  {.5, .5, .5},
                  {.5, 0, 0},
                  {.5, .5, 0},
                  {0, .5, 0},
                  {0, .5, .5},
                  {0, 0, .5},
                  {.5, 0, .5}},
                 m);
  }
  if (n == "lines") {
    return cycle({{0, 0, 1},
                  {0, 0.5, 0},
                  {1, 0, 0},
                  {0, 0.75, 0.75},
                  {0.75, 0, 0.75},
                  {0.75, 0.75, 0},
                  {0.25, 0.25, 0.25}},
                 m);
  }
  if (n == "flag") return cycle({{1, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}}, m);
  if (n == "prism") {
    return cycle({{1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2.0 / 3.0, 0, 1}}, m);
  }
  // Reports the name as the caller spelled it, not the lower-cased copy.
  throw Error("colormap: unknown colormap \"" + std::string(name) + "\"");
}

}  // namespace calvian::num
