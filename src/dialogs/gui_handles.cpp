/*
 * Keeps a window's tagged objects as a record of handles. collect() builds the record from the
 * window's objects, store() puts it in the window's guidata, and of() fetches it again from an
 * object in that window. The lookups read record_ alone, so objects created after collect() are
 * not in it.
 */
#include "dialogs/gui_handles.h"

#include <cctype>

#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"

namespace calvian::dialogs {

using val::Value;

namespace {

// Accepts a letter followed by letters, digits or underscores, up to 63 characters: "edit_1"
// passes, "1edit" does not.
bool isFieldName(const std::string& tag) {
  if (tag.empty() || tag.size() > 63 || !std::isalpha(static_cast<unsigned char>(tag[0])))
    return false;
  for (char c : tag)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

GuiHandles::GuiHandles(Value record) : record_(std::move(record)) {}

GuiHandles GuiHandles::collect(hg::Handle window) {
  Value record = Value::structure();
  for (hg::Handle h : hg::findall(window)) {
    const std::string& tag = hg::tagOf(h);
    if (!isFieldName(tag)) continue;
    if (const Value* earlier = record.findField(tag)) {
      // The second object with a tag turns the single handle into a column, and later ones are
      // appended, so findall's order is kept.
      std::vector<double> hs = earlier->toVector();
      hs.push_back(h);
      record.setField(tag, Value::column(hs));
    } else {
      record.setField(tag, Value(h));
    }
  }
  return GuiHandles(std::move(record));
}

GuiHandles GuiHandles::of(hg::Handle objectInWindow) {
  // The handle is tested for life before its figure is looked up.
  if (!hg::ishandle(objectInWindow) || hg::figureOf(objectInWindow) == hg::kRoot)
    return GuiHandles();
  return GuiHandles(hg::guidata(objectInWindow));
}

void GuiHandles::store(hg::Handle window) const {
  hg::guidata(window, record_);
}

bool GuiHandles::has(std::string_view tag) const {
  return record_.isStruct() && record_.findField(tag) != nullptr;
}

hg::Handle GuiHandles::operator[](std::string_view tag) const {
  const Value* v = record_.isStruct() ? record_.findField(tag) : nullptr;
  // An empty numeric field counts as missing, so number(0) has an element to read.
  if (!v || !v->isNumeric() || v->isEmpty())
    throw Error("The dialog has no object tagged '" + std::string(tag) + "'");
  return v->number(0);
}

hg::Handles GuiHandles::all(std::string_view tag) const {
  const Value* v = record_.isStruct() ? record_.findField(tag) : nullptr;
  if (!v || !v->isNumeric()) return {};
  return hg::Handles(v->numbers().begin(), v->numbers().end());
}

hg::Handle GuiHandles::output() const {
  const Value* v = field("output");
  // Falls back to the root when `output` is absent, empty or not numeric.
  return v && v->isNumeric() && !v->isEmpty() ? v->number(0) : hg::kRoot;
}

void GuiHandles::setOutput(hg::Handle window) {
  setField("output", Value(window));
}

const Value* GuiHandles::field(std::string_view name) const {
  return record_.isStruct() ? record_.findField(name) : nullptr;
}

void GuiHandles::setField(std::string_view name, Value value) {
  record_.setField(name, std::move(value));
}

}  // namespace calvian::dialogs
