#include "calc/memory_budget.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::infinity();
constexpr double kMiB = 1024.0 * 1024.0;

// Bytes per grid node of the contour helper: its peak resident memory measured over a range of
// grid details (about 205 with kriging, 70 without), with room for the answer text's growth; and
// a margin for what the libraries allocate on the way.
constexpr double kKrigingGridBytes = 330;
constexpr double kTriangulatedGridBytes = 110;
constexpr double kBaseBytes = 64 * kMiB;
// Address space that the contour helper takes for a triangulated surface from the point count on,
// request text aside. The stages do not hold their memory at once: the points read (24 bytes a
// point) are merged (the merge at its peak holds them twice over with its order), then packed
// and triangulated in strips, whose records are the largest part of the whole. So the estimate is
// the largest stage, not their sum: what the helper added to the address space it held at the
// count, measured on four threads for irregular surveys of one, three and ten million points
// (about 266 MB, 515 MB and 1 090 MB), is below 125 bytes a point, the cost per point of the
// triangulation stage between one and three million, and a base for the libraries. The stacks
// and heaps of the threads are counted apart (threadReservations), as they are reserved whatever
// the count.
constexpr double kTriangulatedPointBytes = 125;
constexpr double kTriangulatedBaseBytes = 16 * kMiB;

// The number of a "Name:   1234" line of a /proc file; NaN when absent.
double procValue(const char* file, const std::string& name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1));
  return std::nan("");
}

// A "Name:   1234 kB" line of a /proc file, in bytes; NaN when absent.
double procField(const char* file, const std::string& name) {
  return procValue(file, name) * 1024.0;
}

double machineAvailable() {
  const double available = procField("/proc/meminfo", "MemAvailable");
  if (std::isfinite(available)) return available;
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? double(pages) * double(size) : kUnlimited;
}

double numberIn(const std::string& file) {
  std::ifstream in(file);
  std::string word;
  if (!(in >> word) || word == "max") return kUnlimited;
  try {
    return std::stod(word);
  } catch (const std::exception&) {
    return kUnlimited;
  }
}

// What the memory control groups of the process and those above it still allow: under the
// unified hierarchy (memory.max) or the memory controller of the older one (limit_in_bytes).
// Each group's folder is tried from the process's own up to the root of the mount, which is also
// where a container sees its own group.
double controlGroupAvailable() {
  struct Hierarchy {
    std::string mount, path, limitFile, usageFile;
  };
  std::vector<Hierarchy> hierarchies;
  std::ifstream in("/proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("0::", 0) == 0)
      hierarchies.push_back({"/sys/fs/cgroup", line.substr(3), "memory.max", "memory.current"});
    const std::size_t memory = line.find(":memory:");
    if (memory != std::string::npos)
      hierarchies.push_back({"/sys/fs/cgroup/memory", line.substr(memory + 8),
                             "memory.limit_in_bytes", "memory.usage_in_bytes"});
  }
  double available = kUnlimited;
  for (Hierarchy& h : hierarchies) {
    for (std::string path = h.path; !path.empty();) {
      const std::string folder = h.mount + (path == "/" ? std::string() : path) + "/";
      const double limit = numberIn(folder + h.limitFile);
      if (std::isfinite(limit)) {
        const double used = numberIn(folder + h.usageFile);
        available = std::min(available, limit - (std::isfinite(used) ? used : 0));
      }
      if (path == "/") break;
      const std::size_t slash = path.find_last_of('/');
      path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
  }
  return available;
}

// What a resource limit leaves, given the amount the process uses now, what it will reserve
// without using it and what it holds free for reuse.
double limitLeft(int resource, const char* usedField, double reserved, double heldFree) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
  const double used = procField("/proc/self/status", usedField);
  return double(limit.rlim_cur) - (std::isfinite(used) ? used : 0) - reserved + heldFree;
}

// The address space the worker threads not yet started will reserve without touching most of it:
// a stack and a memory arena each, one thread per usable core. The threads already running hold
// theirs, and the address space in use counts it.
double threadReservations() {
  constexpr double kPerThread = 72 * kMiB;
  const double running = procValue("/proc/self/status", "Threads");
  const double toStart = double(num::threadCount()) - (std::isfinite(running) ? running - 1 : 0);
  return kPerThread * std::max(0.0, toStart);
}

// The bytes the allocator holds free, in every arena.
double allocatorFree() {
  const struct mallinfo2 info = ::mallinfo2();
  return double(info.fordblks);
}

std::string megabytes(double bytes) {
  return std::to_string(static_cast<long long>(std::ceil(std::max(bytes, 0.0) / kMiB))) + " MB";
}

}  // namespace

double availableMemory() {
  const double free = allocatorFree();
  const double left = std::min({machineAvailable(), controlGroupAvailable(),
                                limitLeft(RLIMIT_AS, "VmSize", threadReservations(), free),
                                limitLeft(RLIMIT_DATA, "VmData", 0, free)});
  return std::max(0.0, left);
}

void requireMemory(double bytes) {
  const double available = availableMemory();
  if (!(bytes <= available))
    throw Error("the calculation needs about " + megabytes(bytes) + " of memory and only " +
                megabytes(available) + " are available: ask for less detail or fewer points");
}

double surfaceMemory(bool kriging, std::size_t points) {
  const double n = double(points) + 1;
  // The system matrix, its factors and the right-hand sides of a block of estimates.
  if (kriging) return 3 * 8 * n * n + 2000 * n;
  return 400 * n;
}

double contourPointsMemory(bool kriging, std::size_t points) {
  const double surface = kriging
                             ? surfaceMemory(true, points)
                             : kTriangulatedPointBytes * double(points) + kTriangulatedBaseBytes;
  return surface + kBaseBytes;
}

double contourGridMemory(bool kriging, double nodes) {
  // Per node: the heights (and for kriging their errors, gradients, slopes and azimuths) with
  // their masked copies, the contouring work and the answer text, which grows by doubling.
  return (kriging ? kKrigingGridBytes : kTriangulatedGridBytes) * nodes;
}

}  // namespace calvian::calc
