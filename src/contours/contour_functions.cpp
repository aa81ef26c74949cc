#include "contours/contour_functions.h"

#include "contours/menucnivel_export.h"

namespace calvian::contours {

void registerContourFunctions() {
  menucnivel();
}

}  // namespace calvian::contours
