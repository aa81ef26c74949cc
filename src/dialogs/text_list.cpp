/*
 * Converts between runtime values and lists of texts, in both directions, for the dialogs'
 * arguments and String properties.
 */
#include "dialogs/text_list.h"

namespace calvian::dialogs {

using val::Value;

namespace {

std::string trimTrailingBlanks(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

std::optional<std::vector<std::string>> textsOf(const Value& v) {
  std::vector<std::string> texts;
  if (v.isChar()) {
    if (v.isEmpty()) return std::vector<std::string>{""};
    for (std::string& row : v.textLines()) texts.push_back(trimTrailingBlanks(std::move(row)));
    return texts;
  }
  if (!v.isCell()) return std::nullopt;
  // One element that is not a text refuses the whole cell. Unlike char rows, the texts of a cell
  // keep their trailing blanks.
  for (const Value& c : v.cells()) {
    if (!c.isChar()) return std::nullopt;
    texts.push_back(c.str());
  }
  return texts;
}

Value cellRowOf(const std::vector<std::string>& texts) {
  std::vector<Value> items;
  items.reserve(texts.size());
  for (const std::string& t : texts) items.emplace_back(t);
  return Value::cellRow(std::move(items));
}

}  // namespace calvian::dialogs
