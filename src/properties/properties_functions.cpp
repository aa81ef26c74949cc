#include "properties/properties_functions.h"

#include "platform/graphics/function_registry.h"
#include "properties/editarpuntos_export.h"
#include "properties/marker_export.h"
#include "properties/menuacotaciones_export.h"
#include "properties/menuredondeadas_export.h"
#include "properties/option_window_services.h"

namespace calvian::properties {

void registerPropertiesFunctions() {
  // Each dialog registers its name when it is first made.
  menuacotaciones();
  editarpuntos();
  menuredondeadas();
  markerChooser();
  if (!hg::findFunction("cerrarfigs"))
    hg::registerFunction("cerrarfigs", [](const std::vector<val::Value>&, const hg::CallContext&) {
      cerrarfigsOpciones();
    });
}

}  // namespace calvian::properties
