#include "calc/memory_budget.h"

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

// A "Name:   1234 kB" line of a /proc file, in bytes; nullopt-like NaN when absent.
double procField(const char* file, const std::string& name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) * 1024.0;
  return std::nan("");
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

// What a resource limit leaves, given the amount the process uses now and what it will reserve
// without using it.
double limitLeft(int resource, const char* usedField, double reserved) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
  const double used = procField("/proc/self/status", usedField);
  return double(limit.rlim_cur) - (std::isfinite(used) ? used : 0) - reserved;
}

// The address space the worker threads reserve without touching most of it: a stack and a
// memory arena each, one thread per usable core.
double threadReservations() {
  constexpr double kPerThread = 72 * kMiB;
  return kPerThread * double(num::threadCount());
}

std::string megabytes(double bytes) {
  return std::to_string(static_cast<long long>(std::ceil(std::max(bytes, 0.0) / kMiB))) + " MB";
}

}  // namespace

double availableMemory() {
  const double left = std::min({machineAvailable(), controlGroupAvailable(),
                                limitLeft(RLIMIT_AS, "VmSize", threadReservations()),
                                limitLeft(RLIMIT_DATA, "VmData", 0)});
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

double contourMemory(bool kriging, double nodes, std::size_t points) {
  // Per node: the heights (and for kriging their errors, gradients, slopes and azimuths) with
  // their masked copies, the contouring work and the answer text, which grows by doubling.
  const double perNode = kriging ? kKrigingGridBytes : kTriangulatedGridBytes;
  return surfaceMemory(kriging, points) + perNode * nodes + kBaseBytes;
}

}  // namespace calvian::calc
