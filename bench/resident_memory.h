#pragma once

#include <unistd.h>

#include <fstream>

namespace calvian::bench {

// The resident memory of the process now, in megabytes.
inline double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace calvian::bench
