/*
 * Reads a message box's create mode from a value and reduces it to one of three mode words.
 * createModeOf decides whether the value is a mode at all, and resolved later settles what an
 * unknown style means.
 */
#include "dialogs/create_mode.h"

#include "platform/graphics/text_compare.h"
#include "platform/value/error.h"

namespace calvian::dialogs {

using val::Value;

CreateMode CreateMode::record(std::string windowStyle, std::string interpreter) {
  CreateMode m;
  m.windowStyle = std::move(windowStyle);
  m.interpreter = std::move(interpreter);
  m.isRecord = true;
  return m;
}

std::string CreateMode::resolved(bool* invalid) const {
  if (invalid) *invalid = false;
  if (!isRecord) return isCreateModeWord(windowStyle) ? windowStyle : "non-modal";
  // Only records are folded to lower case: a record with "Modal" resolves to "modal", while the
  // plain word "Modal" gives "non-modal".
  const std::string style = hg::lowerAscii(windowStyle);
  if (isCreateModeWord(style)) return style;
  if (invalid) *invalid = true;
  return "non-modal";
}

bool isCreateModeWord(const std::string& word) {
  return word == "non-modal" || word == "modal" || word == "replace";
}

std::optional<CreateMode> createModeOf(const Value& given) {
  // Only one level of cell is opened; a cell inside that cell is no create mode.
  const Value& v = given.isCell() && given.numel() == 1 ? given.cellAt(0) : given;
  if (v.isChar()) {
    const std::string word = v.str();
    if (isCreateModeWord(word)) return CreateMode(word);
    return std::nullopt;
  }
  // An empty struct array falls through to nullopt instead of raising the missing-field error.
  if (v.isStruct() && v.numel() >= 1) {
    const Value* style = v.findField("WindowStyle");
    const Value* interpreter = v.findField("Interpreter");
    if (!style || !interpreter)
      throw Error("A create mode record needs the fields WindowStyle and Interpreter");
    return CreateMode::record(style->str(), interpreter->str());
  }
  return std::nullopt;
}

}  // namespace calvian::dialogs
