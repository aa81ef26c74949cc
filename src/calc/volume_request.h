#pragma once

#include <optional>
#include <vector>

#include "calc/request_reader.h"
#include "calc/variogram_fields.h"

namespace calvian::calc {

// The status the volume helper answers first; the texts the calling program shows for them are
// its own.
enum class VolumeStatus {
  NoProblem = 1,
  UnequalDataLengths = 2,       // xcn, ycn and zcn differ in length
  UnknownMethod = 3,            // tipo is not 1, 2 or 3
  NoVariogram = 4,              // kriging without a usable variogram
  UnequalReferenceLengths = 5,  // the reference points X, Y and Z differ in length
  TooFewPoints = 6,             // fewer than three data points
  BadRegion = 7,                // the region is not a polygon or misses the data
  BadReference = 8,             // no usable level, or too few reference points
  NotTriangulable = 9,          // fewer than three distinct data points, or all on one line
  NotFinite = 10,               // NaN or Inf among the data or the reference points
};

// The request of the volume helper, after the credentials: the mode (1 standard, 2 advanced),
// the data points xcn, ycn, zcn, the method tipo, the region border XI, YI, the integration
// order and rule, whether cut areas are wanted, the grid detail, the reference code (0 a level,
// 1 a surface of points), the level, the reference points X, Y, Z and the variogram Sill,
// Rango, modelo, P, Polin code and origin, closed by its r and b. The vectors are read as they
// come; checking them against one another is the status's business.
struct VolumeRequest {
  int mode = 1;
  std::vector<double> x, y, z;
  double method = 3;
  std::vector<double> regionX, regionY;
  double order = 1;
  double rule = 1;
  bool wantsCutAreas = false;
  std::optional<double> detail;
  double referenceCode = 0;
  std::optional<double> level;
  std::vector<double> referenceX, referenceY, referenceZ;
  VariogramFields variogram;
};

// Reads the request; throws RequestError for a malformed one (a line that is not a number, a
// count beyond the end, a mode other than 1 or 2, a missing order or rule). The variogram
// fields and the origin close the request and are read leniently: a field that is missing or
// not a number counts as not given, since only kriging uses them.
VolumeRequest readVolumeRequest(RequestReader& request);

}  // namespace calvian::calc
