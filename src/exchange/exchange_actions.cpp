/*
 * Binds the action names of the data exchange to closures that call the import and export
 * functions. The export names are put together from format, dimension and release: two formats by
 * two dimensions give 4 base names, and seven releases of each give 28 more.
 */
#include "exchange/exchange_actions.h"

#include "exchange/export_actions.h"
#include "exchange/import_actions.h"
#include "state/k72.h"

namespace calvian::exchange {

void registerExchangeActions() {
  registerAction("importarDatos", [] { importarDatos(ColumnOrder::XYZ); });
  registerAction("importarDatosYX", [] { importarDatos(ColumnOrder::YXZ); });
  registerAction("importarDXF", [] { importarDXF(); });
  registerAction("setearDXF2DWGprogram", [] { setearDXF2DWGprogram(); });
  for (const ExportFormat format : {ExportFormat::DXF, ExportFormat::DWG}) {
    for (const int dimensiones : {2, 3}) {
      // guardarRelease builds this same base name again and sends it to the dispatcher, so a
      // change of spelling has to be made in both places.
      const std::string base = std::string("guardar") +
                               (format == ExportFormat::DWG ? "DWG" : "DXF") +
                               std::to_string(dimensiones) + "D";
      registerAction(base, [=] { guardar(format, dimensiones); });
      for (const char* release : {"9", "10", "11", "13", "15", "25", "26"})
        registerAction(base + release,
                       [=, r = std::string(release)] { guardarRelease(format, dimensiones, r); });
    }
  }
}

}  // namespace calvian::exchange
