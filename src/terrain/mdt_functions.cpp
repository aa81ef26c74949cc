/*
 * Builds the window's dialog object through the first menumdt() call.
 */
#include "terrain/mdt_functions.h"

#include "terrain/mdt_window.h"

namespace calvian::terrain {

void registerMdtFunctions() {
  menumdt();
}

}  // namespace calvian::terrain
