/*
 * Builds a dam on the terrain model: finds where the faces meet the ground, joins them with a
 * crest patch and works out the wall's volume. The faces come first, because the crest is the hull
 * of their block vertices at crest height; the volume comes last, because it is taken over the
 * footprints and the crest found before. Results go straight into the caller's DamBuild as they
 * arise, so after a failure its handles tell the caller what to delete.
 */
#include "editor/dam_build.h"

#include <algorithm>
#include <cmath>

#include "editor/dam_volume_hooks.h"
#include "platform/graphics/object_api.h"
#include "remote/drift_codes.h"
#include "state/main_window_state.h"
#include "state/texts.h"
#include "terrain/default_variogram.h"

namespace calvian::editor {
namespace {

using val::Value;

const Value* fieldOf(const Value& v, const char* name) {
  return v.isStruct() ? v.findField(name) : nullptr;
}

double numberOr(const Value& v, const char* name, double fallback) {
  const Value* f = fieldOf(v, name);
  return f && f->isNumeric() && !f->isEmpty() ? f->number(0) : fallback;
}

// The inputs every call of this dam shares: the data, the method, the integration and the
// variogram; the reference is a surface given at the data points.
remote::VolumeInputs baseInputs(const DamInputs& in) {
  remote::VolumeInputs r;
  r.xcn = in.data.x;
  r.ycn = in.data.y;
  r.zcn = in.data.z;
  r.tipo = in.method;
  r.order = in.order;
  r.quadMethod = in.quadMethod;
  r.detalle = in.detalle;
  r.codigoReferencia = 1;
  r.NivelDeReferencia = 0;
  // The data points double as the reference points, so the caller must set Z to one height for
  // each of them before the call.
  r.X = in.data.x;
  r.Y = in.data.y;
  const Value& v = in.variograma;
  // A missing sill, range or model goes out as NaN, while P, r and b default to 0.
  r.Sill = numberOr(v, "Sill", NAN);
  r.Rango = numberOr(v, "Range", NAN);
  r.modelo = numberOr(v, "model", NAN);
  r.P = numberOr(v, "P", 0);
  // The power model's exponent and the shape parameter, as the contour request sends them.
  r.r = numberOr(v, "r", 0);
  r.b = numberOr(v, "b", 0);
  if (const Value* p = fieldOf(v, "Polin")) r.Polin = remote::driftFieldOf(*p);
  if (const Value* l = fieldOf(v, "linaje"); l && l->isChar()) r.linaje = l->str();
  return r;
}

// One calculation: its status checked (the check shows what went wrong), its volume usable.
bool call(const remote::VolumeInputs& inputs, DamBuild& out, DamFailure& failure,
          remote::VolumeAnswer& answer) {
  // Counted before the call, so a failed calculation is included.
  ++out.calls;
  answer = volumenEstandar(inputs);
  if (analizoErrores(answer.errText) != 0) {
    failure.shown = true;
    return false;
  }
  // The count is tested first because number(0) needs an element. A NaN or infinite volume also
  // stops the build, since one such term would spoil the whole sum.
  if (answer.SingleVolEstimate.numel() < 1 || !answer.SingleVolEstimate.isNumeric() ||
      !std::isfinite(answer.SingleVolEstimate.number(0))) {
    failure.message = texto("ERRORRepresaSinVolumen");
    return false;
  }
  return true;
}

void markDamPatches(const hg::Handles& patches, double layer) {
  for (hg::Handle h : patches) hg::set(h, {{"Tag", "represa"}, {"UserData", Value(layer)}});
}

hg::Handle drawPanel(const DamBlock& b, const DamInputs& in) {
  return hg::create(hg::Type::Patch, mainWindowState().ax,
                    {{"XData", Value::column(b.x)},
                     {"YData", Value::column(b.y)},
                     {"ZData", Value::column(b.z)},
                     {"FaceColor", in.colorFondoSuave},
                     {"Tag", "represa"},
                     {"UserData", Value(in.layer)}});
}

// A sloped face: the footprint where the face plane lies above the terrain, from a call on the
// negated terrain and plane (its cut areas are then the footprint), drawn as dam patches.
bool slopedFace(const DamInputs& in, const DamSide& side, const XYData& region, hg::Handles& drawn,
                std::vector<DamBlock>& blocks, DamBuild& out, DamFailure& failure) {
  const FacePlane plane = facePlane(side);
  remote::VolumeInputs q = baseInputs(in);
  // Negating both surfaces swaps above and below: ground at 10 under a plane at 15 becomes -10
  // over -15, which counts as cut.
  for (double& z : q.zcn) z = -z;
  q.XI = region.x;
  q.YI = region.y;
  q.quiereDesmontes = 1;
  q.Z.resize(q.X.size());
  for (std::size_t i = 0; i < q.X.size(); ++i) q.Z[i] = -plane.at(q.X[i], q.Y[i]);
  remote::VolumeAnswer a;
  if (!call(q, out, failure, a)) return false;
  blocks = blocksOf(a.CSdesmontes);
  // Back to real heights, which the drawing and the search for crest vertices need.
  for (DamBlock& b : blocks)
    for (double& z : b.z) z = -z;
  // No footprint is not a failure at this point; the face stays undrawn and adds no vertices to
  // the crest.
  if (blocks.empty()) return true;
  drawn = dibujoDesmontes(blocksValue(blocks));
  markDamPatches(drawn, in.layer);
  return true;
}

// Does not go through call(), so it has no failure to report. Panels are listed as they are drawn,
// so a throw midway leaves the earlier ones removable.
bool verticalFace(const DamInputs& in, const DamSide& side, hg::Handles& drawn,
                  std::vector<DamBlock>& blocks) {
  blocks = verticalPanels(sampleEdge(side.edgeX, side.edgeY, in.data, in.method, in.variograma),
                          in.values.cota);
  for (const DamBlock& b : blocks) drawn.push_back(drawPanel(b, in));
  return true;
}

// The wall volume under one sloped face: the terrain against the face plane over each footprint.
bool faceVolume(const DamInputs& in, const DamSide& side, const std::vector<DamBlock>& blocks,
                DamBuild& out, DamFailure& failure, double& sum) {
  const FacePlane plane = facePlane(side);
  for (const DamBlock& b : blocks) {
    remote::VolumeInputs q = baseInputs(in);
    q.XI = b.x;
    q.YI = b.y;
    q.Z.resize(q.X.size());
    for (std::size_t i = 0; i < q.X.size(); ++i) q.Z[i] = plane.at(q.X[i], q.Y[i]);
    remote::VolumeAnswer a;
    if (!call(q, out, failure, a)) return false;
    sum += a.SingleVolEstimate.number(0);
  }
  return true;
}

}  // namespace

// A crest of 0 means none was drawn, so a build that stopped early lists just its faces.
hg::Handles DamBuild::all() const {
  hg::Handles h = right;
  h.insert(h.end(), left.begin(), left.end());
  if (crest != 0) h.push_back(crest);
  return h;
}

bool hasUsableRange(const Value& variograma) {
  return terrain::usableVariogram(variograma);
}

// Data 300 long and 120 wide gives a range of 40.
Value defaultDamVariogram(const TerrainData& data) {
  return terrain::estimatedVariogram(
      terrain::estimatedSill(data.z),
      std::min(terrain::extentOf(data.x), terrain::extentOf(data.y)) / 3);
}

bool buildDam(const DamInputs& in, DamBuild& out, DamFailure& failure) {
  const DamBody& b = in.body;
  const XYData local = rototrasladar(b.frame.centro, b.frame.fi, in.data.x, in.data.y);
  std::optional<XYData> regions[2];
  const DamSide* sides[2] = {&b.right, &b.left};
  for (int s = 0; s < 2; ++s) {
    if (sides[s]->vertical()) continue;
    const auto band = bandPoints(local, in.values.distancia, b.y1, b.y2, s == 0);
    regions[s] = faceRegion(in.data.x, in.data.y, band, *sides[s]);
    // Both regions are settled before the first patch is drawn, so this failure leaves nothing to
    // remove.
    if (!regions[s]) {
      failure.message = texto("ERRORRepresaSinDatos");
      return false;
    }
  }
  hg::Handles* drawn[2] = {&out.right, &out.left};
  std::vector<DamBlock>* blocks[2] = {&out.rightBlocks, &out.leftBlocks};
  for (int s = 0; s < 2; ++s) {
    // regions[s] is set for sloped sides alone, so it may be dereferenced in that branch and no
    // other.
    const bool ok = sides[s]->vertical() ? verticalFace(in, *sides[s], *drawn[s], *blocks[s])
                                         : slopedFace(in, *sides[s], *regions[s], *drawn[s],
                                                      *blocks[s], out, failure);
    if (!ok) return false;
  }
  // The hull needs both faces: the vertices along one crest edge are collinear and enclose no
  // area.
  std::vector<DamBlock> all = out.rightBlocks;
  all.insert(all.end(), out.leftBlocks.begin(), out.leftBlocks.end());
  const double tolerance = crestHeightTolerance(b, in.values.cota, in.data.x, in.data.y);
  const std::optional<XYData> crest = crestHull(all, in.values.cota, tolerance);
  if (!crest) {
    // The faces reach the crest height along less than both crest edges: the terrain stands
    // above the crest there, whatever the data around it.
    failure.message = texto("ERRORRepresaSinCoronamiento");
    return false;
  }
  // Drawn before the volumes are known; if a later calculation fails, out.crest lets the caller
  // delete it.
  out.crest =
      hg::create(hg::Type::Patch, mainWindowState().ax,
                 {{"XData", Value::column(crest->x)},
                  {"YData", Value::column(crest->y)},
                  {"ZData", Value::column(std::vector<double>(crest->size(), in.values.cota))},
                  {"FaceColor", "b"},
                  {"Tag", "represa"},
                  {"UserData", Value(in.layer)}});
  double net = 0;
  // A vertical face covers no ground in plan, so it adds nothing to the sum.
  for (int s = 0; s < 2; ++s)
    if (!sides[s]->vertical() && !faceVolume(in, *sides[s], *blocks[s], out, failure, net))
      return false;
  remote::VolumeInputs q = baseInputs(in);
  q.XI = crest->x;
  q.YI = crest->y;
  q.Z.assign(q.X.size(), in.values.cota);
  remote::VolumeAnswer a;
  if (!call(q, out, failure, a)) return false;
  net += a.SingleVolEstimate.number(0);
  // The sum measures the terrain against the wall's surface, so its sign is turned: a net of -1200
  // is reported as 1200.
  out.volume = -net;
  return true;
}

}  // namespace calvian::editor
