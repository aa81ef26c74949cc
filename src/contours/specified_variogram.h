#pragma once

#include <optional>

#include "dialogs/gui_handles.h"
#include "platform/value/value.h"

// The variogram the user types in the contour window (the "specify" choice): the sill and range
// edits and the model pop-up.
namespace calvian::contours {

struct TypedVariogram {
  bool chosen = false;                // the specify choice is on
  std::optional<double> sill, range;  // nothing when the text is no single number
  double model = 4;                   // the model the pop-up shows
};

// What the window shows; an empty record (no window) gives sill and range -1.
TypedVariogram typedVariogram(const dialogs::GuiHandles& handles);

// The record of a typed variogram: Sill, b 0, r 0, Range, model, P 0, Polin "monom   ",
// linaje "specified", in this order.
val::Value specifiedVariogram(double sill, double range, double model);

}  // namespace calvian::contours
