#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/numeric/unfilled_allocator.h"

namespace calvian::calc {

// Numbers kept in half the memory while they wait to be read again. A survey's heights are
// decimals with a few places, read as the doubles nearest to them: each is a whole number of
// units of 10^-places that fits in 32 bits, and that number divided by 10^places gives the double
// back, bit for bit. The numbers that do not are kept as they are. Numbers of which more than a
// sixteenth do not pack (many places, beyond 32 bits) are all kept as they are.
struct PackedNumbers {
  int places = 0;
  // Each number in units, or kNotInUnits for a number kept as it is.
  std::vector<std::int32_t, num::UnfilledAllocator<std::int32_t>> units;
  struct Kept {
    std::size_t index;
    double value;
  };
  std::vector<Kept> kept;  // by index
  // All the numbers as they are, when they do not pack.
  std::vector<double> plain;

  static constexpr std::int32_t kNotInUnits = INT32_MIN;
};

PackedNumbers packNumbers(std::vector<double> values);
// The numbers as they were given to packNumbers, bit for bit.
std::vector<double> unpackNumbers(PackedNumbers packed);

}  // namespace calvian::calc
