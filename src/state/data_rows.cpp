#include "state/data_rows.h"

#include <utility>

namespace calvian {

DataRows::DataRows(std::vector<DataRow> rows) {
  if (!rows.empty()) rows_ = std::make_shared<std::vector<DataRow>>(std::move(rows));
}

DataRows::DataRows(std::initializer_list<DataRow> rows) : DataRows(std::vector<DataRow>(rows)) {}

const std::vector<DataRow>& DataRows::rows() const {
  static const std::vector<DataRow> none;
  return rows_ ? *rows_ : none;
}

val::StridedColumn DataRows::column(std::size_t k) const {
  return val::StridedColumn::field(rows(), k);
}

std::vector<DataRow>& DataRows::edit() {
  if (!rows_)
    rows_ = std::make_shared<std::vector<DataRow>>();
  else if (rows_.use_count() > 1)
    rows_ = std::make_shared<std::vector<DataRow>>(*rows_);
  return *rows_;
}

}  // namespace calvian
