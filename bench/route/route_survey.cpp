/*
 * Builds a repeatable synthetic survey, writes it as text and works out contour levels from such a
 * file. Shots are placed first along wandering walks, then at random, and take their heights from
 * one smooth surface plus slight noise. The levels are read back from the file, not from the
 * generator, so they also suit a file supplied through the environment.
 */
#include "route_survey.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace calvian::bench {
namespace {

constexpr double kX0 = 2601374.25, kY0 = 1248862.5, kWide = 8240, kHigh = 5310;

// A hillside with a rounded summit, a hollow and a rolling valley across it.
double ground(double x, double y) {
  // Offsets in thousands from the site's corner: u runs from 0 to 8.24 and v from 0 to 5.31, which
  // puts both the summit and the hollow inside.
  const double u = (x - kX0) / 1000, v = (y - kY0) / 1000;
  return 512.4 + 38 * std::sin(0.9 * u + 0.3 * v) * std::cos(0.7 * v) + 14.2 * u - 6.1 * v +
         61 * std::exp(-((u - 5.1) * (u - 5.1) + (v - 2.4) * (v - 2.4)) / 1.7) -
         24 * std::exp(-((u - 2.3) * (u - 2.3) + (v - 3.9) * (v - 3.9)) / 0.6);
}

struct Shot {
  double x, y, z;
};

std::vector<Shot> survey(std::size_t n) {
  std::mt19937_64 rng(49);
  std::uniform_real_distribution<double> u01(0, 1);
  std::normal_distribution<double> noise(0, 0.015), turn(0, 0.12);
  std::vector<Shot> out;
  out.reserve(n);
  auto shot = [&](double x, double y) { out.push_back({x, y, ground(x, y) + noise(rng)}); };
  // Walked strings: a shot every 1.5 to 4 m along a wandering heading, kept inside the site.
  const std::size_t walked = n * 6 / 10;
  // For n = 1 000 000, walks fill the first 600 000 shots, scattered ones go up to 980 000 and
  // copies make the last 20 000.
  while (out.size() < walked) {
    double x = kX0 + kWide * u01(rng), y = kY0 + kHigh * u01(rng), heading = 6.2832 * u01(rng);
    const auto length = static_cast<std::size_t>(200 + 1800 * u01(rng));
    for (std::size_t k = 0; k < length && out.size() < walked; ++k) {
      heading += turn(rng);
      const double step = 1.5 + 2.5 * u01(rng);
      x += step * std::cos(heading);
      y += step * std::sin(heading);
      // Bounces off the edge: pi minus the heading reverses the x part of the step and keeps the y
      // part; negating it below does the opposite.
      if (x < kX0 || x > kX0 + kWide)
        heading = 3.14159 - heading, x = std::clamp(x, kX0, kX0 + kWide);
      if (y < kY0 || y > kY0 + kHigh) heading = -heading, y = std::clamp(y, kY0, kY0 + kHigh);
      shot(x, y);
    }
  }
  // Scattered shots, then some places shot twice.
  while (out.size() < n - n / 50) {
    // Drawn in its own statement because C++ leaves the order of argument evaluation open, and the
    // seed must give the same points with every compiler.
    const double y = kY0 + kHigh * u01(rng);
    shot(kX0 + kWide * u01(rng), y);
  }
  while (out.size() < n) out.push_back(out[static_cast<std::size_t>(u01(rng) * out.size())]);
  return out;
}

void append(std::string& s, double v) {
  char buf[32];
  const int len = std::snprintf(buf, sizeof buf, "%.3f", v);
  s.append(buf, static_cast<std::size_t>(len));
}

}  // namespace

std::filesystem::path routeSurveyFile(std::size_t n) {
  const char* given = std::getenv("CALVIAN_ROUTE_FILE");
  const std::filesystem::path file = given && *given
                                         ? std::filesystem::path(given)
                                         : std::filesystem::temp_directory_path() /
                                               ("calvian-route-" + std::to_string(n) + ".csv");
  // An existing file is used as it stands, whatever its point count; n matters only when one is
  // generated.
  if (std::filesystem::exists(file)) return file;
  std::string text;
  std::size_t id = 1000;
  for (const Shot& s : survey(n)) {
    text += std::to_string(id++);
    text += ',';
    append(text, s.x);
    text += ',';
    append(text, s.y);
    text += ',';
    append(text, s.z);
    text += '\n';
  }
  // Writing under another name and renaming keeps a half-written file from being taken as finished
  // by the check above. The temporary stream closes at the end of its statement, before the
  // rename.
  const std::filesystem::path part = file.string() + ".part";
  std::ofstream(part, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  std::filesystem::rename(part, file);
  return file;
}

LevelRange fiftyLevels(const std::filesystem::path& file) {
  std::ifstream in(file);
  double lo = INFINITY, hi = -INFINITY;
  std::string line;
  while (std::getline(in, line)) {
    const double z = std::strtod(line.c_str() + line.rfind(',') + 1, nullptr);
    lo = std::min(lo, z), hi = std::max(hi, z);
  }
  // Steps of a hundredth, the levels strictly inside the range of heights.
  const double step = std::floor((hi - lo) / 51 * 100) / 100;
  // Heights from 500 to 602.5 give 102.5 / 51, cut to a step of 2.00, so levels run from 502.00 to
  // 600.00.
  const double first = std::ceil((lo + step) * 100) / 100;
  char a[32], b[32], c[32];
  std::snprintf(a, sizeof a, "%.2f", first);
  std::snprintf(b, sizeof b, "%.2f", step);
  std::snprintf(c, sizeof c, "%.2f", first + 49 * step);
  return {a, b, c};
}

}  // namespace calvian::bench
