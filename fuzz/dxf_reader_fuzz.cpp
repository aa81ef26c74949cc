// The DXF line-work reader: any text gives line work, skip lines or "not readable", never more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/dxf_line_work.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const calvian::exchange::DxfLineWork work = calvian::exchange::readDxfLineWork(text);
  for (const calvian::exchange::DxfPolyline& p : work.polylines) {
    // Every drawn line has matching coordinate lists of at least two vertices.
    if (p.x.size() != p.y.size() || p.x.size() != p.z.size() || p.x.size() < 2) std::abort();
  }
  return 0;
}
