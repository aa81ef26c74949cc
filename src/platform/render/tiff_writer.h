#pragma once

#include <QImage>
#include <filesystem>

namespace calvian::render {

// Writes an image as a baseline TIFF file (8-bit RGB, uncompressed, one strip), readable by
// every TIFF reader; Qt itself reads and writes TIFF only through an optional plug-in. Throws
// calvian::Error when the file cannot be written.
void writeTiff(const QImage& image, const std::filesystem::path& file, double pixelsPerInch);

}  // namespace calvian::render
