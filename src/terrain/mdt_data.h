#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "kriging/mdt_shapes.h"
#include "kriging/variogram_record.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"
#include "terrain/default_variogram.h"

// What the terrain model is made of, read from the drawing: the chosen data points, their
// boundary and the holes (soft-deleted objects count as gone), the reference choice of the
// preferences and the variogram; and the record of those inputs kept with each model.
namespace calvian::terrain {

// A data object counts while its handle is valid and it is not soft-deleted (UserData -2).
bool dataObjectAlive(hg::Handle h);

// The terrain model's data points read in one walk over their owners: rows [x y z handle], a
// point without a height at 0, and whether every one of them is selected; nullopt when none is
// chosen or one of them is gone (a point left without coordinates counts as gone).
struct DataPointRows {
  std::vector<std::array<double, 4>> rows;
  bool allSelected = true;
};
std::optional<DataPointRows> chosenDataPoints();
// The model's data points read again, as chosenDataPoints reads them, into the rows of the model
// and of the selected data points (`puntosDatoMDT` and `seleccionados` then hold the one same
// set): whether every one is selected. When no point changed, the model's set stays as it is;
// else the changed rows are written in place, or into a new set while a snapshot holds the old
// one. nullopt, with both as they were, when none is chosen or one of them is gone.
std::optional<bool> rereadChosenDataPoints();

// The data points' coordinates; empty when none is chosen or one of them is gone.
struct DataPoints {
  std::vector<double> X, Y, Z;
};
DataPoints modelDataPoints();
// The data polygon when it is alive.
std::optional<Ring> modelBoundary();
// The holes that are alive, in order.
std::vector<Ring> modelHoles();

// The one-vertex lines with a height of a layer of the drawing, in the order the drawing lists
// them.
MdtReference layerReference(double layer);
// The reference the preferences choose: the level when set, else the layer's points, else none.
MdtReference preferredReference();

// The typed form of a variogram value (b and r only when the record has them).
VariogramRecord variogramOf(const val::Value& variograma);

// What a model of the method `tipo` is made of now: the method, the data points, the boundary,
// the holes and, for kriging, the variogram. Kept in the record as its field "origen"; a record
// whose origin differs from the present one is out of date.
val::Value mdtOrigin(int tipo);

// The parts of an origin besides the data points.
struct OriginParts {
  int tipo = 0;
  std::optional<Ring> boundary;
  std::vector<Ring> holes;
  val::Value variogram;  // empty but for kriging
};
// The parts as the drawing and the program hold them now.
OriginParts originParts(int tipo);
// The origin of these parts and of the data points' coordinates, as rows, taken over.
val::Value mdtOrigin(const OriginParts& parts, val::Value x, val::Value y, val::Value z);

}  // namespace calvian::terrain
