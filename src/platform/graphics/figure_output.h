#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/graphics/handle.h"

// Pictures of figures written to files. Painting needs the window system's renderer, so the
// program installs the writer at its start (tests install it too); without one, printFigure
// fails with a clear message.
//
//   hg::printFigure(figure, "/jobs/terrain.png", "png");
namespace calvian::hg {

// Writes the figure into the file in the format ("png", "jpeg", "tiff", "bmp", "pdf", "svg");
// throws calvian::Error with a message for the user when it cannot.
using FigureWriter =
    std::function<void(Handle figure, const std::filesystem::path& file, std::string_view format)>;

// An empty writer removes the installed one.
void installFigureWriter(FigureWriter writer);
void printFigure(Handle figure, const std::filesystem::path& file, std::string_view format);

}  // namespace calvian::hg
