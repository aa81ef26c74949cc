#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace calvian::mkdata {

// One picture of botones.mat: the IMAGENES field `name`, drawn by an SVG file and rendered to
// height x width pixels.
struct IconEntry {
  std::string name;
  std::filesystem::path file;
  std::size_t height = 0;
  std::size_t width = 0;
  int line = 0;
};

// data/icons/icons.txt: the toolbar button size, the colour behind the drawings, and the
// pictures. Lines:
//   size = H W                 button height and width in pixels (required)
//   background = R G B         colour, components 0..1, that shows where a drawing is
//                              transparent (required)
//   name = file.svg            a picture at the button size
//   name = file.svg H W        a picture of its own size
// SVG files are named relative to the folder of the list.
struct IconList {
  std::filesystem::path source;
  std::size_t height = 0;
  std::size_t width = 0;
  std::array<double, 3> background{};
  std::vector<IconEntry> icons;

  const IconEntry* find(std::string_view name) const;
};

IconList parseIconList(const std::filesystem::path& source);

}  // namespace calvian::mkdata
