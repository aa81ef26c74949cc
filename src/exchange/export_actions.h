#pragma once

#include <string>

// The dispatcher actions that export the drawing and choose the DXF/DWG converter:
//   guardarDXF2D, guardarDXF3D, guardarDWG2D, guardarDWG3D   export in 2-D or 3-D;
//   the same names followed by 9, 10, 11, 13, 15, 25 or 26   choose that file release for this
//                                                            and later exports, then export;
//   setearDXF2DWGprogram                                     name the converter program.
namespace calvian::exchange {

enum class ExportFormat { DXF, DWG };

// The converter parameters of the next export: the program-wide DXF2DWGparameters.
std::string& dxf2dwgParameters();

// An export action: the converter check when the export needs the converter (DWG always; DXF
// when the parameters do not name release 14); the file dialog in DirectorioTrabajos (title
// LEYENDAEXPORTARDXF with " 2D"/" 3D", or " (2D)"/" (3D)" and "DWG" for DWG), the chosen folder
// becoming the new one and the extension added unless the name ends with it; for 2-D the point
// labels (PointLabels) for the time of the export; then exportDXFDWG. Cancel:
// LEYENDAEXPORTACIONCANCELADA in the status line. The unsaved-changes flag is left as it is: an
// export does not save the job.
void guardar(ExportFormat format, int dimensiones);

// A release action: sets the parameters " -acad<release>" and " -dwg"/" -dxf", then runs the
// base action through the dispatcher.
void guardarRelease(ExportFormat format, int dimensiones, const std::string& release);

// setearDXF2DWGprogram: asks for the converter program and its parameters. A program found on the
// command path (or an executable absolute path) becomes valoresPorDefecto.DXF2DWG with the
// parameters (a blank in front) in DXF2DWGparameters, and the menu items tagged
// "RequireDconvert" are enabled; one not found gives the error dialog ERRORDXF2DWGNoExiste and
// disables them, the preferences unchanged. Cancel: LEYENDAESPECIFICACIONCANCELADA.
void setearDXF2DWGprogram();

// The target file of a chosen name: `extension` (".dxf", ".dwg") added unless the name already
// ends with it in any letter case.
std::string withExtension(const std::string& name, const std::string& extension);

}  // namespace calvian::exchange
