#include "calc/packed_numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace {

constexpr int kMostPlaces = 9;
// 10^places, each exact as a double.
constexpr std::array<double, kMostPlaces + 1> kScale = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                        1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::size_t kChunk = 65536;

// The number as a whole number of units of 10^-places, or kNotInUnits when there is none that
// gives it back bit for bit (a division rounds to the nearest double, as reading its decimals did).
std::int32_t inUnits(double value, int places) {
  const double scale = kScale[std::size_t(places)];
  const double whole = std::nearbyint(value * scale);
  if (!(std::fabs(whole) <= double(INT32_MAX))) return PackedNumbers::kNotInUnits;
  const auto units = std::int32_t(whole);
  return std::bit_cast<std::uint64_t>(double(units) / scale) == std::bit_cast<std::uint64_t>(value)
             ? units
             : PackedNumbers::kNotInUnits;
}

// The fewest places with which all but a sixteenth of a sample of the numbers pack (up to 4096
// of them, spread evenly); -1 when there are none.
int placesFor(const std::vector<double>& values) {
  const std::size_t n = values.size(), samples = std::min<std::size_t>(n, 4096);
  for (int places = 0; places <= kMostPlaces; ++places) {
    std::size_t packed = 0;
    for (std::size_t s = 0; s < samples; ++s)
      packed += inUnits(values[s * n / samples], places) != PackedNumbers::kNotInUnits;
    if (packed * 16 >= samples * 15) return places;
  }
  return -1;
}

}  // namespace

PackedNumbers packNumbers(std::vector<double> values) {
  PackedNumbers packed;
  const int places = values.empty() ? -1 : placesFor(values);
  if (places < 0) {
    packed.plain = std::move(values);
    return packed;
  }
  const std::size_t n = values.size(), chunks = (n + kChunk - 1) / kChunk;
  packed.places = places;
  packed.units.resize(n);
  // The numbers that do not pack are counted stretch by stretch, then noted in order, each
  // stretch's where the counts before it say.
  std::vector<std::size_t> at(chunks + 1, 0);
  num::parallelChunks(n, kChunk, 0, [&](std::size_t begin, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t i = begin; i < end; ++i) {
      packed.units[i] = inUnits(values[i], places);
      count += packed.units[i] == PackedNumbers::kNotInUnits;
    }
    at[begin / kChunk + 1] = count;
  });
  for (std::size_t c = 0; c < chunks; ++c) at[c + 1] += at[c];
  if (at[chunks] * 16 > n) {
    packed = {};
    packed.plain = std::move(values);
    return packed;
  }
  packed.kept.resize(at[chunks]);
  num::parallelChunks(n, kChunk, 0, [&](std::size_t begin, std::size_t end) {
    std::size_t k = at[begin / kChunk];
    if (k == at[begin / kChunk + 1]) return;
    for (std::size_t i = begin; i < end; ++i)
      if (packed.units[i] == PackedNumbers::kNotInUnits) packed.kept[k++] = {i, values[i]};
  });
  // Gone here, whenever the caller's argument would go.
  std::vector<double>().swap(values);
  return packed;
}

std::vector<double> unpackNumbers(PackedNumbers packed) {
  if (packed.units.empty()) return std::move(packed.plain);
  const double scale = kScale[std::size_t(packed.places)];
  std::vector<double> values;
  num::resizeReady(values, packed.units.size());
  num::parallelChunks(values.size(), kChunk, 0, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) values[i] = double(packed.units[i]) / scale;
  });
  for (const PackedNumbers::Kept& k : packed.kept) values[k.index] = k.value;
  return values;
}

}  // namespace calvian::calc
