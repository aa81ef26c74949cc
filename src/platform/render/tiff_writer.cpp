/*
 * Builds a complete TIFF file in memory and then writes it in one go. The bytes follow a fixed
 * order: header, directory, the values too long for a directory entry, then the pixel rows. The
 * offsets stored in the directory are constants worked out beforehand, so what is appended must
 * match that layout byte for byte.
 */
#include "platform/render/tiff_writer.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/value/error.h"

namespace calvian::render {

namespace {

class Bytes {
 public:
  // Splitting by shifts puts the low byte first on any machine, as the "II" mark promises: 0x1234
  // is stored as 0x34, 0x12.
  void u16(std::uint16_t v) {
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  // One directory entry: tag, type (3 SHORT, 4 LONG, 5 RATIONAL), count, value or offset.
  void entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    // Both branches append four bytes, which keeps an entry at the 12 bytes that the offsets count
    // on.
    if (type == 3 && count == 1) {
      u16(static_cast<std::uint16_t>(value));
      u16(0);
    } else {
      u32(value);
    }
  }
  std::vector<char> data;
};

}  // namespace

void writeTiff(const QImage& image, const std::filesystem::path& file, double pixelsPerInch) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const auto w = static_cast<std::uint32_t>(rgb.width());
  const auto h = static_cast<std::uint32_t>(rgb.height());
  // Must equal the number of entry calls below, which TIFF wants in ascending order of tag.
  constexpr std::uint16_t kEntries = 13;
  constexpr std::uint32_t kIfd = 8;
  // Works out as 8 + 2 + 156 + 4 = 170, which puts the resolutions at 176 and 184 and the pixels
  // at 192.
  constexpr std::uint32_t kBits = kIfd + 2 + kEntries * 12 + 4;  // after the directory
  constexpr std::uint32_t kXRes = kBits + 6, kYRes = kXRes + 8, kPixels = kYRes + 8;
  const std::uint32_t dpi = static_cast<std::uint32_t>(std::lround(pixelsPerInch));

  Bytes b;
  b.data = {'I', 'I'};
  b.u16(42);
  b.u32(kIfd);
  b.u16(kEntries);
  b.entry(256, 4, 1, w);          // ImageWidth
  b.entry(257, 4, 1, h);          // ImageLength
  b.entry(258, 3, 3, kBits);      // BitsPerSample
  b.entry(259, 3, 1, 1);          // Compression: none
  b.entry(262, 3, 1, 2);          // PhotometricInterpretation: RGB
  b.entry(273, 4, 1, kPixels);    // StripOffsets
  b.entry(277, 3, 1, 3);          // SamplesPerPixel
  b.entry(278, 4, 1, h);          // RowsPerStrip
  b.entry(279, 4, 1, w * h * 3);  // StripByteCounts
  b.entry(282, 5, 1, kXRes);      // XResolution
  b.entry(283, 5, 1, kYRes);      // YResolution
  b.entry(284, 3, 1, 1);          // PlanarConfiguration: chunky
  b.entry(296, 3, 1, 2);          // ResolutionUnit: inch
  b.u32(0);                       // no further directory
  b.u16(8), b.u16(8), b.u16(8);
  // Each resolution is a fraction of two 32-bit numbers, here the rounded dpi over 1.
  b.u32(dpi), b.u32(1), b.u32(dpi), b.u32(1);
  for (std::uint32_t y = 0; y < h; ++y) {
    const char* line = reinterpret_cast<const char*>(rgb.constScanLine(static_cast<int>(y)));
    // QImage pads its rows to four bytes but the strip has no padding, so only the pixels are
    // copied: 15 of 16 bytes for a width of 5.
    b.data.insert(b.data.end(), line, line + w * 3);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(b.data.data(), static_cast<std::streamsize>(b.data.size()));
  // Closing flushes what is still buffered, so a failure of the last bytes also shows in the test
  // that follows.
  out.close();
  if (!out) throw Error("Cannot write the TIFF file '" + file.string() + "'");
}

}  // namespace calvian::render
