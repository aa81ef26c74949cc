// The triangulation of every family of survey layouts (tests/platform/numeric/survey_families.h):
// made as the program makes it (in strips where they win), made whole, and by bare CGAL, one after
// the other on the same points; for each, the work per point (in-circle tests; flips, which are
// in-circle tests that found the point inside or on the circle; orientation tests, mostly walks)
// and the time, and whether the program's triangles are CGAL's plain triangulation's. A row per
// family and size:
//
//   triangulation_families_bench [points ...]          default: 150000 1000000
//   triangulation_families_bench --memory points family [whole|cgal]
//   triangulation_families_bench --memory-table [points ...]   default: 1000000 10000000
//
// The second form makes one family as the program makes it (or whole, or by bare CGAL) and
// nothing else, and prints the peak resident memory and address space: run it under prlimit --as
// to see it fit a bound. The third runs the second in a process of its own for each family, size
// and way, and gives a row per family and size: the time and the peaks, in megabytes and in bytes
// per point, the points' own coordinates (16 bytes a point, held by the caller) included. Run
// pinned (taskset) for times that compare; the counts are the same on any machine.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cgal_delaunay.h"
#include "platform/numeric/freed_memory.h"
#include "platform/numeric/triangulation.h"
#include "survey_families.h"
#include "triangulation_oracle.h"

namespace {

using namespace calvian::num;

struct Made {
  TriangulationWork work;
  double ms;
  bool strips;
};

Made make(const testing::Scatter& s, std::vector<oracle::Corners>* triangles = nullptr) {
  const std::size_t before = stripTriangulations();
  const auto start = std::chrono::steady_clock::now();
  const Triangulation tri(s.x, s.y);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (triangles) {
    triangles->reserve(tri.triangleCount());
    for (const auto& t : tri.triangles()) triangles->push_back(oracle::turned(t));
  }
  return {tri.work(), ms, stripTriangulations() != before};
}

// Whether the triangles, turned, are those of CGAL's plain triangulation of the same points.
bool sameAsCgal(const testing::Scatter& s, std::vector<oracle::Corners> triangles) {
  std::vector<oracle::Corners> plain;
  {
    oracle::Plain dt;
    oracle::plainTriangulation(s.x, s.y, oracle::representatives(s.x, s.y), dt);
    plain.reserve(dt.number_of_faces());
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f)
      plain.push_back(
          oracle::turned({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()}));
  }
  std::sort(plain.begin(), plain.end());
  std::sort(triangles.begin(), triangles.end());
  return plain == triangles;
}

// A peak of the process so far, in megabytes: "VmHWM" resident, "VmPeak" address space.
double peakMegabytes(const std::string& which = "VmHWM") {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(which + ":", 0) == 0) return std::atof(line.c_str() + which.size() + 1) / 1024;
  return 0;
}

// One family made one way in a process of its own (the second form of this program): its time,
// peak resident memory and peak address space, in milliseconds and megabytes; nothing when the
// run failed.
struct Weighed {
  double ms = 0, peak = 0, addressSpace = 0;
  bool strips = false;
};

bool weigh(const char* self, std::size_t points, int family, const char* way, Weighed& out) {
  int pipe[2];
  if (::pipe(pipe) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  std::string n = std::to_string(points), f = std::to_string(family);
  std::vector<char*> args = {const_cast<char*>(self), const_cast<char*>("--memory"), n.data(),
                             const_cast<char*>(f.data())};
  if (*way) args.push_back(const_cast<char*>(way));
  args.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, std::size_t(got));
  ::close(pipe[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return false;
  // "... strips|whole|cgal peak N MB (points N MB), address space N MB N ms"
  const auto number = [&](const char* after) {
    const std::size_t at = text.find(after);
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + std::strlen(after));
  };
  out = {0, number(" peak "), number("address space "), text.find(" strips ") != std::string::npos};
  const std::size_t ms = text.rfind(" MB ");
  out.ms = ms == std::string::npos ? 0 : std::atof(text.c_str() + ms + 4);
  return true;
}

int memoryTable(const char* self, std::vector<std::size_t> sizes) {
  if (sizes.empty()) sizes = {1000000, 10000000};
  std::printf("%-15s %9s | %-6s %8s %7s %7s | %8s %7s %7s | %8s %7s %7s\n", "family", "points",
              "made", "ms", "peak", "space", "ms", "peak", "space", "ms", "peak", "space");
  std::printf("%-15s %9s | %-30s | %-25s | %-25s |\n", "", "", "as the program makes it", "whole",
              "bare CGAL");
  std::printf("%-15s %9s | %-30s | %-25s | %-25s |\n", "", "", "(peaks in MB, bytes a point)", "",
              "");
  for (const std::size_t n : sizes)
    for (int f = 0; f < testing::kSurveyFamilies; ++f) {
      Weighed w[3];
      const char* ways[3] = {"", "whole", "cgal"};
      for (int k = 0; k < 3; ++k)
        if (!weigh(self, n, f, ways[k], w[k])) w[k] = {};
      const auto cell = [n](const Weighed& m) {
        char text[64];
        std::snprintf(text, sizeof text, "%8.0f %4.0f/%-3.0f %4.0f/%-3.0f", m.ms, m.peak,
                      m.peak * 1048576 / double(n), m.addressSpace,
                      m.addressSpace * 1048576 / double(n));
        return std::string(text);
      };
      std::printf("%-15s %9zu | %-6s %s | %s | %s\n", testing::familyName(testing::SurveyFamily(f)),
                  n, w[0].strips ? "strips" : "whole", cell(w[0]).c_str(), cell(w[1]).c_str(),
                  cell(w[2]).c_str());
      std::fflush(stdout);
    }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  limitAllocatorArenas();  // the allocator as the helpers set it up
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--memory") == 0) {
    const auto family = testing::SurveyFamily(std::atoi(argv[3]));
    const testing::Scatter s = testing::surveyFamily(family, std::size_t(std::atoll(argv[2])), 11);
    const bool whole = argc == 5 && std::strcmp(argv[4], "whole") == 0;
    const bool cgal = argc == 5 && std::strcmp(argv[4], "cgal") == 0;
    if (whole) setStripPoints(std::numeric_limits<std::size_t>::max());
    const double points = peakMegabytes();
    Made program{};
    if (cgal) {
      const auto start = std::chrono::steady_clock::now();
      bench::cgalDelaunayTriangles(s.x, s.y);
      program.ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    } else {
      program = make(s);
    }
    std::printf(
        "%-15s %9zu %-6s peak %7.0f MB (points %5.0f MB), address space %7.0f MB %8.1f ms\n",
        testing::familyName(family), s.x.size(),
        cgal             ? "cgal"
        : program.strips ? "strips"
                         : "whole",
        peakMegabytes(), points, peakMegabytes("VmPeak"), program.ms);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--memory-table") == 0) {
    std::vector<std::size_t> sizes;
    for (int k = 2; k < argc; ++k) sizes.push_back(std::size_t(std::atoll(argv[k])));
    return memoryTable("/proc/self/exe", std::move(sizes));
  }
  std::vector<std::size_t> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::size_t(std::atoll(argv[k])));
  if (sizes.empty()) sizes = {150000, 1000000};
  std::printf("%-15s %9s | %-6s %7s %7s %7s %8s | %7s %7s %7s %8s | %8s %5s\n", "family", "points",
              "made", "circle", "flips", "orient", "ms", "circle", "flips", "orient", "ms",
              "CGAL ms", "same");
  std::printf("%-15s %9s | %-39s | %-32s |\n", "", "", "as the program makes it", "whole");
  for (const std::size_t n : sizes)
    for (int f = 0; f < testing::kSurveyFamilies; ++f) {
      const auto family = testing::SurveyFamily(f);
      const testing::Scatter s = testing::surveyFamily(family, n, 11);
      std::vector<oracle::Corners> triangles;
      const Made program = make(s, &triangles);
      setStripPoints(std::numeric_limits<std::size_t>::max());
      const Made whole = make(s);
      setStripPoints(0);
      const auto start = std::chrono::steady_clock::now();
      bench::cgalDelaunayTriangles(s.x, s.y);
      const double cgal =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      const bool same = sameAsCgal(s, std::move(triangles));
      const double points = double(s.x.size());
      const auto perPoint = [points](std::uint64_t v) { return double(v) / points; };
      const auto flips = [](const TriangulationWork& w) { return w.inside + w.onCircle; };
      std::printf(
          "%-15s %9zu | %-6s %7.2f %7.2f %7.2f %8.1f | %7.2f %7.2f %7.2f %8.1f | %8.1f %5s\n",
          testing::familyName(family), s.x.size(), program.strips ? "strips" : "whole",
          perPoint(program.work.inCircleTests), perPoint(flips(program.work)),
          perPoint(program.work.orientationTests), program.ms, perPoint(whole.work.inCircleTests),
          perPoint(flips(whole.work)), perPoint(whole.work.orientationTests), whole.ms, cgal,
          same ? "yes" : "NO");
      std::fflush(stdout);
    }
  return 0;
}
