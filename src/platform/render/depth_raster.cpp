#include "platform/render/depth_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/numeric/parallel_for.h"
#include "platform/render/polyline_clip.h"

namespace calvian::render {

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

std::uint32_t pixelOf(const Rgbf& rgb) {
  auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return 0xFF000000u | (c(rgb[0]) << 16) | (c(rgb[1]) << 8) | c(rgb[2]);
}

// std::floor or std::ceil and a cast to int, for a value well within the range of int: the
// cast rounds towards zero, so a value with a fraction goes one down or up where it went the
// wrong way.
int floorToInt(double v) {
  const int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}
int ceilToInt(double v) {
  const int i = static_cast<int>(v);
  return i < v ? i + 1 : i;
}

bool dashOn(const std::vector<double>& dashes, double total, double along) {
  if (dashes.empty() || total <= 0) return true;
  double pos = std::fmod(along, total);
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    if (pos < dashes[i]) return i % 2 == 0;
    pos -= dashes[i];
  }
  return false;
}

// The depth buffer and image of the last raster, kept for the next one of the same size: a
// frame then neither allocates nor touches fresh pages.
struct Spare {
  std::mutex lock;
  std::vector<float> depth;
  QImage image;
  std::vector<std::vector<std::uint32_t>> bins;
};
Spare& spare() {
  static Spare s;
  return s;
}

// A corner while clipping: camera coordinates, depth and colour.
struct Corner {
  double ex, ey, depth;
  Rgbf rgb;
};

Corner lerp(const Corner& a, const Corner& b, double t) {
  return {a.ex + t * (b.ex - a.ex),
          a.ey + t * (b.ey - a.ey),
          a.depth + t * (b.depth - a.depth),
          {static_cast<float>(a.rgb[0] + t * (b.rgb[0] - a.rgb[0])),
           static_cast<float>(a.rgb[1] + t * (b.rgb[1] - a.rgb[1])),
           static_cast<float>(a.rgb[2] + t * (b.rgb[2] - a.rgb[2]))}};
}

}  // namespace

struct DepthRaster::Batch {
  enum Kind { Triangles, Lines } kind = Triangles;
  bool owned = false;  // points, colours and indices in the raster's own storage, from offsets
  const Point* points = nullptr;
  const Rgbf* rgb = nullptr;
  const std::uint32_t* index = nullptr;
  std::size_t indexOffset = 0, count = 0;
  bool rgbPerPrimitive = false;
  double width = 1, bias = 0;
  std::vector<double> dashes;
  double dashTotal = 0;
  std::size_t alongOffset = 0;  // owned lines: where their dash starts are
  int chunks = 0;               // sorted into bands in this many chunks (0: not sorted)
  std::size_t firstList = 0;    // its first list of the bins
};

// What one band draws with.
struct DepthRaster::Band {
  DepthRaster& raster;
  int top, bottom;  // device rows, inclusive
  bool drawn = false;

  // A point of a line; its pixel value is made only where the point shows.
  template <typename PixelValue>
  void plot(int x, int y, double depth, double bias, const PixelValue& pixel) {
    const QRect& a = raster.area_;
    if (y < top || y > bottom || x < a.left() || x > a.right()) return;
    const std::size_t i =
        static_cast<std::size_t>(y - a.top()) * a.width() + static_cast<std::size_t>(x - a.left());
    float& stored = raster.depth_[i];
    if (!(depth - bias <= stored)) return;
    stored = static_cast<float>(std::min(depth, static_cast<double>(stored)));
    raster.pixels_[static_cast<std::size_t>(y - a.top()) * raster.stride_ + (x - a.left())] =
        pixel();
    drawn = true;
  }

  void triangle(const Point& a, const Point& b, const Point& c, const Rgbf& ca, const Rgbf& cb,
                const Rgbf& cc);
  void clippedTriangle(const Point* p[3], const Rgbf* rgb[3]);
  void line(const Point& a, const Point& b, const Rgbf& ca, const Rgbf& cb, const Batch& batch,
            double start);
  void segment(double ax, double ay, double ad, double bx, double by, double bd, const Rgbf& ca,
               const Rgbf& cb, const Batch& batch, double start);
};

void DepthRaster::Band::triangle(const Point& a, const Point& b, const Point& c, const Rgbf& ca,
                                 const Rgbf& cb, const Rgbf& cc) {
  const double t = std::min({a.y, b.y, c.y}), bt = std::max({a.y, b.y, c.y});
  if (!(bt >= top - 1) || !(t <= bottom + 1)) return;
  // The pixels whose centres may pass the corner weights' test below: a centre a distance d
  // outside the bounding box has a weight below -d / (2 extent), so with the test's tolerance
  // of 1e-9 and the rounding of the weights, a margin of a millionth of the extent (and of a
  // pixel) keeps every pixel that may be drawn. A small triangle then visits a pixel or two
  // instead of its whole rounded-out box, and the many triangles of a fine grid that hold no
  // pixel centre are left after a look at their rows. Rows and columns are limited to the band
  // and the area before they are rounded (which gives the same whole numbers, the limits being
  // whole), so what is rounded is within reach of an int: t and bt are neither NaN here nor an
  // infinity on the wrong side, and l and r are checked finite first.
  const double my = 1e-6 * (1 + (bt - t));
  const int y0 = ceilToInt(std::max<double>(top, t - 0.5 - my));
  const int y1 = floorToInt(std::min<double>(bottom, bt - 0.5 + my));
  if (y0 > y1) return;
  const double area2 = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (!(std::fabs(area2) > 1e-12)) return;
  const double l = std::min({a.x, b.x, c.x}), r = std::max({a.x, b.x, c.x});
  if (!std::isfinite(l + r + t + bt)) return;
  const QRect& box = raster.area_;
  const double mx = 1e-6 * (1 + (r - l));
  const int x0 = ceilToInt(std::max<double>(box.left(), l - 0.5 - mx));
  const int x1 = floorToInt(std::min<double>(box.right(), r - 0.5 + mx));
  if (x0 > x1) return;
  // Weights of a and b as planes over the device: w = kx * px + ky * py + k0.
  const double inv = 1 / area2;
  const double ax = -(c.y - b.y) * inv, ay = (c.x - b.x) * inv;
  const double a0 = ((c.y - b.y) * b.x - (c.x - b.x) * b.y) * inv;
  const double bx = -(a.y - c.y) * inv, by = (a.x - c.x) * inv;
  const double b0 = ((a.y - c.y) * c.x - (a.x - c.x) * c.y) * inv;
  constexpr double eps = -1e-9;
  const std::size_t stride = static_cast<std::size_t>(box.width());
  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5;
    float* zrow = raster.depth_.data() + static_cast<std::size_t>(y - box.top()) * stride;
    std::uint32_t* prow = raster.pixels_ + static_cast<std::size_t>(y - box.top()) * raster.stride_;
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5;
      const double wa = ax * px + ay * py + a0;
      const double wb = bx * px + by * py + b0;
      const double wc = 1 - wa - wb;
      if (wa < eps || wb < eps || wc < eps) continue;
      const double depth = wa * a.depth + wb * b.depth + wc * c.depth;
      float& stored = zrow[x - box.left()];
      if (!(depth <= stored)) continue;
      stored = static_cast<float>(depth);
      const Rgbf rgb{static_cast<float>(wa * ca[0] + wb * cb[0] + wc * cc[0]),
                     static_cast<float>(wa * ca[1] + wb * cb[1] + wc * cc[1]),
                     static_cast<float>(wa * ca[2] + wb * cb[2] + wc * cc[2])};
      prow[x - box.left()] = pixelOf(rgb);
      drawn = true;
    }
  }
}

// A triangle with a corner nearer than the near plane: the part beyond it, as a fan.
void DepthRaster::Band::clippedTriangle(const Point* p[3], const Rgbf* rgb[3]) {
  const Perspective& cam = raster.camera_;
  Corner in[3], out[4];
  for (int k = 0; k < 3; ++k) in[k] = {p[k]->ex, p[k]->ey, p[k]->depth, *rgb[k]};
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    const Corner& a = in[k];
    const Corner& b = in[(k + 1) % 3];
    const bool aIn = a.depth >= cam.near, bIn = b.depth >= cam.near;
    if (aIn) out[n++] = a;
    if (aIn != bIn) out[n++] = lerp(a, b, (cam.near - a.depth) / (b.depth - a.depth));
  }
  Point q[4];
  for (int k = 0; k < n; ++k) {
    const double f = cam.distance / out[k].depth;
    q[k] = {cam.centreX + out[k].ex * f, cam.centreY + out[k].ey * f, out[k].depth,
            static_cast<float>(out[k].ex), static_cast<float>(out[k].ey)};
  }
  for (int k = 2; k < n; ++k)
    triangle(q[0], q[k - 1], q[k], out[0].rgb, out[k - 1].rgb, out[k].rgb);
}

void DepthRaster::Band::segment(double ax, double ay, double ad, double bx, double by, double bd,
                                const Rgbf& ca, const Rgbf& cb, const Batch& batch, double start) {
  const double width = batch.width, reach = width + 1;
  if (std::max(ay, by) < top - reach || std::min(ay, by) > bottom + reach) return;
  const double dx = bx - ax, dy = by - ay;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  double t0 = 0, t1 = 1;
  const QRectF clip = QRectF(raster.area_).adjusted(-width, -width, width + 1, width + 1);
  // Both ends are finite here, so this is the rectangle's own test, inline.
  const double cl = clip.left(), cr = clip.right(), ct = clip.top(), cb2 = clip.bottom();
  const bool inside = ax >= cl && ax <= cr && ay >= ct && ay <= cb2 && bx >= cl && bx <= cr &&
                      by >= ct && by <= cb2;
  if (!inside) {
    QPointF pa(ax, ay), pb(bx, by);
    if (!clipSegment(pa, pb, clip, t0, t1)) return;
  }
  const bool dashed = !batch.dashes.empty();
  const double length = dashed ? std::sqrt(dx * dx + dy * dy) : 0.0;
  const int steps =
      std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0))));
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const int thick = width == 1 ? 1 : std::max(1, static_cast<int>(std::lround(width)));
  // One colour all along (an edge coloured per line): the blend of a colour with itself is
  // that colour, made into a pixel value once.
  const bool oneColour = ca == cb;
  const std::uint32_t onePixel = oneColour ? pixelOf(ca) : 0;
  const double lo = top - reach, hi = bottom + reach, span = t1 - t0;
  for (int k = 0; k <= steps; ++k) {
    // The first step is at t0 itself, (t1 - t0) * 0 / steps adds nothing, and a single step
    // adds the whole span.
    const double t = k == 0 ? t0 : steps == 1 ? t0 + span : t0 + span * k / steps;
    const double y = ay + t * dy;
    if (y < lo || y > hi) continue;
    if (dashed && !dashOn(batch.dashes, batch.dashTotal, start + t * length)) continue;
    const double x = ax + t * dx;
    const double depth = ad + t * (bd - ad);
    auto blend = [&] {
      return Rgbf{static_cast<float>(ca[0] + t * (cb[0] - ca[0])),
                  static_cast<float>(ca[1] + t * (cb[1] - ca[1])),
                  static_cast<float>(ca[2] + t * (cb[2] - ca[2]))};
    };
    if (thick == 1) {
      const int px = floorToInt(x), py = floorToInt(y);
      if (oneColour)
        plot(px, py, depth, batch.bias, [&] { return onePixel; });
      else
        plot(px, py, depth, batch.bias, [&] { return pixelOf(blend()); });
      continue;
    }
    const std::uint32_t pixel = pixelOf(blend());
    // Wide lines grow across their direction.
    for (int w = 0; w < thick; ++w) {
      const double off = w - (thick - 1) / 2.0;
      const int px = floorToInt(x + (xMajor ? 0 : off));
      const int py = floorToInt(y + (xMajor ? off : 0));
      plot(px, py, depth, batch.bias, [&] { return pixel; });
    }
  }
}

void DepthRaster::Band::line(const Point& a, const Point& b, const Rgbf& ca, const Rgbf& cb,
                             const Batch& batch, double start) {
  const Perspective& cam = raster.camera_;
  if (!raster.perspective_ || (a.depth >= cam.near && b.depth >= cam.near)) {
    segment(a.x, a.y, a.depth, b.x, b.y, b.depth, ca, cb, batch, start);
    return;
  }
  if (a.depth < cam.near && b.depth < cam.near) return;
  Corner ea{a.ex, a.ey, a.depth, ca}, eb{b.ex, b.ey, b.depth, cb};
  const Corner cut = lerp(ea, eb, (cam.near - a.depth) / (b.depth - a.depth));
  (a.depth < cam.near ? ea : eb) = cut;
  const double fa = cam.distance / ea.depth, fb = cam.distance / eb.depth;
  segment(cam.centreX + ea.ex * fa, cam.centreY + ea.ey * fa, ea.depth, cam.centreX + eb.ex * fb,
          cam.centreY + eb.ey * fb, eb.depth, ea.rgb, eb.rgb, batch, start);
}

DepthRaster::DepthRaster(const QRect& area) : area_(area) {
  Spare& s = spare();
  const std::lock_guard<std::mutex> hold(s.lock);
  const QSize size(std::max(1, area.width()), std::max(1, area.height()));
  const std::size_t cells = static_cast<std::size_t>(size.width()) * size.height();
  depth_ = std::move(s.depth);
  if (depth_.size() != cells) depth_.assign(cells, kFar);
  if (s.image.size() == size && s.image.format() == QImage::Format_ARGB32_Premultiplied) {
    image_ = std::move(s.image);
  } else {
    image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  }
  s.image = QImage();
  bins_ = std::move(s.bins);
}

DepthRaster::~DepthRaster() {
  Spare& s = spare();
  const std::lock_guard<std::mutex> hold(s.lock);
  s.depth = std::move(depth_);
  s.image = std::move(image_);
  s.bins = std::move(bins_);
}

void DepthRaster::setPerspective(const Perspective& p) {
  perspective_ = true;
  camera_ = p;
}

DepthRaster::Batch& DepthRaster::ownBatch(int kind, double width, double bias,
                                          const std::vector<double>& dashes) {
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    if (last.owned && last.kind == kind &&
        (kind == Batch::Triangles ||
         (last.width == width && last.bias == bias && last.dashes == dashes)))
      return last;
  }
  Batch b;
  b.kind = static_cast<Batch::Kind>(kind);
  b.owned = true;
  b.indexOffset = ownIndex_.size();
  b.alongOffset = ownAlong_.size();
  b.width = width;
  b.bias = bias;
  b.dashes = dashes;
  for (double d : dashes) b.dashTotal += d;
  batches_.push_back(std::move(b));
  return batches_.back();
}

std::uint32_t DepthRaster::ownPoint(const Vertex& v) {
  ownPoints_.push_back({v.at.x(), v.at.y(), v.depth, v.ex, v.ey});
  ownRgb_.push_back(v.rgb);
  return static_cast<std::uint32_t>(ownPoints_.size() - 1);
}

void DepthRaster::fillTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  Batch& batch = ownBatch(Batch::Triangles, 1, 0, {});
  for (const Vertex* v : {&a, &b, &c}) ownIndex_.push_back(ownPoint(*v));
  ++batch.count;
}

void DepthRaster::drawLine(const Vertex& a, const Vertex& b, double width, double bias,
                           const std::vector<double>& dashes, double& along) {
  Batch& batch = ownBatch(Batch::Lines, width, bias, dashes);
  ownIndex_.push_back(ownPoint(a));
  ownIndex_.push_back(ownPoint(b));
  ownAlong_.push_back(along);
  ++batch.count;
  const double dx = b.at.x() - a.at.x(), dy = b.at.y() - a.at.y();
  along += std::sqrt(dx * dx + dy * dy);
}

void DepthRaster::addTriangles(const Point* points, const Rgbf* rgb, bool rgbPerTriangle,
                               const std::uint32_t* index, std::size_t triangles) {
  if (triangles == 0) return;
  Batch b;
  b.points = points;
  b.rgb = rgb;
  b.rgbPerPrimitive = rgbPerTriangle;
  b.index = index;
  b.count = triangles;
  batches_.push_back(std::move(b));
}

void DepthRaster::addLines(const Point* points, const Rgbf* rgb, bool rgbPerLine,
                           const std::uint32_t* index, std::size_t lines, double width,
                           double bias) {
  if (lines == 0) return;
  Batch b;
  b.kind = Batch::Lines;
  b.points = points;
  b.rgb = rgb;
  b.rgbPerPrimitive = rgbPerLine;
  b.index = index;
  b.count = lines;
  b.width = width;
  b.bias = bias;
  batches_.push_back(std::move(b));
}

// The rows primitives [from, to) of a batch may touch, or all rows when one is cut by the near
// plane.
inline std::pair<double, double> DepthRaster::rowsOf(const Batch& b, const Point* pts,
                                                     const std::uint32_t* index, std::size_t from,
                                                     std::size_t to) const {
  const std::size_t corners = b.kind == Batch::Triangles ? 3 : 2;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (std::size_t k = corners * from; k < corners * to; ++k) {
    const Point& p = pts[index[k]];
    if (perspective_ && !(p.depth >= camera_.near)) return {-HUGE_VAL, HUGE_VAL};
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  const double reach = (b.kind == Batch::Triangles ? 0 : b.width) + 2;
  return {lo - reach, hi + reach};
}

void DepthRaster::drawPrimitive(Band& band, const Batch& b, const Point* pts, const Rgbf* rgb,
                                const std::uint32_t* idx, std::size_t n) {
  if (b.kind == Batch::Triangles) {
    const std::uint32_t* i = idx + 3 * n;
    const Point* p[3] = {&pts[i[0]], &pts[i[1]], &pts[i[2]]};
    const Rgbf* c[3] = {&rgb[i[0]], &rgb[i[1]], &rgb[i[2]]};
    if (b.rgbPerPrimitive) c[0] = c[1] = c[2] = &rgb[n];
    if (perspective_ &&
        (p[0]->depth < camera_.near || p[1]->depth < camera_.near || p[2]->depth < camera_.near)) {
      band.clippedTriangle(p, c);
    } else {
      band.triangle(*p[0], *p[1], *p[2], *c[0], *c[1], *c[2]);
    }
    return;
  }
  const std::uint32_t* i = idx + 2 * n;
  const double start = b.owned ? ownAlong_[b.alongOffset + n] : 0.0;
  const Rgbf& ca = b.rgbPerPrimitive ? rgb[n] : rgb[i[0]];
  const Rgbf& cb = b.rgbPerPrimitive ? rgb[n] : rgb[i[1]];
  band.line(pts[i[0]], pts[i[1]], ca, cb, b, start);
}

// Large batches are sorted into the bands first, chunk by chunk in parallel, so that a band
// reads only what may touch it, still in drawing order. They are sorted in runs of neighbours
// (a batch keeps neighbouring primitives together, so a run seldom spans more than a band or
// two): a band then visits a few primitives that draw nothing there, but sorting costs one entry
// per run instead of one per primitive.
namespace {
constexpr std::size_t kRun = 16;
}

void DepthRaster::binBatches(int bands, int bandRows) {
  std::size_t lists = 0;
  for (Batch& b : batches_) {
    b.chunks =
        b.owned || b.count < 8192 ? 0 : static_cast<int>(std::min<std::size_t>(64, b.count / 4096));
    b.firstList = lists;
    lists += static_cast<std::size_t>(b.chunks) * bands;
  }
  if (bins_.size() < lists) bins_.resize(lists);
  for (std::size_t l = 0; l < lists; ++l) bins_[l].clear();
  for (const Batch& b : batches_) {
    if (b.chunks == 0) continue;
    const int chunks = b.chunks;
    num::parallelFor(std::size_t(chunks), [&](std::size_t part) {
      const int k = int(part);
      const std::size_t from = b.count * k / chunks, to = b.count * (k + 1) / chunks;
      std::vector<std::uint32_t>* row = &bins_[b.firstList + static_cast<std::size_t>(k) * bands];
      // Rows to bands by a product: rounding can only move a run's reach (two rows beyond what
      // it touches) by a hair, never out of a band it touches.
      const double perRow = 1.0 / bandRows, top = area_.top();
      for (std::size_t n = from; n < to; n += kRun) {
        const auto [lo, hi] = rowsOf(b, b.points, b.index, n, std::min(n + kRun, to));
        if (!(lo <= hi)) continue;
        const double first = std::floor((lo - top) * perRow);
        const double last = std::floor((hi - top) * perRow);
        const int b0 = static_cast<int>(std::clamp(first, 0.0, bands - 1.0));
        const int b1 = static_cast<int>(std::clamp(last, 0.0, bands - 1.0));
        if (last < 0 || first > bands - 1) continue;
        for (int band = b0; band <= b1; ++band) row[band].push_back(static_cast<std::uint32_t>(n));
      }
    });
  }
}

void DepthRaster::renderBand(int index, int bands, int top, int bottom, bool& drawn) {
  for (int y = top; y <= bottom; ++y) {
    std::fill_n(depth_.data() + static_cast<std::size_t>(y - area_.top()) * area_.width(),
                area_.width(), kFar);
    std::fill_n(pixels_ + static_cast<std::size_t>(y - area_.top()) * stride_, area_.width(), 0u);
  }
  Band band{*this, top, bottom};
  for (const Batch& b : batches_) {
    const Point* pts = b.owned ? ownPoints_.data() : b.points;
    const Rgbf* rgb = b.owned ? ownRgb_.data() : b.rgb;
    const std::uint32_t* idx = b.owned ? ownIndex_.data() + b.indexOffset : b.index;
    if (b.chunks == 0) {
      for (std::size_t n = 0; n < b.count; ++n) drawPrimitive(band, b, pts, rgb, idx, n);
      continue;
    }
    for (int k = 0; k < b.chunks; ++k) {
      const std::size_t to = b.count * (k + 1) / b.chunks;
      for (std::uint32_t run : bins_[b.firstList + static_cast<std::size_t>(k) * bands + index])
        for (std::size_t n = run; n < std::min<std::size_t>(run + kRun, to); ++n)
          drawPrimitive(band, b, pts, rgb, idx, n);
    }
  }
  drawn = band.drawn;
}

void DepthRaster::render() {
  rendered_ = true;
  if (batches_.empty() || area_.isEmpty()) {
    empty_ = true;
    std::fill(depth_.begin(), depth_.end(), kFar);
    return;
  }
  // Each pixel sees the same primitives in the same order in whichever band it falls, so the
  // bands only share out the work; more bands than threads even it out.
  const int rows = area_.height();
  const int threads = int(num::threadCount());
  const int parts = std::min(std::max(1, rows / 8), threads > 1 ? 4 * threads : 1);
  const int bandRows = (rows + parts - 1) / parts;
  pixels_ = reinterpret_cast<std::uint32_t*>(image_.bits());
  stride_ = static_cast<std::size_t>(image_.bytesPerLine()) / sizeof(std::uint32_t);
  binBatches(parts, bandRows);
  std::vector<char> drawn(static_cast<std::size_t>(parts), 0);
  num::parallelFor(std::size_t(parts), [&](std::size_t at) {
    const int part = int(at), count = parts;
    bool d = false;
    const int top = area_.top() + part * bandRows;
    if (top <= area_.bottom())
      renderBand(part, count, top, std::min(area_.bottom(), top + bandRows - 1), d);
    drawn[static_cast<std::size_t>(part)] = d;
  });
  empty_ = std::none_of(drawn.begin(), drawn.end(), [](char d) { return d != 0; });
}

float DepthRaster::depthAt(int x, int y) const {
  if (!rendered_ || empty_ || !area_.contains(x, y)) return kFar;
  return depth_[static_cast<std::size_t>(y - area_.top()) * area_.width() +
                static_cast<std::size_t>(x - area_.left())];
}

}  // namespace calvian::render
