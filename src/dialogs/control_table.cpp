/*
 * Translates a row of a control table into the property pairs that create the control. The row's
 * kind decides the style and a popup's initial value, while each letter in its extras adds one
 * pair. Letters not tested here are passed over, so a window can read its own through hasFlag.
 */
#include "dialogs/control_table.h"

#include <cstring>

namespace calvian::dialogs {

using val::Value;

const char* styleName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Frame:
      return "frame";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::Text:
      return "text";
    case ControlKind::Popup:
      return "popupmenu";
    case ControlKind::Toggle:
      return "togglebutton";
    case ControlKind::Check:
      return "checkbox";
    case ControlKind::Radio:
      return "radiobutton";
    case ControlKind::List:
      return "listbox";
    case ControlKind::Slider:
      return "slider";
    case ControlKind::Push:
      // A push button leaves the switch for the final return, which also keeps the function
      // defined for a value outside the enumeration.
      break;
  }
  return "pushbutton";
}

bool hasFlag(const ControlRow& row, char flag) {
  // The extras must be a real string, never null; the flag '0' is the digit character, not the
  // string's terminator.
  return std::strchr(row.extra, flag) != nullptr;
}

hg::PropList controlProps(const ControlRow& row, bool emptyItems) {
  hg::PropList props;
  if (emptyItems) props.push_back({"ListboxTop", 0.0});
  props.push_back({"Position", Value::row({row.left, row.bottom, row.width, row.height})});
  // An empty text "" is still a text and gives an empty String; only nullptr leads to the empty
  // item.
  if (row.text)
    props.push_back({"String", Value(row.text)});
  else if (emptyItems)
    props.push_back({"String", Value::cellOfTexts({""})});
  if (row.kind != ControlKind::Push) props.push_back({"Style", styleName(row.kind)});
  if (hasFlag(row, 'w')) props.push_back({"BackgroundColor", Value::row({1, 1, 1})});
  if (row.kind == ControlKind::Popup) props.push_back({"Value", 1.0});
  if (hasFlag(row, 'l')) props.push_back({"HorizontalAlignment", "left"});
  if (hasFlag(row, 'c')) props.push_back({"HorizontalAlignment", "center"});
  if (hasFlag(row, 'e')) props.push_back({"Enable", "off"});
  if (hasFlag(row, '0')) props.push_back({"Value", 0.0});
  if (hasFlag(row, 'v')) props.push_back({"Visible", "off"});
  if (hasFlag(row, 'h')) props.push_back({"HitTest", "off"});
  return props;
}

}  // namespace calvian::dialogs
