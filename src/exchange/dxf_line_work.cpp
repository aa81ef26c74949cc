/*
 * Turns the group pairs of a DXF text into vertex lists. readDxfLineWork feeds each pair to a
 * Reader, which holds at most one open entity: code 0 finishes the open one and may start the
 * next, while other codes fill its fields. A POLYLINE alternates between the kinds Polyline and
 * Vertex until a record other than VERTEX ends it. A fault found on the way is stored in the
 * entity and dealt with when it is finished, which is also when coordinates are converted and
 * closed shapes get their last point.
 */
#include "exchange/dxf_line_work.h"

#include <cmath>
#include <optional>

#include "exchange/dxf_groups.h"

namespace calvian::exchange {
namespace {

enum class Kind { None, Line, LwPolyline, Polyline, Vertex };

// Group 70 holds bit flags: only a whole number that fits 16 bits (signed or not) is meaningful.
bool flagInRange(double v) {
  // Checked before the casts to int, which are undefined for a double outside the range of int.
  // 1.5 and 70000 are refused; -32768 and 65535 pass.
  return v == std::floor(v) && v >= -32768 && v <= 65535;
}

// The entity being read; a POLYLINE stays open through its VERTEX records.
struct Entity {
  Kind kind = Kind::None;
  DxfPolyline shape;
  std::string fault;  // why it cannot be used; empty while it is fine
  int flags = 0;
  double elevation = 0;
  // LINE end points, and the VERTEX being read.
  std::optional<double> x1, y1, z1, x2, y2, z2;
  std::optional<double> vx, vy, vz;
  int vertexFlags = 0;
  bool mesh = false;
  // The extrusion direction (210, 220, 230): the z axis of the object coordinates in which a
  // 2-D entity's vertices and elevation are written.
  double extrusion[3] = {0, 0, 1};
};

// The arbitrary-axis rule: the object coordinates (x, y, z) of an entity whose extrusion is `n`,
// in world coordinates. The object x axis is the world y axis (when n lies near the world z
// axis) or the world z axis crossed with n; the y axis is n crossed with the x axis.
bool toWorld(const double extrusion[3], std::vector<double>& x, std::vector<double>& y,
             std::vector<double>& z) {
  const double length = std::hypot(extrusion[0], extrusion[1], extrusion[2]);
  // Refuses a zero vector, and one so long that its length overflows to infinity, before dividing
  // by the length.
  if (!(length > 0) || !std::isfinite(length)) return false;
  const double n[3] = {extrusion[0] / length, extrusion[1] / length, extrusion[2] / length};
  const auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
    const double l = std::hypot(out[0], out[1], out[2]);
    for (int k = 0; k < 3; ++k) out[k] /= l;
  };
  constexpr double kNear = 1.0 / 64;
  const double worldY[3] = {0, 1, 0}, worldZ[3] = {0, 0, 1};
  double ax[3], ay[3];
  // The world axis chosen is never nearly parallel to n, which keeps the cross product from
  // vanishing: for n = (0, 0, 1) the world z axis would give length 0 and a division by it.
  cross(std::abs(n[0]) < kNear && std::abs(n[1]) < kNear ? worldY : worldZ, n, ax);
  cross(n, ax, ay);
  // For n = (0, 0, -1) the axes come out as (-1, 0, 0) and (0, 1, 0), so the object point (5, 2,
  // 3) becomes (-5, 2, -3).
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double ox = x[i], oy = y[i], oz = z[i];
    x[i] = ox * ax[0] + oy * ay[0] + oz * n[0];
    y[i] = ox * ax[1] + oy * ay[1] + oz * n[1];
    z[i] = ox * ax[2] + oy * ay[2] + oz * n[2];
  }
  return true;
}

class Reader {
 public:
  DxfLineWork result;

  void group(const DxfGroup& g) {
    if (g.malformed) {
      fail("the line \"" + std::string(dxfTrimmed(g.value)) + "\" is no group code", g.line);
      return;
    }
    if (g.code == 0) {
      startRecord(dxfTrimmed(g.value), g.line);
      return;
    }
    // Only the first code 2 after SECTION names the section; later ones are names inside records
    // and must not change it.
    if (g.code == 2 && expectSectionName_) {
      section_ = std::string(dxfTrimmed(g.value));
      expectSectionName_ = false;
      return;
    }
    if (e_.kind == Kind::None || !e_.fault.empty()) return;
    const bool coordinate = (g.code >= 10 && g.code <= 39) || g.code == 42 || g.code == 70 ||
                            g.code == 210 || g.code == 220 || g.code == 230;
    if (!coordinate) return;
    const std::optional<double> v = dxfNumber(g.value);
    if (!v) {
      fail("the value \"" + std::string(dxfTrimmed(g.value)) + "\" of group " +
               std::to_string(g.code) + " is no number",
           g.line);
      return;
    }
    if (g.code == 70 && !flagInRange(*v)) {
      fail("the flags \"" + std::string(dxfTrimmed(g.value)) +
               "\" of group 70 are no whole number in range",
           g.line);
      return;
    }
    value(g.code, *v);
  }

  // Closes what the text left open, for input that stops without SEQEND or EOF. The vertex goes
  // first, since finishEntity does not add a pending one.
  void end() {
    finishVertex();
    finishEntity();
  }

 private:
  Entity e_;
  std::string section_;
  bool sawSection_ = false;
  bool expectSectionName_ = false;

  // Text without any SECTION record is read as bare entities. Once a SECTION was seen, ENDSEC
  // clears the name, so records between sections are passed over.
  bool inEntities() const { return !sawSection_ || section_ == "ENTITIES"; }

  // With no entity open the message goes straight to the result; otherwise it waits in the entity
  // for finishEntity, and only the first one is kept.
  void fail(const std::string& why, std::size_t line) {
    if (e_.kind == Kind::None) {
      result.skipped.push_back("DXF line " + std::to_string(line) + ": " + why);
      return;
    }
    if (e_.fault.empty()) e_.fault = why + " (line " + std::to_string(line) + ")";
  }

  void startRecord(std::string_view name, std::size_t line) {
    // A VERTEX keeps the same polyline open, after the previous vertex has been added. Any other
    // record, SEQEND or not, falls through and ends it.
    if (e_.kind == Kind::Polyline || e_.kind == Kind::Vertex) {
      finishVertex();
      if (name == "VERTEX") {
        e_.kind = Kind::Vertex;
        e_.vertexFlags = 0;
        return;
      }
    }
    finishEntity();
    if (name == "SECTION") {
      sawSection_ = true;
      expectSectionName_ = true;
      section_.clear();
      return;
    }
    if (name == "ENDSEC") {
      section_.clear();
      return;
    }
    if (!inEntities()) return;
    Kind kind = Kind::None;
    if (name == "LINE") kind = Kind::Line;
    if (name == "LWPOLYLINE") kind = Kind::LwPolyline;
    if (name == "POLYLINE") kind = Kind::Polyline;
    if (kind == Kind::None) {
      // The records that only end or close something are no entities of their own.
      if (name != "EOF" && name != "SEQEND" && name != "VERTEX" && !name.empty())
        ++result.notRead[std::string(name)];
      return;
    }
    e_ = Entity{};
    e_.kind = kind;
    e_.shape.type = std::string(name);
    e_.shape.line = line;
  }

  void value(int code, double v) {
    // group() lets only 210, 220 and 230 through in this range, which give the indices 0, 1 and 2.
    if (code >= 210 && code <= 230 && (e_.kind == Kind::LwPolyline || e_.kind == Kind::Polyline)) {
      e_.extrusion[(code - 210) / 10] = v;
      return;
    }
    // A bulge of 0 is a straight segment and sets no mark.
    if (code == 42 && v != 0 && (e_.kind == Kind::LwPolyline || e_.kind == Kind::Vertex)) {
      e_.shape.bulges = true;
      return;
    }
    switch (e_.kind) {
      case Kind::Line:
        if (code == 10) e_.x1 = v;
        if (code == 20) e_.y1 = v;
        if (code == 30) e_.z1 = v;
        if (code == 11) e_.x2 = v;
        if (code == 21) e_.y2 = v;
        if (code == 31) e_.z2 = v;
        break;
      case Kind::LwPolyline:
        if (code == 70) e_.flags = static_cast<int>(v);
        if (code == 38) e_.elevation = v;
        if (code == 10) {
          e_.shape.x.push_back(v);
        } else if (code == 20) {
          // Exactly one x must be waiting: with two x values and one y stored, 1 + 1 equals 2 and
          // the new y completes the second vertex.
          if (e_.shape.y.size() + 1 != e_.shape.x.size())
            e_.fault = "a y value without its x";
          else
            e_.shape.y.push_back(v);
        }
        break;
      case Kind::Polyline:
        if (code == 70) {
          e_.flags = static_cast<int>(v);
          // Bit 16 marks a polygon mesh, bit 64 a polyface mesh.
          e_.mesh = (e_.flags & (16 | 64)) != 0;
        }
        if (code == 30) e_.elevation = v;
        break;
      case Kind::Vertex:
        if (code == 10) e_.vx = v;
        if (code == 20) e_.vy = v;
        if (code == 30) e_.vz = v;
        if (code == 70) e_.vertexFlags = static_cast<int>(v);
        break;
      case Kind::None:
        break;
    }
  }

  void finishVertex() {
    if (e_.kind != Kind::Vertex) return;
    e_.kind = Kind::Polyline;
    if (!e_.fault.empty() || e_.mesh) return;
    if (!e_.vx || !e_.vy) {
      e_.fault = "a vertex without x or y";
      return;
    }
    const bool threeD = (e_.flags & 8) != 0;
    e_.shape.x.push_back(*e_.vx);
    e_.shape.y.push_back(*e_.vy);
    e_.shape.z.push_back(threeD ? e_.vz.value_or(0) : e_.elevation);
    // Cleared so that a following vertex without x or y is noticed instead of taking over these
    // values.
    e_.vx.reset();
    e_.vy.reset();
    e_.vz.reset();
  }

  void finishEntity() {
    if (e_.kind == Kind::None) return;
    // Resetting e_ leaves no entity open, so later values and faults are not charged to this one.
    Entity done = std::move(e_);
    e_ = Entity{};
    DxfPolyline& s = done.shape;
    if (done.kind == Kind::Line && done.fault.empty()) {
      if (!done.x1 || !done.y1 || !done.x2 || !done.y2) {
        done.fault = "an end point without x or y";
      } else {
        s.x = {*done.x1, *done.x2};
        s.y = {*done.y1, *done.y2};
        s.z = {done.z1.value_or(0), done.z2.value_or(0)};
      }
    }
    if (done.kind == Kind::LwPolyline && done.fault.empty()) {
      // value() compares the counts only when a y arrives, so a trailing x without its y shows up
      // here. The elevation becomes z before the conversion because it is measured along the
      // extrusion direction.
      if (s.x.size() != s.y.size())
        done.fault = "an x value without its y";
      else
        s.z.assign(s.x.size(), done.elevation);
    }
    if (done.mesh) {
      ++result.notRead[s.type];
      result.skipped.push_back("DXF line " + std::to_string(s.line) +
                               ": a polygon or polyface mesh is not line work; passed over");
      return;
    }
    if (done.fault.empty() && s.x.size() < 2) done.fault = "fewer than two vertices";
    // A 2-D entity drawn in another plane or seen from below (a mirrored view writes the
    // extrusion (0, 0, -1)) holds object coordinates; a 3-D polyline's are world coordinates.
    const bool twoD =
        done.kind == Kind::LwPolyline || (done.kind == Kind::Polyline && !(done.flags & 8));
    const double* n = done.extrusion;
    if (done.fault.empty() && twoD && !(n[0] == 0 && n[1] == 0 && n[2] == 1) &&
        !toWorld(n, s.x, s.y, s.z))
      done.fault = "its extrusion direction has no length";
    if (!done.fault.empty()) {
      ++result.notRead[s.type];
      result.skipped.push_back("DXF line " + std::to_string(s.line) + ": the " + s.type +
                               " entity is skipped: " + done.fault);
      return;
    }
    // Comes after the vertex count, so a closed polyline of one vertex is still rejected, and
    // after the conversion, so the repeated point is in world coordinates.
    if ((done.flags & 1) && done.kind != Kind::Line) {
      s.x.push_back(s.x.front());
      s.y.push_back(s.y.front());
      s.z.push_back(s.z.front());
    }
    result.polylines.push_back(std::move(s));
  }
};

}  // namespace

DxfLineWork readDxfLineWork(std::string_view text) {
  if (text.substr(0, 18) == "AutoCAD Binary DXF") return {};
  DxfGroupReader groups(text);
  Reader reader;
  bool first = true;
  while (const std::optional<DxfGroup> g = groups.next()) {
    if (first && g->malformed) return {};
    first = false;
    reader.group(*g);
  }
  // Not one complete pair was found, as in an empty text.
  if (first) return {};
  reader.end();
  reader.result.readable = true;
  return std::move(reader.result);
}

}  // namespace calvian::exchange
