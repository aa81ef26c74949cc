/*
 * Converts between the grid as Eigen matrices and the struct value that is stored. Writing fills a
 * fixed set of fields. Reading goes through fieldOf and matrixOf, where a missing field arrives as
 * an empty value and is then refused or replaced. Heights keep one column per ValoresX and one row
 * per ValoresY.
 */
#include "terrain/mdt_record.h"

namespace calvian::terrain {

using val::Value;

Value matrixValue(const Eigen::MatrixXd& m) {
  return Value::matrix(static_cast<std::size_t>(m.rows()), static_cast<std::size_t>(m.cols()),
                       std::vector<double>(m.data(), m.data() + m.size()));
}

Eigen::MatrixXd matrixOf(const Value& v) {
  if (!v.isNumeric() || v.isEmpty()) return {};
  const auto rows = static_cast<Eigen::Index>(v.rows());
  // Further dimensions are folded into columns; the empty test above keeps this from dividing by
  // zero.
  const auto cols = static_cast<Eigen::Index>(v.numel() / v.rows());
  Eigen::MatrixXd m(rows, cols);
  for (Eigen::Index k = 0; k < m.size(); ++k) m.data()[k] = v.number(static_cast<std::size_t>(k));
  return m;
}

Value fieldOf(const Value& record, const std::string& name) {
  const Value* f = record.isStruct() ? record.findField(name) : nullptr;
  return f ? *f : Value();
}

Value mdtRecord(const MdtGrid& grid, const Value& origen) {
  Value r = Value::structure();
  r.setField("ValoresX", Value::row(grid.ValoresX));
  r.setField("ValoresY", Value::row(grid.ValoresY));
  r.setField("ZI", matrixValue(grid.ZI));
  r.setField("ZIref", matrixValue(grid.ZIref));
  r.setField("tipo", Value(static_cast<double>(grid.tipo)));
  r.setField("origen", origen);
  return r;
}

bool hasZIref(const Value& record) {
  return record.isStruct() && record.findField("ZIref") != nullptr;
}

std::optional<MdtGrid> mdtGridOf(const Value& record) {
  const Value vx = fieldOf(record, "ValoresX"), vy = fieldOf(record, "ValoresY");
  const Value zi = fieldOf(record, "ZI");
  if (!vx.isNumeric() || !vy.isNumeric() || !zi.isNumeric() || vx.isEmpty() || vy.isEmpty())
    return std::nullopt;
  MdtGrid g;
  g.ValoresX.assign(vx.numbers().begin(), vx.numbers().end());
  g.ValoresY.assign(vy.numbers().begin(), vy.numbers().end());
  // With 3 ValoresX and 2 ValoresY, ZI needs 2 rows and 6 elements; a 3 x 2 one is refused by its
  // rows.
  if (zi.rows() != g.ValoresY.size() || zi.numel() != g.ValoresX.size() * g.ValoresY.size())
    return std::nullopt;
  g.ZI = matrixOf(zi);
  const Value ref = fieldOf(record, "ZIref");
  if (ref.isNumeric() && ref.numel() == zi.numel()) g.ZIref = matrixOf(ref);
  const Value tipo = fieldOf(record, "tipo");
  // A missing tipo reads as 0, the value Agregar stores.
  g.tipo = tipo.isNumeric() && !tipo.isEmpty() ? static_cast<int>(tipo.number(0)) : 0;
  return g;
}

}  // namespace calvian::terrain
