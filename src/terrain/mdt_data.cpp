#include "terrain/mdt_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/parallel_for.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"

namespace calvian::terrain {

using val::Value;

namespace {

Ring ringOf(hg::Handle h) {
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  return {{x.begin(), x.end()}, {y.begin(), y.end()}};
}

const Value* preference(const char* field) {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* v = prefs.isStruct() ? prefs.findField(field) : nullptr;
  return v && v->isNumeric() && !v->isEmpty() ? v : nullptr;
}

Value ringsValue(const std::vector<Ring>& rings) {
  std::vector<Value> cells;
  for (const Ring& r : rings) cells.push_back(Value::cellRow({Value::row(r.x), Value::row(r.y)}));
  return Value::cellRow(std::move(cells));
}

}  // namespace

bool dataObjectAlive(hg::Handle h) {
  if (!hg::ishandle(h)) return false;
  const Value& u = hg::userDataOf(h);
  return !(u.isNumeric() && u.numel() == 1 && u.number(0) == -2);
}

namespace {

using Row = std::array<double, 4>;
constexpr std::size_t kPart = 16384;

// Reads the chosen points in parts on every core (a survey's points by the million), handing
// each row to put(part, place, row), every place in [0, points) once; nullopt when one of them is
// gone, else whether every one is selected. When the points were chosen in a table of the drawing,
// a point that still reads its values in its row there is read in the table's columns directly,
// as it shows them.
template <typename Put>
std::optional<bool> readChosen(const DataRows& chosen, Put&& put) {
  const DataOwners points = chosen.owners();
  const DataRowsInTable* table = chosen.table();
  const std::size_t n = points.size(), parts = (n + kPart - 1) / kPart;
  std::vector<char> gone(parts, 0), unselected(parts, 0);
  hg::onEveryCore(parts, [&](std::size_t k) {
    const std::size_t begin = k * kPart, count = std::min(n, begin + kPart) - begin;
    hg::ShownValues reader({hg::prop::XData, hg::prop::YData, hg::prop::ZData});
    // The part's owners side by side, as the walk takes them.
    const DataOwners part = points.part(begin, count);
    const hg::Handles owners(part.begin(), part.end());
    // The part's flags are kept here and written to the shared lists once, at its end:
    // neighbouring parts' flags share cache lines.
    std::size_t at = begin;
    bool partGone = false, partUnselected = false;
    hg::forEachObject(owners, [&](const hg::ShownObject& o) {
      if (partGone) return;
      const Value& u = o.userData();
      if (u.isNumeric() && u.numel() == 1 && u.number(0) == -2) {
        partGone = true;
        return;
      }
      Row r;
      if (const std::size_t row = table ? table->rowOf(at) : 0;
          table && o.readsTableRow(table->at, row)) {
        r = {table->at.x[row], table->at.y[row], table->at.z[row], o.handle()};
      } else {
        const auto v = reader.read(o);
        const auto x = hg::ShownValues::numbers(*v[0]), y = hg::ShownValues::numbers(*v[1]),
                   z = hg::ShownValues::numbers(*v[2]);
        if (x.empty() || y.empty()) {
          partGone = true;
          return;
        }
        r = {x[0], y[0], z.empty() ? 0.0 : z[0], o.handle()};
      }
      put(k, at++, r);
      if (!o.selected()) partUnselected = true;
    });
    // Handles of no live object are passed over by the walk.
    if (at != begin + count) partGone = true;
    gone[k] = partGone;
    unselected[k] = partUnselected;
  });
  if (std::find(gone.begin(), gone.end(), 1) != gone.end()) return std::nullopt;
  return std::find(unselected.begin(), unselected.end(), 1) == unselected.end();
}

}  // namespace

std::optional<DataPointRows> chosenDataPoints() {
  const DataRows& chosen = drawingState().puntosDatoMDT;
  if (chosen.empty()) return std::nullopt;
  DataPointRows out;
  // Tens of megabytes new to the process: their pages are made ready on every core.
  num::resizeReady(out.rows, chosen.size());
  const std::optional<bool> allSelected =
      readChosen(chosen, [&](std::size_t, std::size_t at, const Row& r) { out.rows[at] = r; });
  if (!allSelected) return std::nullopt;
  out.allSelected = *allSelected;
  return out;
}

std::optional<bool> rereadChosenDataPoints() {
  DrawingState& d = drawingState();
  if (d.puntosDatoMDT.empty()) return std::nullopt;
  // The rows as read last are compared with those read now, to the bit: a row that changed is
  // kept aside until every point is found. Most rows read as they were, so little is kept aside.
  DataRows model = d.puntosDatoMDT;
  std::vector<std::vector<std::pair<std::size_t, Row>>> changed((model.size() + kPart - 1) / kPart);
  const std::optional<bool> allSelected =
      readChosen(model, [&](std::size_t part, std::size_t at, const Row& r) {
        const Row last = model[at];
        if (std::memcmp(&last, &r, sizeof r) != 0) changed[part].emplace_back(at, r);
      });
  if (!allSelected) return std::nullopt;
  if (std::any_of(changed.begin(), changed.end(), [](const auto& c) { return !c.empty(); })) {
    // Let go of the variables' hold on the set, so that it is written in place unless a snapshot
    // still holds it.
    d.clearData();
    std::vector<Row>& rows = model.edit();
    for (const auto& part : changed)
      for (const auto& [at, r] : part) rows[at] = r;
  }
  d.chooseData(std::move(model));
  return allSelected;
}

DataPoints modelDataPoints() {
  DataPoints p;
  const DataRows& chosen = drawingState().puntosDatoMDT;
  if (chosen.empty()) return p;
  // Read straight into the columns, without rows beside them.
  for (std::vector<double>* c : {&p.X, &p.Y, &p.Z}) num::resizeReady(*c, chosen.size());
  if (!readChosen(chosen, [&](std::size_t, std::size_t at, const Row& r) {
        p.X[at] = r[0], p.Y[at] = r[1], p.Z[at] = r[2];
      }))
    return {};
  return p;
}

std::optional<Ring> modelBoundary() {
  const hg::Handle b = terrainState().PoligonalPuntosDatoMDT;
  if (b == 0 || !dataObjectAlive(b)) return std::nullopt;
  return ringOf(b);
}

std::vector<Ring> modelHoles() {
  std::vector<Ring> holes;
  for (hg::Handle h : terrainState().Agujeros)
    if (dataObjectAlive(h)) holes.push_back(ringOf(h));
  return holes;
}

MdtReference layerReference(double layer) {
  MdtReference ref;
  ref.kind = MdtReference::Surface;
  const hg::Handle ax = mainWindowState().ax;
  if (!hg::ishandle(ax)) return ref;
  for (hg::Handle h : hg::allChildren(ax)) {
    if (hg::typeOf(h) != hg::Type::Line) continue;
    const Value u = hg::get(h, "UserData");
    if (!u.isNumeric() || u.numel() != 1 || u.number(0) != layer) continue;
    const auto z = hg::zdataOf(h);
    if (z.size() != 1 || hg::xdataOf(h).size() != 1) continue;
    ref.x.push_back(hg::xdataOf(h)[0]);
    ref.y.push_back(hg::ydataOf(h)[0]);
    ref.z.push_back(z[0]);
  }
  return ref;
}

MdtReference preferredReference() {
  if (const Value* level = preference("NivelDeReferencia"))
    return {MdtReference::Level, level->number(0), {}, {}, {}};
  if (const Value* layer = preference("superficieDeReferencia"))
    return layerReference(layer->number(0));
  return {};
}

VariogramRecord variogramOf(const Value& v) {
  VariogramRecord r;
  auto number = [&v](const char* field) -> std::optional<double> {
    const Value* f = v.isStruct() ? v.findField(field) : nullptr;
    if (!f || !f->isNumeric() || f->isEmpty()) return std::nullopt;
    return f->number(0);
  };
  r.Sill = number("Sill").value_or(r.Sill);
  r.Range = number("Range").value_or(r.Range);
  r.model = number("model").value_or(r.model);
  r.P = number("P").value_or(r.P);
  r.b = number("b");
  r.r = number("r");
  if (const Value* polin = v.isStruct() ? v.findField("Polin") : nullptr)
    if (polin->isChar()) r.Polin = polin->str();
  return r;
}

Value mdtOrigin(int tipo) {
  const DataPoints p = modelDataPoints();
  return mdtOrigin(originParts(tipo), Value::row(p.X), Value::row(p.Y), Value::row(p.Z));
}

OriginParts originParts(int tipo) {
  return {tipo, modelBoundary(), modelHoles(), tipo == 2 ? terrainState().variograma : Value()};
}

Value mdtOrigin(const OriginParts& parts, Value x, Value y, Value z) {
  Value o = Value::structure();
  o.setField("tipo", Value(static_cast<double>(parts.tipo)));
  o.setField("X", std::move(x));
  o.setField("Y", std::move(y));
  o.setField("Z", std::move(z));
  o.setField("borde", parts.boundary ? ringsValue({*parts.boundary}) : Value());
  o.setField("agujeros", ringsValue(parts.holes));
  o.setField("variograma", parts.tipo == 2 ? parts.variogram : Value());
  return o;
}

}  // namespace calvian::terrain
