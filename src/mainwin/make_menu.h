#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The menu builder: one menu object per definition row, nested by the leading ">" of the labels.
namespace calvian {

// One row of a menu definition: label, callback text, tag.
struct MenuRow {
  std::string label;
  std::string callback;
  std::string tag;
};

// The rows of a menu variable: a cell array of three columns of texts (an empty array has no
// rows). Throws Error for anything else.
std::vector<MenuRow> menuRows(const val::Value& menu);

// Builds the rows in the window (or under a context menu): a label without ">" is a menu of the
// menu bar (an item of the context menu), each ">" one level deeper (an item of the menu, of a
// submenu ...). A label of dashes only, after any ">", is a separator row: it makes no object and
// puts a line above the next item of its level. A trailing
// "^" and a character give the item that accelerator; "^^" is a "^" and "&&" an "&" (a single
// "&" marks the mnemonic). Returns one handle per row in row order, NaN for a separator row.
// Throws Error for a label that goes more than one level deeper than the row before.
hg::Handles makemenu(hg::Handle figure, const std::vector<MenuRow>& rows);

// A menu text split as the builder splits it: the label and the accelerator character (empty
// when it has none).
struct MenuText {
  std::string label;
  std::string accelerator;
};
MenuText splitMenuText(const std::string& text);

// The label part of a menu text, as the builder splits it: without its trailing "^" and
// accelerator character, "^^" read as "^" ("&" marks stay).
std::string menulabel(const std::string& text);

// A text written so that the builder shows it as it is.
std::string menuLabelLiteral(const std::string& text);

}  // namespace calvian
