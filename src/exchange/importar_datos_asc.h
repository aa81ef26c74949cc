#pragma once

#include <string>
#include <vector>

#include "exchange/point_file.h"

// The import of a point file chosen by the user: the file dialog in the data folder, the reading
// and checking of the file, the points into the drawing (insertPoints) and the number formats
// `digitos` derived from what the file wrote.
namespace calvian::exchange {

enum class ColumnOrder { XYZ, YXZ };

enum class ImportOutcome { Cancelled, Failed, Imported };

// Runs the import. The file dialog (title LEYENDAELIJAARCHIVO, filters *.mdt, *.txt, *.asc,
// *.csv) opens in valoresPorDefecto.DirectorioDatos (the current folder when that is no folder)
// and the chosen folder becomes the new data folder. Cancel: LEYENDALECTURACANCELADA in the
// status line. A file that cannot be read or has a malformed line: a modal error dialog with
// ERROREnElFormatoDatosEntrada and the file name, and a second line telling the line and the
// fault; nothing is drawn. A file that reads several ways (a code or a height's decimals, the
// identifier first or after the height): a question shows the first point they read differently
// each way, one button per reading (the likeliest the default), and the chosen one is read;
// cancelled, nothing is read. Coordinates that share x and y with different heights are reported
// on the console.
// `mergedPlaces`, when given, gets how many places of the file held more than one point (the
// points whose heights the terrain's calculations average, as the console report lists them).
ImportOutcome importardatosASC(ColumnOrder order = ColumnOrder::XYZ,
                               std::size_t* mergedPlaces = nullptr);

// The lines of the console report of points at the same place with different heights, after
// sorting by the second then the first coordinate: a heading and, for each run of such points,
// their heights. Empty when there is none.
std::vector<std::string> duplicateReport(const std::vector<double>& first,
                                         const std::vector<double>& second,
                                         const std::vector<double>& height);
// The same report made by one full sort of the points, as the import made it before: kept as the
// reference the report above is checked against.
std::vector<std::string> duplicateReportBySort(const std::vector<double>& first,
                                               const std::vector<double>& second,
                                               const std::vector<double>& height);

// The warning lines for the points of a file that lie far from all the others; empty when none
// does.
std::vector<std::string> farPointWarning(const PointFileData& data);

// The message lines of a malformed point file.
std::vector<std::string> pointFileMessage(const std::string& file, const PointFileProblem& problem);

}  // namespace calvian::exchange
