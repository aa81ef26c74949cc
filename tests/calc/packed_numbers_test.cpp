#include "calc/packed_numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "thread_counts.h"

namespace calvian::calc {
namespace {

// Heights of a rolling site between 400 and 2 000 m as a survey file gives them: written with
// `places` decimals and read back, as the helper reads its requests. Every 97th shot was taken
// twice with another height, and the two are averaged, as the merge of the points does.
std::vector<double> surveyedHeights(std::size_t count, int places) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> u(0, 1);
  const auto read = [&](double z) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, z);
    return std::strtod(text, nullptr);
  };
  std::vector<double> z;
  for (std::size_t k = 0; k < count; ++k) {
    const double x = 4800 * u(rng), y = 3100 * u(rng);
    const double ground =
        1195 + 760 * std::sin(x / 1900) * std::cos(y / 1300) + 35 * std::sin(x / 83 + y / 57);
    z.push_back(read(ground));
    if (k % 97 == 0) z.back() = (z.back() + read(ground + 0.011 + 0.3 * u(rng))) / 2;
  }
  return z;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::bit_cast<std::uint64_t>(a[k]) != std::bit_cast<std::uint64_t>(b[k])) return false;
  return true;
}

// Numbers come back bit for bit however they pack: in units of a power of ten with the few that
// are not kept aside, or all as they are. A survey to the millimetre or the metre packs; heights
// as computed, or a survey with too many of them, do not.
TEST(PackedNumbers, GiveTheNumbersBackBitForBitPackedOrNot) {
  const std::size_t n = 200000;  // several stretches of the parallel passes
  const std::vector<double> millimetres = surveyedHeights(n, 3);

  std::vector<double> signedZeros = millimetres;
  for (std::size_t k = 5; k < n; k += 20011) signedZeros[k] = k % 2 ? -0.0 : 0.0;

  std::vector<double> computed = millimetres, someComputed = millimetres;
  for (std::size_t k = 0; k < n; ++k) {
    computed[k] += std::sqrt(2.0) * 1e-7 * double(k % 13);
    if (k % 10 == 3) someComputed[k] = computed[k];
  }
  std::vector<double> fewComputed = millimetres;
  for (std::size_t k = 1; k < n; k += 50) fewComputed[k] = computed[k];

  // Tenths as far as 32 bits reach, and the one number beyond them.
  std::vector<double> widest = surveyedHeights(5000, 1);
  widest[17] = 214748364.7, widest[18] = -214748364.7, widest[19] = -214748364.8;

  std::vector<double> notFinite = surveyedHeights(3000, 3);
  notFinite[7] = std::numeric_limits<double>::quiet_NaN();
  notFinite[8] = std::numeric_limits<double>::infinity();
  notFinite[9] = -std::numeric_limits<double>::infinity();

  struct Case {
    std::string name;
    std::vector<double> values;
    bool packs;
    int places;
  };
  const std::vector<Case> cases = {
      {"to the millimetre, shots taken twice averaged", millimetres, true, 3},
      {"to the metre", surveyedHeights(n, 0), true, 0},
      {"with zeros of either sign", signedZeros, true, 3},
      {"one in fifty as computed", fewComputed, true, 3},
      {"one in ten as computed", someComputed, false, 0},
      {"as computed", computed, false, 0},
      {"tenths to the end of 32 bits", widest, true, 1},
      {"with numbers that are not finite", notFinite, true, 3},
      {"one number", {1234.567}, true, 3},
      {"none", {}, false, 0},
  };
  for (const unsigned threads : calvian::testing::kThreadCounts) {
    const calvian::testing::ScopedThreadCount pool(threads);
    for (const Case& c : cases) {
      const PackedNumbers packed = packNumbers(c.values);
      EXPECT_EQ(!packed.units.empty(), c.packs) << c.name;
      if (c.packs) {
        EXPECT_EQ(packed.places, c.places) << c.name;
        EXPECT_EQ(packed.units.size(), c.values.size()) << c.name;
        // Only the averages and the numbers beyond units are kept as they are.
        EXPECT_LE(packed.kept.size() * 16, c.values.size()) << c.name;
      }
      EXPECT_TRUE(sameBits(unpackNumbers(packed), c.values)) << c.name << ", " << threads;
    }
  }
}

}  // namespace
}  // namespace calvian::calc
