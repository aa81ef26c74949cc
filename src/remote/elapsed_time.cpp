/*
 * Takes whole hours, then whole minutes, off the seconds: 3725.9 leaves 125.9, then 5.9, and shows
 * as 01:02:05.
 */
#include "remote/elapsed_time.h"

#include <cmath>

namespace calvian::remote {

namespace {

std::string twoDigits(double whole) {
  const std::string digits = "00" + std::to_string(static_cast<long long>(whole));
  return digits.substr(digits.size() - 2);
}

}  // namespace

std::string elapsedTimeText(double seconds) {
  // Written as a negation so that NaN, like a negative time, becomes 0.
  if (!(seconds > 0)) seconds = 0;
  const double hours = std::floor(seconds / 3600);
  seconds -= hours * 3600;
  const double minutes = std::floor(seconds / 60);
  seconds -= minutes * 60;
  return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(std::floor(seconds));
}

}  // namespace calvian::remote
