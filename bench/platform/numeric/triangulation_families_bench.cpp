// The triangulation of every family of survey layouts (tests/platform/numeric/survey_families.h):
// made as the program makes it (in strips where they win), made whole, and by bare CGAL, one after
// the other on the same points; for each, the in-circle and orientation tests per point and the
// time. A row per family and size:
//
//   triangulation_families_bench [points ...]     default: 150000 1000000
//
// Run pinned (taskset) for times that compare; the counts are the same on any machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "cgal_delaunay.h"
#include "platform/numeric/triangulation.h"
#include "survey_families.h"

namespace {

using namespace calvian::num;

struct Made {
  TriangulationWork work;
  double ms;
  bool strips;
};

Made make(const testing::Scatter& s) {
  const std::size_t before = stripTriangulations();
  const auto start = std::chrono::steady_clock::now();
  const Triangulation tri(s.x, s.y);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {tri.work(), ms, stripTriangulations() != before};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::size_t(std::atoll(argv[k])));
  if (sizes.empty()) sizes = {150000, 1000000};
  std::printf("%-15s %9s | %-6s %7s %7s %8s | %7s %7s %8s | %8s\n", "family", "points", "made",
              "circle", "orient", "ms", "circle", "orient", "ms", "CGAL ms");
  std::printf("%-15s %9s | %-31s | %-24s |\n", "", "", "as the program makes it", "whole");
  for (const std::size_t n : sizes)
    for (int f = 0; f < testing::kSurveyFamilies; ++f) {
      const auto family = testing::SurveyFamily(f);
      const testing::Scatter s = testing::surveyFamily(family, n, 11);
      const Made program = make(s);
      setStripPoints(std::numeric_limits<std::size_t>::max());
      const Made whole = make(s);
      setStripPoints(0);
      const auto start = std::chrono::steady_clock::now();
      bench::cgalDelaunayTriangles(s.x, s.y);
      const double cgal =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      const double points = double(s.x.size());
      const auto perPoint = [points](std::uint64_t v) { return double(v) / points; };
      std::printf("%-15s %9zu | %-6s %7.2f %7.2f %8.1f | %7.2f %7.2f %8.1f | %8.1f\n",
                  testing::familyName(family), s.x.size(), program.strips ? "strips" : "whole",
                  perPoint(program.work.inCircleTests), perPoint(program.work.orientationTests),
                  program.ms, perPoint(whole.work.inCircleTests),
                  perPoint(whole.work.orientationTests), whole.ms, cgal);
      std::fflush(stdout);
    }
  return 0;
}
