/*
 * Holds the one hook table, created empty on first use.
 */
#include "terrain/mdt_hooks.h"

namespace calvian::terrain {

MdtHooks& mdtHooks() {
  static MdtHooks hooks;
  return hooks;
}

}  // namespace calvian::terrain
