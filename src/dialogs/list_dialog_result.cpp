/*
 * Hands a list dialog's outcome over through one record in the root's application data. Writing
 * replaces the record and taking removes it, so a result is delivered once.
 */
#include "dialogs/list_dialog_result.h"

#include "platform/graphics/app_data.h"
#include "platform/value/value.h"

namespace calvian::dialogs {

using val::Value;

namespace {
constexpr const char* kName = "ListDialogAppData";
}

void writeListDialogAppData(int value, const std::vector<int>& selection) {
  Value record = Value::structure();
  record.setField("value", Value(value));
  std::vector<double> numbers(selection.begin(), selection.end());
  // An empty selection is stored as a default Value instead of a row.
  record.setField("selection", numbers.empty() ? Value() : Value::row(numbers));
  hg::setappdata(hg::kRoot, kName, record);
}

ListdlgResult takeListDialogAppData() {
  ListdlgResult r;
  // With no record waiting, the caller gets ListdlgResult's defaults.
  if (!hg::isappdata(hg::kRoot, kName)) return r;
  const Value record = hg::getappdata(hg::kRoot, kName);
  hg::rmappdata(hg::kRoot, kName);
  if (const Value* v = record.findField("value")) r.value = static_cast<int>(v->scalarValue());
  if (const Value* s = record.findField("selection"))
    for (double x : s->numbers()) r.selection.push_back(static_cast<int>(x));
  return r;
}

}  // namespace calvian::dialogs
