#pragma once

#include <span>
#include <string>
#include <string_view>

#include "exchange/dxf_writer.h"

// The entity records of the ENTITIES section, from plain geometry. Each takes the next handle of
// the document and writes the common part (layer, linetype, colour) in its AcDbEntity subclass.
namespace calvian::exchange {

struct EntityStyle {
  std::string layer;                    // encoded for the code page
  int color = 7;                        // DXF colour number
  std::string linetype = "CONTINUOUS";  // empty: none written
};

class DxfEntityWriter {
 public:
  DxfEntityWriter(DxfWriter& w, DxfHandles& handles) : w_(w), handles_(handles) {}

  void line(const EntityStyle& s, double x1, double y1, double z1, double x2, double y2, double z2);
  // A flat polyline; `width` 0 or more writes the constant width (43), `elevation` the height of
  // the plane it lies in (38) when given.
  void lwpolyline(const EntityStyle& s, std::span<const double> x, std::span<const double> y,
                  bool closed, const double* width, const double* elevation);
  // A 3-D polyline: POLYLINE (flag 8) with one VERTEX (flag 32) per vertex and SEQEND.
  void polyline3d(const EntityStyle& s, std::span<const double> x, std::span<const double> y,
                  std::span<const double> z, bool closed);
  void point(const EntityStyle& s, double x, double y, double z);
  void circle(const EntityStyle& s, double cx, double cy, double radius);
  // An ellipse about (cx, cy) with its major axis ending at (cx + mx, cy + my); ratio = minor /
  // major; the whole ellipse.
  void ellipse(const EntityStyle& s, double cx, double cy, double mx, double my, double ratio);
  // One line of text: `text` encoded for the code page, baseline start (x, y), height in drawing
  // units, rotation in degrees.
  void text(const EntityStyle& s, double x, double y, double height, std::string_view text,
            double rotation);
  // A hatch of the predefined pattern over the closed boundary through the vertices.
  void hatch(const EntityStyle& s, std::span<const double> x, std::span<const double> y,
             const std::string& pattern, double angle);

  std::size_t written() const { return written_; }

 private:
  DxfWriter& w_;
  DxfHandles& handles_;
  std::size_t written_ = 0;

  void start(const char* type, const EntityStyle& s, const char* subclass);
};

}  // namespace calvian::exchange
