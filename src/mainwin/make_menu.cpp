/*
 * Turns a menu definition into nested menu objects. The definition is first checked and read into
 * rows; the builder then strips the ">" marks for the depth, splits off the accelerator and
 * creates each item under the latest item one level up. Rows must come in display order, parents
 * before their children.
 */
#include "mainwin/make_menu.h"

#include <cmath>
#include <limits>

#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;

struct ParsedLabel {
  std::string label;
  std::string accelerator;
};

// The doubled "^" is tested first, so "a^^" ends in a plain "^" and has no accelerator. "Save^S"
// gives "Save" and "S", while a "^" elsewhere, as in "a^bc" or at the very end, stays in the
// label.
ParsedLabel parseLabel(const std::string& text) {
  ParsedLabel p;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') {
      p.label += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '^') {
      p.label += '^';
      ++i;
    } else if (i + 2 == text.size()) {
      p.accelerator = text.substr(i + 1);
      break;
    } else {
      p.label += '^';
    }
  }
  return p;
}

bool isSeparator(const std::string& rest) {
  return !rest.empty() && rest.find_first_not_of('-') == std::string::npos;
}

}  // namespace

std::vector<MenuRow> menuRows(const Value& menu) {
  if (menu.isEmpty()) return {};
  if (!menu.isCell() || menu.cols() != 3)
    throw Error("a menu definition must be a cell array of three columns");
  std::vector<MenuRow> rows;
  for (std::size_t r = 0; r < menu.rows(); ++r) {
    auto field = [&](std::size_t c) {
      const Value& v = menu.cellAt(r, c);
      // An empty field may be of another type than text, so it is accepted before the type check.
      if (v.isEmpty()) return std::string();
      if (!v.isChar()) throw Error("every field of a menu definition must be a text");
      return v.str();
    };
    rows.push_back({field(0), field(1), field(2)});
  }
  return rows;
}

hg::Handles makemenu(hg::Handle figure, const std::vector<MenuRow>& rows) {
  hg::Handles handles;
  std::vector<hg::Handle> parents{figure};  // parents[level] holds the items of that level
  bool separatorPending = false;
  std::size_t previousLevel = 0;
  for (const MenuRow& row : rows) {
    const std::size_t level = row.label.find_first_not_of('>');
    const std::size_t depth = level == std::string::npos ? row.label.size() : level;
    const std::string rest = row.label.substr(depth);
    // The second test also catches a first row that starts with ">", when only the figure is in
    // the list of parents.
    if (depth > previousLevel + 1 || depth >= parents.size())
      throw Error("menu row '" + row.label + "' is nested deeper than the row before it");
    if (isSeparator(rest)) {
      // The NaN keeps the handles aligned with the rows. The pending mark lasts until an item is
      // made, so consecutive separators give one line.
      handles.push_back(std::numeric_limits<double>::quiet_NaN());
      separatorPending = true;
      continue;
    }
    const ParsedLabel parsed = parseLabel(rest);
    hg::PropList props = {{"Label", parsed.label}, {"Callback", row.callback}, {"Tag", row.tag}};
    if (!parsed.accelerator.empty()) props.emplace_back("Accelerator", parsed.accelerator);
    if (separatorPending) props.emplace_back("Separator", "on");
    separatorPending = false;
    const hg::Handle item = hg::create(hg::Type::Uimenu, parents[depth], props);
    handles.push_back(item);
    // Deeper items of the previous branch are dropped before the new one is added. After "File"
    // and ">Open" the list is figure, File, Open; a following "Edit" cuts it to the figure and
    // adds Edit.
    parents.resize(depth + 1);
    parents.push_back(item);
    previousLevel = depth;
  }
  return handles;
}

std::string menulabel(const std::string& text) {
  return parseLabel(text).label;
}

MenuText splitMenuText(const std::string& text) {
  ParsedLabel p = parseLabel(text);
  return {std::move(p.label), std::move(p.accelerator)};
}

// Doubling both marks undoes their special meaning: "R&D^2" becomes "R&&D^^2", which the label
// parser reads as "R&&D^2".
std::string menuLabelLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&' || c == '^') out += c;
    out += c;
  }
  return out;
}

}  // namespace calvian
