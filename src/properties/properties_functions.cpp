#include "properties/properties_functions.h"

#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "properties/editarpuntos_export.h"
#include "properties/marker_export.h"
#include "properties/menuacotaciones_export.h"
#include "properties/menuredondeadas_export.h"
#include "properties/option_window_services.h"
#include "state/tool_windows_state.h"

namespace calvian::properties {
namespace {

// The close request of the tool windows, until the main window's services provide theirs: the
// option windows' share, then the other tool windows hidden. No window is deleted and no place
// is stored.
void cerrarfigs() {
  cerrarfigsOpciones();
  const ToolWindowsState& t = toolWindows();
  for (hg::Handle w : {t.cniv_fig, t.perf_fig, t.vol_fig, t.mdt_fig, t.figuraMDT})
    if (w != hg::kRoot && hg::ishandle(w)) hg::set(w, "Visible", val::Value("off"));
}

}  // namespace

void registerPropertiesFunctions() {
  // Each dialog registers its name when it is first made.
  menuacotaciones();
  editarpuntos();
  menuredondeadas();
  markerChooser();
  if (!hg::findFunction("cerrarfigs"))
    hg::registerFunction(
        "cerrarfigs", [](const std::vector<val::Value>&, const hg::CallContext&) { cerrarfigs(); });
}

}  // namespace calvian::properties
