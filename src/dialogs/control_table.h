#pragma once

#include "platform/graphics/object_api.h"

// The controls of a tool window described as a table: one row a control, in creation order.
namespace calvian::dialogs {

enum class ControlKind { Push, Frame, Edit, Text, Popup, Toggle, Check, Radio, List, Slider };

struct ControlRow {
  const char* tag;
  ControlKind kind;
  const char* text;  // nullptr: no text
  double left, bottom, width, height;
  // l: left aligned, c: centred, w: white background, e: Enable off, 0: Value 0, v: Visible off,
  // h: HitTest off; a window may give other letters a meaning of its own.
  const char* extra = "";
};

// The Style of a kind ("pushbutton", "popupmenu", ...).
const char* styleName(ControlKind kind);
// Whether the row carries the letter among its extras.
bool hasFlag(const ControlRow& row, char flag);

// The pairs that make the row's control: position, text, style (none for a push button), Value 1
// for a popup menu, then the pairs of the extras. With `emptyItems` every control also gets
// ListboxTop 0 and a control without text one empty item.
hg::PropList controlProps(const ControlRow& row, bool emptyItems);

}  // namespace calvian::dialogs
