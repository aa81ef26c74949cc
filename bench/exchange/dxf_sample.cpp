// Writes sample DXF exports of a drawing with every kind of object, for checking them with other
// programs' DXF readers (bench/exchange/check_dxf.sh):
//   dxf_sample <folder>   writes <folder>/sample_2d.dxf and <folder>/sample_3d.dxf
#include <cstdio>
#include <filesystem>
#include <string>

#include "exchange/dxf_file.h"
#include "exchange/export_dxf_dwg.h"
#include "platform/graphics/world.h"
#include "sample_drawing.h"

int main(int argc, char** argv) {
  using namespace calvian::exchange;
  if (argc != 2) {
    std::fprintf(stderr, "usage: dxf_sample <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  calvian::hg::ScopedWorld world;
  bench::setUpMainWindow();
  bench::drawEveryKindOfObject();
  bench::drawContours(20, 7);
  try {
    writeDxfFile(folder / "sample_3d.dxf", currentScene(3, " -acad14 -dxf"));
    writeDxfFile(folder / "sample_2d.dxf", currentScene(2, " -acad14 -dxf"));
    writeDxfFile(folder / "sample_long_names.dxf", currentScene(3, " -acad15 -dxf"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dxf_sample: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", folder.string().c_str());
  return 0;
}
