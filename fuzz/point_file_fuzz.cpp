// The point-file reader: any bytes give points or a problem with its line, never more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "exchange/point_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const calvian::exchange::PointFileResult result = calvian::exchange::parsePointFile(bytes);
  if (const auto* points = std::get_if<calvian::exchange::PointFileData>(&result)) {
    const std::size_t n = points->size();
    // One entry per point in every column, and only finite coordinates.
    if (points->first.size() != n || points->second.size() != n || points->height.size() != n ||
        points->tags.size() != n || n == 0)
      std::abort();
    for (std::size_t i = 0; i < n; ++i)
      if (!std::isfinite(points->first[i]) || !std::isfinite(points->second[i]) ||
          !std::isfinite(points->height[i]))
        std::abort();
  }
  return 0;
}
