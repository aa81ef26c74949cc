#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/value/value.h"

// The places the program ships for the windows that remember where the user left them: POS*
// fields of the preferences, in normalized units of the screen (left, bottom, width, height).
namespace calvian::dialogs {

struct ShippedPlace {
  std::string field;
  std::array<double, 4> place;
};

// In the order the preferences list them.
const std::vector<ShippedPlace>& shippedPlaces();

// Whether a Position value is one of the shipped places: a window there was left there by no
// user, and a dialog opens centred on the window that asked for it as every other dialog does.
bool isShippedPlace(const val::Value& position);

}  // namespace calvian::dialogs
