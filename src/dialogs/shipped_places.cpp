/*
 * Holds a fixed table of window places by field name and tells whether a given position equals one
 * of them. The comparison looks at the four numbers alone, so a match does not depend on which
 * window the place belongs to.
 */
#include "dialogs/shipped_places.h"

#include <cmath>

namespace calvian::dialogs {

const std::vector<ShippedPlace>& shippedPlaces() {
  // Built once, on the first call; the returned reference stays valid until the program ends.
  static const std::vector<ShippedPlace> places = {
      {"POSmenuvol", {0.5, 0.1, 0.165, 0.7}},
      {"POSOutputMenuVol", {0.2637, 0.4089, 0.3281, 0.2539}},
      {"POSmenucnivel", {0.5, 0.07, 0.1621, 0.7813}},
      {"POSmenuperfiles", {0.5, 0.07, 0.1631, 0.6602}},
      {"POSmenuMDT", {0.5, 0.07, 0.164, 0.75}},
      {"POSfiguraMDT", {0.2, 0.2, 0.5, 0.5}},
      {"POSmenuacotaciones", {0.4, 0.5, 0.51, 0.2}},
      {"POSPropRectangle", {0.3, 0.3, 0.1484, 0.4766}},
      {"POSPropLineas", {0.3, 0.3, 0.1563, 0.4883}},
      {"POSPropNorte", {0.2, 0.2, 0.15, 0.3}},
      {"POSPropPuntos", {0.3, 0.3, 0.1416, 0.3802}},
      {"POSPropTextos", {0.3, 0.3, 0.1592, 0.5404}},
      {"POSeditarpuntos", {0.3, 0.5, 0.3, 0.15}},
      {"POSMarker", {0.3, 0.3, 0.3, 0.3}},
      {"POSsethelpdir", {0.3, 0.3, 0.3, 0.3}},
      {"POSredondeadas", {0.5, 0.7, 0.4, 0.2}},
      {"POSfig", {0.1, 0.1, 0.8, 0.8}},
      {"POSProxy", {0.2, 0.4, 0.6, 0.2}},
      {"POSsetearformato", {0.45, 0.38, 0.4, 0.58}},
      {"POScuantosPuntos", {0.2656, 0.4492, 0.4717, 0.2344}},
  };
  return places;
}

bool isShippedPlace(const val::Value& position) {
  // Other types and sizes are refused before any element is read.
  if (!position.isNumeric() || position.numel() != 4) return false;
  for (const ShippedPlace& s : shippedPlaces()) {
    bool same = true;
    // The tolerance absorbs rounding in stored values: 0.1650001 no longer matches 0.165.
    for (std::size_t i = 0; i < 4 && same; ++i)
      same = std::abs(position.number(i) - s.place[i]) < 1e-9;
    if (same) return true;
  }
  return false;
}

}  // namespace calvian::dialogs
