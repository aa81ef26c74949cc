#pragma once

// Runs a helper program end to end as the calling program does: the request written to a
// private folder, the program started there, the marker waited for.

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/external_program.h"
#include "remote/exchange.h"

namespace calvian::calc::bench {

// The request text: two credential lines, then one value per line, each ended by CR.
class Request {
 public:
  Request() { line("user").line("key"); }
  Request& line(const std::string& text) {
    text_ += text;
    text_ += '\r';
    return *this;
  }
  Request& real(double v) {
    char buffer[32];
    return line(std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr));
  }
  Request& vector(const std::vector<double>& values) {
    line(std::to_string(values.size()));
    for (double v : values) real(v);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

struct Survey {
  std::vector<double> x, y, z;
};

// n survey points over a square of 1 000 m: a smooth terrain plus a little noise.
inline Survey surveyPoints(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const auto unit = [&random] { return double(random() >> 11) * 0x1.0p-53; };
  Survey s;
  for (std::size_t i = 0; i < n; ++i) {
    const double u = unit(), v = unit();
    s.x.push_back(1000 * u);
    s.y.push_back(1000 * v);
    s.z.push_back(100 + 20 * std::sin(6 * u) * std::cos(4 * v) + 15 * u * v + 0.5 * (unit() - 0.5));
  }
  return s;
}

// The folder of the helper programs: the build's, or CALVIAN_BENCH_HELPERS when set (to time
// another build's helpers side by side).
inline std::string helperFolder() {
  const char* other = std::getenv("CALVIAN_BENCH_HELPERS");
  return other && *other ? other : CALVIAN_BIN;
}

// Writes the request into a fresh folder, runs the helper there and returns once END.txt
// exists (the answer is then complete). Throws when the helper answers with an error.
inline void runToMarker(const std::string& helper, const std::string& request) {
  static std::atomic<int> counter{0};
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("calvian-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "TEMPORAL", std::ios::binary) << request;
  const std::string program = helperFolder() + "/" + helper;
  // Started as the program starts its helpers, with their allocator setting.
  const std::unique_ptr<hg::ExternalProgram> started =
      hg::startPosixProgram({program, {}, folder, remote::helperEnvironment()});
  while (!std::filesystem::exists(folder / "END.txt")) {
    started->finished();  // takes in its error output, so that it never waits on a full pipe
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  while (!started->finished()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  std::ifstream answer(folder / "TEMPORAL");
  std::string first;
  std::getline(answer, first);
  std::filesystem::remove_all(folder);
  if (first != "OK") throw std::runtime_error(helper + ": " + first);
}

}  // namespace calvian::calc::bench
