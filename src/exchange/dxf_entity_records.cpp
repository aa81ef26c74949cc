/*
 * Writes one entity per call as DXF groups, with start() giving the common head and each method
 * adding the groups of its own type in the order a reader expects. Handles come from a shared
 * source, one for each record, vertices and the end mark of a polyline included. Coordinates are
 * written as they come, so the callers see to NaN values, equal array lengths and repeated
 * vertices. The running count covers entities and not their vertices.
 */
#include "exchange/dxf_entity_records.h"

#include <numbers>

namespace calvian::exchange {

// Ends with the subclass marker, so the groups of the type itself must follow directly.
void DxfEntityWriter::start(const char* type, const EntityStyle& s, const char* subclass) {
  w_.text(0, type);
  w_.text(5, handles_.take());
  w_.text(100, "AcDbEntity");
  w_.text(8, s.layer);
  // Without this group the entity takes the linetype of its layer.
  if (!s.linetype.empty()) w_.text(6, s.linetype);
  w_.integer(62, s.color);
  w_.text(100, subclass);
  ++written_;
}

void DxfEntityWriter::line(const EntityStyle& s, double x1, double y1, double z1, double x2,
                           double y2, double z2) {
  start("LINE", s, "AcDbLine");
  w_.real(10, x1);
  w_.real(20, y1);
  w_.real(30, z1);
  w_.real(11, x2);
  w_.real(21, y2);
  w_.real(31, z2);
}

// A null `width` or `elevation` leaves its group out. The vertex count comes from x, so y must be
// at least as long.
void DxfEntityWriter::lwpolyline(const EntityStyle& s, std::span<const double> x,
                                 std::span<const double> y, bool closed, const double* width,
                                 const double* elevation) {
  start("LWPOLYLINE", s, "AcDbPolyline");
  w_.integer(90, static_cast<long long>(x.size()));
  w_.integer(70, closed ? 1 : 0);
  if (width) w_.real(43, *width);
  if (elevation) w_.real(38, *elevation);
  for (std::size_t i = 0; i < x.size(); ++i) {
    w_.real(10, x[i]);
    w_.real(20, y[i]);
  }
}

void DxfEntityWriter::polyline3d(const EntityStyle& s, std::span<const double> x,
                                 std::span<const double> y, std::span<const double> z,
                                 bool closed) {
  start("POLYLINE", s, "AcDb3dPolyline");
  w_.integer(66, 1);
  w_.real(10, 0);
  w_.real(20, 0);
  w_.real(30, 0);
  // 8 marks a 3-D polyline and 1 a closed one, so a closed one gets 9.
  w_.integer(70, 8 | (closed ? 1 : 0));
  for (std::size_t i = 0; i < x.size(); ++i) {
    start("VERTEX", s, "AcDbVertex");
    w_.text(100, "AcDb3dPolylineVertex");
    w_.real(10, x[i]);
    w_.real(20, y[i]);
    w_.real(30, z[i]);
    w_.integer(70, 32);
    // Takes back the count that start() added: a polyline of five vertices counts as one entity.
    --written_;
  }
  // Skips start() because the end mark has neither colour nor a subclass of its own, and must not
  // be counted.
  w_.text(0, "SEQEND");
  w_.text(5, handles_.take());
  w_.text(100, "AcDbEntity");
  w_.text(8, s.layer);
}

void DxfEntityWriter::point(const EntityStyle& s, double x, double y, double z) {
  EntityStyle noLinetype = s;
  noLinetype.linetype.clear();
  start("POINT", noLinetype, "AcDbPoint");
  w_.real(10, x);
  w_.real(20, y);
  w_.real(30, z);
}

void DxfEntityWriter::circle(const EntityStyle& s, double cx, double cy, double radius) {
  start("CIRCLE", s, "AcDbCircle");
  w_.real(10, cx);
  w_.real(20, cy);
  w_.real(30, 0);
  w_.real(40, radius);
}

// (mx, my) is the end of the major axis measured from the centre, and `ratio` is minor over major.
// The parameters 0 and 2 pi make it a full ellipse.
void DxfEntityWriter::ellipse(const EntityStyle& s, double cx, double cy, double mx, double my,
                              double ratio) {
  start("ELLIPSE", s, "AcDbEllipse");
  w_.real(10, cx);
  w_.real(20, cy);
  w_.real(30, 0);
  w_.real(11, mx);
  w_.real(21, my);
  w_.real(31, 0);
  w_.real(40, ratio);
  w_.real(41, 0);
  w_.real(42, 2 * std::numbers::pi);
}

void DxfEntityWriter::text(const EntityStyle& s, double x, double y, double height,
                           std::string_view value, double rotation) {
  EntityStyle noLinetype = s;
  noLinetype.linetype.clear();
  start("TEXT", noLinetype, "AcDbText");
  w_.real(10, x);
  w_.real(20, y);
  w_.real(30, 0);
  w_.real(40, height);
  w_.text(1, value);
  w_.real(50, rotation);
  // Must be a style of the STYLE table.
  w_.text(7, "STANDARD");
  // A TEXT record carries its subclass marker twice, the second one after the style.
  w_.text(100, "AcDbText");
}

// Takes the boundary without a repeated first vertex, since group 73 already closes it.
void DxfEntityWriter::hatch(const EntityStyle& s, std::span<const double> x,
                            std::span<const double> y, const std::string& pattern, double angle) {
  EntityStyle solid = s;
  // Replaces whatever linetype the style has, so the pattern lines are drawn solid.
  solid.linetype = "CONTINUOUS";
  start("HATCH", solid, "AcDbHatch");
  w_.real(10, 0);
  w_.real(20, 0);
  w_.real(30, 0);
  w_.real(210, 0);
  w_.real(220, 0);
  w_.real(230, 1);
  w_.text(2, pattern);
  w_.integer(70, 0);  // pattern fill
  w_.integer(71, 0);  // not associative: no source object
  w_.integer(91, 1);  // one boundary path
  w_.integer(92, 7);  // external, polyline, derived
  w_.integer(72, 0);  // no bulges
  w_.integer(73, 1);  // closed
  w_.integer(93, static_cast<long long>(x.size()));
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The count above must equal the number of these pairs, or a reader takes the groups after
    // them for vertices.
    w_.real(10, x[i]);
    w_.real(20, y[i]);
  }
  w_.integer(97, 0);  // no source objects
  w_.integer(75, 0);  // normal style
  w_.integer(76, 1);  // predefined pattern
  w_.real(52, 0);
  w_.real(41, 1);
  w_.integer(77, 0);
  w_.integer(78, 1);  // one pattern line
  w_.real(53, angle);
  w_.real(43, 0);
  w_.real(44, 0);
  w_.real(45, -0.088388);
  w_.real(46, 0.088388);
  // No dashes, so the pattern line is continuous.
  w_.integer(79, 0);
  w_.real(47, 0.001);
  w_.integer(98, 0);  // no seed points
}

}  // namespace calvian::exchange
