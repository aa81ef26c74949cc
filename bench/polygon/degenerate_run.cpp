// The long run of the generator of near-degenerate polygon pairs (tests/polygon/near_degenerate.h):
// needles, T-junctions, rings from rounded hole vertices, split parcels, rings cut at rounded
// points, slivers and nearly parallel bars, at survey coordinates and at the origin, every pair
// under the four operations. Each result's area is compared with the exact one (within 1e-9 of
// the operands' area) and each of its rings must be valid; an exception is a fault too.
//
//   polygon_degenerate_run [operations (default 1000000)] [threads (default 3)] [first seed]
//
// Prints the count of operations and of faults by kind, and the first faults; exits 1 on a fault.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exact_reference.h"
#include "near_degenerate.h"
#include "polygon/polybool.h"

int main(int argc, char** argv) {
  using namespace calvian::polygon;
  const long long operations = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 3;
  const unsigned long long firstSeed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  constexpr BooleanOp kOps[] = {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                                BooleanOp::ExclusiveOr};
  const int kinds = test::NearDegenerate::kindCount();
  // One seed gives one pair of every kind at each of the two places: 8 operations a kind.
  const long long seeds = (operations + 8 * kinds - 1) / (8 * kinds);
  std::atomic<long long> next{0}, done{0};
  std::mutex lock;
  std::map<std::string, long long> byKind;
  std::vector<std::string> first;
  auto work = [&] {
    for (long long s; (s = next++) < seeds;) {
      const unsigned long long seed = firstSeed + static_cast<unsigned long long>(s);
      for (auto [bx, by] : {std::pair{431287.61, 4472183.27}, std::pair{0.0, 0.0}}) {
        test::NearDegenerate make(seed * 0x9E3779B97F4A7C15ULL, bx, by);
        for (int kind = 0; kind < kinds; ++kind) {
          const test::DegenerateCase c = make.make(kind);
          for (BooleanOp op : kOps) {
            const std::string f = test::resultFault(op, c.a, c.b);
            ++done;
            if (f.empty()) continue;
            std::lock_guard<std::mutex> g(lock);
            ++byKind[std::string(bx == 0 ? "origin, " : "survey, ") + c.name];
            if (first.size() < 20) {
              first.push_back("seed " + std::to_string(seed) + ", " + c.name + ", op " +
                              test::operationName(op) + ": " + f);
            }
          }
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  long long faults = 0;
  for (const auto& [kind, n] : byKind) faults += n;
  std::printf("%lld operations on %lld seeds, %lld faults\n", done.load(), seeds, faults);
  for (const auto& [kind, n] : byKind) std::printf("  %s: %lld\n", kind.c_str(), n);
  for (const std::string& f : first) std::printf("  %s\n", f.c_str());
  return faults == 0 ? 0 : 1;
}
