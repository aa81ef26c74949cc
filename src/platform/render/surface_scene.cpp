/*
 * Turns a surface grid into coloured triangles and lines for the depth raster, redoing only the
 * stages whose inputs changed. draw runs them in order: makeColours picks the drawn cells and
 * their colours, makeNormals reads that list of cells, project places the nodes, and shade lights
 * the colours using the normals. Each stage's inputs are kept beside its result for comparison.
 * The grid is not compared, so a scene must stay with one unchanging grid; surfaceData ensures
 * this by making a new scene for new data.
 */
#include "platform/render/surface_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/parallel_for.h"
#include "platform/render/color_mapping.h"
#include "platform/render/drawn_item.h"

namespace calvian::render {

namespace {

// Real channels run from 0 to 255, so a negative red is enough for hasColour to tell this apart.
constexpr Rgbf kNoColour{-1, -1, -1};

Rgbf rgbf(QRgb c) {
  return {static_cast<float>(qRed(c)), static_cast<float>(qGreen(c)), static_cast<float>(qBlue(c))};
}

bool hasColour(const Rgbf& c) {
  return c[0] >= 0;
}

// The colour of colour data element i, or kNoColour.
Rgbf dataColour(const SurfaceGrid& g, std::size_t i, const ColorMapping* colors) {
  std::optional<QRgb> rgb;
  if (g.truecolor) {
    const std::size_t plane = g.nodes();
    // Red, green and blue lie in planes of one value per node: with 12 nodes, node 5 reads
    // elements 5, 17 and 29.
    rgb = truecolor(g.c[i], g.c[i + plane], g.c[i + 2 * plane]);
  } else if (colors && i < g.c.size()) {
    rgb = colors->indexed(g.c[i], g.scaled);
  }
  return rgb ? rgbf(*rgb) : kNoColour;
}

// Flat and Interp give a node the same colour; they differ in how makeColours spreads it over
// cells and lines.
Rgbf nodeColour(const SurfaceColoring& k, const SurfaceGrid& g, std::size_t i,
                const ColorMapping* colors) {
  switch (k.source) {
    case SurfaceColoring::Fixed:
      return rgbf(k.fixed.rgb());
    case SurfaceColoring::Flat:
    case SurfaceColoring::Interp:
      // The cached colour data are empty when the object's did not cover the grid, and then
      // nothing is coloured from them.
      return g.c.size() >= g.nodes() ? dataColour(g, i, colors) : kNoColour;
    default:
      return kNoColour;
  }
}

// Splits [0, n) into parts of about 8192 units of work (`cost` per item) and runs
// job(begin, end) on each, in parallel.
template <typename Job>
void inChunks(std::size_t n, const Job& job, std::size_t cost = 1) {
  // 100000 items of cost 1 make 12 parts; 200 columns of 100 rows, with the rows as cost, make 2.
  // The count stays between 1 and 64.
  const int parts =
      static_cast<int>(std::min<std::size_t>(64, std::max<std::size_t>(1, n * cost / 8192)));
  num::parallelFor(std::size_t(parts), [&](std::size_t part) {
    // A part ends where the next begins, by the same formula, so rounding leaves no gap or
    // overlap: 100000 items in 12 parts split at 8333, 16666 and so on.
    job(n * part / std::size_t(parts), n * (part + 1) / std::size_t(parts));
  });
}

}  // namespace

bool SurfaceGrid::finiteAt(std::size_t i) const {
  // Undoes i = r + col * rows: with 4 rows, node 9 is row 1, column 2.
  const int r = static_cast<int>(i % rows), col = static_cast<int>(i / rows);
  return std::isfinite(xAt(r, col)) && std::isfinite(yAt(r, col)) && std::isfinite(z[i]);
}

void SurfaceScene::makeColours(const SurfaceGrid& g, const SurfaceColoring& faces,
                               const SurfaceColoring& edges, const std::string& meshStyle,
                               bool perCell, const ColorMapping* colors) {
  const std::size_t n = g.nodes();
  const int rows = g.rows;
  // char and not bool, because vector<bool> packs elements into shared words and the parallel
  // writes would collide.
  std::vector<char> finite(n);
  inChunks(n, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) finite[i] = g.finiteAt(i);
  });
  auto cellFinite = [&](int r, int c) {
    // Cells outside the grid count as not finite, so the edge loop can ask about r - 1 or c - 1 at
    // the border.
    if (r < 0 || c < 0 || r + 1 >= g.rows || c + 1 >= g.cols) return false;
    const std::size_t i = r + c * std::size_t(rows);
    return finite[i] && finite[i + 1] && finite[i + rows] && finite[i + rows + 1];
  };
  // Faces.
  std::vector<Rgbf> node(n, kNoColour);
  if (faces.source != SurfaceColoring::None)
    inChunks(n, [&](std::size_t i0, std::size_t i1) {
      for (std::size_t i = i0; i < i1; ++i) node[i] = nodeColour(faces, g, i, colors);
    });
  // Lighting per cell needs one colour per triangle even for "interp" faces, which then take the
  // colour of the cell's first corner.
  facePerTriangle_ = perCell || faces.source == SurfaceColoring::Flat;
  triangles_.clear();
  triangleCell_.clear();
  faceRgb_.clear();
  if (faces.source != SurfaceColoring::None) {
    const std::size_t cells = static_cast<std::size_t>(g.rows - 1) * (g.cols - 1);
    triangles_.reserve(6 * cells);
    triangleCell_.reserve(2 * cells);
    if (facePerTriangle_) faceRgb_.reserve(2 * cells);
    for (int c = 0; c + 1 < g.cols; ++c) {
      for (int r = 0; r + 1 < g.rows; ++r) {
        if (!cellFinite(r, c)) continue;
        const auto i = static_cast<std::uint32_t>(r + c * std::size_t(rows));
        const std::uint32_t q[4] = {i, i + 1, i + 1 + rows, i + static_cast<std::uint32_t>(rows)};
        if (facePerTriangle_) {
          // A cell with one colour needs only its first corner coloured; otherwise a single
          // uncoloured corner drops it, as the colours run across the cell.
          if (!hasColour(node[i])) continue;
          faceRgb_.push_back(node[i]);
          faceRgb_.push_back(node[i]);
        } else if (!std::all_of(q, q + 4, [&](std::uint32_t k) { return hasColour(node[k]); })) {
          continue;
        }
        // With 4 rows, cell 9 has corners 9, 10, 14, 13 and gives triangles 9, 10, 14 and 9, 14,
        // 13, which share a diagonal and turn the same way.
        triangles_.insert(triangles_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        // Stored once per triangle, so that shade can index by triangle; makeNormals relies on the
        // pairs and steps by two.
        triangleCell_.push_back(i);
        triangleCell_.push_back(i);
      }
    }
    // Here faceRgb_ is indexed by node, and in the other case by triangle. facePerTriangle_ tells
    // which.
    if (!facePerTriangle_) faceRgb_ = std::move(node);
  }
  // Edges between neighbouring nodes that border a drawn cell; "flat" ones take the colour of
  // their first node.
  edges_.clear();
  edgeRgb_.clear();
  // Fixed colours also go one per line.
  edgePerLine_ = edges.source != SurfaceColoring::Interp;
  if (edges.source == SurfaceColoring::None) return;
  // A node starts at most two lines, of two indices each.
  edges_.reserve(4 * n);
  if (edgePerLine_) edgeRgb_.reserve(2 * n);
  std::vector<Rgbf> edgeNode(n);
  inChunks(n, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) edgeNode[i] = nodeColour(edges, g, i, colors);
  });
  auto add = [&](std::size_t a, std::size_t b, bool bordersCell) {
    // Both ends need a colour, even when the line shows only the first.
    if (!bordersCell || !hasColour(edgeNode[a]) || !hasColour(edgeNode[b])) return;
    edges_.push_back(static_cast<std::uint32_t>(a));
    edges_.push_back(static_cast<std::uint32_t>(b));
    if (edgePerLine_) edgeRgb_.push_back(edgeNode[a]);
  };
  for (int c = 0; c < g.cols; ++c) {
    for (int r = 0; r < g.rows; ++r) {
      const std::size_t i = r + c * std::size_t(rows);
      // A node links only to the next column and the next row, so no line is added twice. This one
      // lies between cells (r, c) and (r - 1, c), and either being finite is enough, whether or
      // not faces are drawn.
      if (meshStyle != "column" && c + 1 < g.cols)
        add(i, i + rows, cellFinite(r, c) || cellFinite(r - 1, c));
      if (meshStyle != "row" && r + 1 < g.rows)
        add(i, i + 1, cellFinite(r, c) || cellFinite(r, c - 1));
    }
  }
  if (!edgePerLine_) edgeRgb_ = std::move(edgeNode);
}

// The unit normal of each drawn cell, then per node the sum over its drawn cells in the order
// of their index, made unit. Both passes run on column chunks in parallel.
void SurfaceScene::makeNormals(const SurfaceGrid& g, const hg::Point3& aspect, bool perCell) {
  const std::size_t n = g.nodes();
  const std::size_t rows = static_cast<std::size_t>(g.rows);
  // The scaling matches the scene units in which the lights and the eye are given.
  const Vec3 s{1 / aspect[0], 1 / aspect[1], 1 / aspect[2]};
  std::vector<char> drawn(n, 0);
  // Needs the cell list from makeColours. Cells left out there do not bend the normals of their
  // neighbours.
  for (std::size_t t = 0; t < triangleCell_.size(); t += 2) drawn[triangleCell_[t]] = 1;
  std::vector<Vec3> cell(n);
  inChunks(
      static_cast<std::size_t>(g.cols - 1),
      [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
          const int ci = static_cast<int>(c);
          for (int r = 0; r + 1 < g.rows; ++r) {
            const std::size_t i = r + c * rows;
            if (!drawn[i]) continue;
            auto at = [&](int rr, int cc) {
              return Vec3{g.xAt(rr, cc) * s[0], g.yAt(rr, cc) * s[1], g.z[rr + cc * rows] * s[2]};
            };
            // polygonNormal sums over successive edges, so the corners must go round the cell.
            const Vec3 pts[4] = {at(r, ci), at(r + 1, ci), at(r + 1, ci + 1), at(r, ci + 1)};
            Vec3 normal = polygonNormal(pts, 4);
            const double len =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            // Unit length gives large and small cells equal weight in a node's sum. A cell without
            // area keeps a zero normal and adds nothing.
            if (len > 0) normal = {normal[0] / len, normal[1] / len, normal[2] / len};
            cell[i] = normal;
          }
        }
      },
      rows);
  normals_.assign(n, {0, 0, 0});
  auto toFloat = [](const Vec3& v) {
    return std::array<float, 3>{static_cast<float>(v[0]), static_cast<float>(v[1]),
                                static_cast<float>(v[2])};
  };
  if (perCell) {
    // The cell's normal is stored at its first corner, the index that triangleCell_ holds and
    // shade looks up.
    for (std::size_t i = 0; i < n; ++i)
      if (drawn[i]) normals_[i] = toFloat(cell[i]);
    return;
  }
  // A node on a chunk's border reads cells of the neighbouring chunk, so the cell normals must be
  // complete before this pass.
  inChunks(
      static_cast<std::size_t>(g.cols),
      [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
          for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t k = r + c * rows;
            Vec3 v{0, 0, 0};
            // The cells with this node as a corner, by increasing index.
            const bool up = r > 0, left = c > 0;
            const bool down = r + 1 < rows, right = c + 1 < static_cast<std::size_t>(g.cols);
            // With 4 rows, node 5 touches cells 0, 1, 4 and 5. At the grid's border these unsigned
            // indices can wrap, so valid must be tested before one is used.
            const std::size_t around[4] = {k - 1 - rows, k - rows, k - 1, k};
            const bool valid[4] = {up && left, down && left, up && right, down && right};
            for (int q = 0; q < 4; ++q)
              if (valid[q] && drawn[around[q]])
                for (int d = 0; d < 3; ++d) v[d] += cell[around[q]][d];
            const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (len > 0) normals_[k] = toFloat({v[0] / len, v[1] / len, v[2] / len});
          }
        }
      },
      rows);
}

void SurfaceScene::project(const DepthPass& pass, const SurfaceGrid& g) {
  const Projector& p = pass.frame.projector();
  // The points depend only on the grid and the projector, so new colours or lights do not redo
  // them.
  if (projected_ == p && points_.size() == g.nodes()) return;
  projected_ = p;
  points_.resize(g.nodes());
  inChunks(
      static_cast<std::size_t>(g.cols),
      [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
          for (int r = 0; r < g.rows; ++r) {
            const std::size_t i = r + c * std::size_t(g.rows);
            // Non-finite nodes are projected too, but no triangle or line refers to them.
            points_[i] =
                p.point(g.xAt(r, static_cast<int>(c)), g.yAt(r, static_cast<int>(c)), g.z[i]);
          }
        }
      },
      static_cast<std::size_t>(g.rows));
}

void SurfaceScene::shade(const DepthPass& pass, const SurfaceGrid& g, const Material& material,
                         bool perCell) {
  const SceneLighting& light = pass.lighting;
  // Changed triangles, colours or normals do not show in this test; draw clears shadedLighting_
  // for those.
  if (shadedLighting_ == light && shadedMaterial_ == material) return;
  shadedLighting_ = light;
  shadedMaterial_ = material;
  const int rows = g.rows;
  auto scenePoint = [&](std::size_t i) {
    const int r = static_cast<int>(i % rows), c = static_cast<int>(i / rows);
    return light.toScene(g.xAt(r, c), g.yAt(r, c), g.z[i]);
  };
  auto normalOf = [&](std::size_t i) {
    return Vec3{normals_[i][0], normals_[i][1], normals_[i][2]};
  };
  if (perCell || facePerTriangle_) {
    // One colour per triangle, lit at the first corner of its cell.
    shaded_.resize(faceRgb_.size());
    // In this mode faceRgb_ and triangleCell_ both have one element per triangle, so t serves for
    // both.
    inChunks(faceRgb_.size(), [&](std::size_t t0, std::size_t t1) {
      for (std::size_t t = t0; t < t1; ++t) {
        const std::size_t i = triangleCell_[t];
        shaded_[t] = light.shade(material, scenePoint(i), normalOf(i), faceRgb_[t]);
      }
    });
    return;
  }
  shaded_.resize(faceRgb_.size());
  // One colour per node. Nodes without a colour are skipped, and no triangle uses them, since
  // makeColours asks for four coloured corners.
  inChunks(faceRgb_.size(), [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i)
      if (hasColour(faceRgb_[i]))
        shaded_[i] = light.shade(material, scenePoint(i), normalOf(i), faceRgb_[i]);
  });
}

void SurfaceScene::draw(DepthPass& pass, const SurfaceGrid& g, const SurfaceColoring& faces,
                        const SurfaceColoring& edges, const std::string& faceLighting,
                        const std::string& meshStyle, const Material& material, double lineWidth) {
  if (g.rows < 2 || g.cols < 2) return;
  const bool lit =
      pass.lighting.lit() && faceLighting != "none" && faces.source != SurfaceColoring::None;
  // False while nothing is lit, so the first light to appear under flat lighting makes the colours
  // anew.
  const bool perCell = lit && faceLighting == "flat";
  const std::vector<QRgb> noMap;
  const std::vector<QRgb>& map = pass.colors ? pass.colors->colormap() : noMap;
  const std::array<double, 2> limits =
      pass.colors ? pass.colors->limits() : std::array<double, 2>{0, 1};
  if (!coloursMade_ || map != colormap_ || limits != limits_ || perCell != lightingPerCell_ ||
      faces != madeFaces_ || edges != madeEdges_ || meshStyle != madeMeshStyle_) {
    makeColours(g, faces, edges, meshStyle, perCell, pass.colors);
    madeFaces_ = faces;
    madeEdges_ = edges;
    madeMeshStyle_ = meshStyle;
    colormap_ = map;
    limits_ = limits;
    lightingPerCell_ = perCell;
    coloursMade_ = true;
    // NaN equals nothing, not even itself, so the next lit draw is sure to call makeNormals. Unlit
    // draws leave it so and spend no time on normals.
    aspect_ = {NAN, NAN, NAN};  // the triangles may have changed
    shadedLighting_.reset();
  }
  if (lit) {
    const hg::Point3 aspect = pass.frame.view().dataAspectRatio();
    if (aspect != aspect_) {
      // Flat colours take the cell's normal even under smooth lighting, because shade computes one
      // colour per triangle for them.
      makeNormals(g, aspect, perCell || facePerTriangle_);
      aspect_ = aspect;
      // The colours were lit with the old normals.
      shadedLighting_.reset();
    }
  }
  project(pass, g);
  if (!triangles_.empty()) {
    // Without lighting the face colours go to the raster as they are.
    const Rgbf* rgb = faceRgb_.data();
    if (lit) {
      shade(pass, g, material, perCell);
      rgb = shaded_.data();
    }
    pass.raster.addTriangles(points_.data(), rgb, facePerTriangle_, triangles_.data(),
                             triangles_.size() / 3);
  }
  // Lines keep their own colours and are not lit. Widths under one pixel are raised to one.
  if (!edges_.empty())
    pass.raster.addLines(points_.data(), edgeRgb_.data(), edgePerLine_, edges_.data(),
                         edges_.size() / 2, std::max(1.0, lineWidth), pass.lineBias);
}

}  // namespace calvian::render
