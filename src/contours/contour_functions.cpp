/*
 * Fills the table of contour requests, then calls menucnivel() for the window.
 */
#include "contours/contour_functions.h"

#include "contours/contour_requests.h"
#include "contours/menucnivel_export.h"

namespace calvian::contours {

void registerContourFunctions() {
  registerContourRequests();
  menucnivel();
}

}  // namespace calvian::contours
