#pragma once

#include <string>
#include <vector>

#include "editor/dam_geometry.h"
#include "editor/dam_vertical_face.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// Building a dam on the terrain model once its body is known: the faces where they meet the
// terrain, the crest, and the wall's volume, all through the volume calculation.
namespace calvian::editor {

struct DamInputs {
  DamBody body;
  DamValues values;
  TerrainData data;
  int method = 3;  // 1 cubic, 2 kriging, 3 linear
  double order = 1, quadMethod = 1, detalle = 20;
  val::Value variograma;
  double layer = 1;
  val::Value colorFondoSuave;
};

// What a build drew and computed. The patches are listed as they are drawn, so that a failed
// build can take them all away.
struct DamBuild {
  hg::Handles right, left;
  hg::Handle crest = 0;
  std::vector<DamBlock> rightBlocks, leftBlocks;
  double volume = 0;
  int calls = 0;  // volume calculations made
  hg::Handles all() const;
};

// Why a build stopped: `shown` when the volume calculation's status check has already told the
// user, otherwise `message` is for the user.
struct DamFailure {
  bool shown = false;
  std::string message;
};

// Builds the dam into `out`; false with `failure` set when a face region or the crest has no
// proper hull or a calculation failed. Internal errors throw.
bool buildDam(const DamInputs& in, DamBuild& out, DamFailure& failure);

// The default variogram of the data when `variograma` has no usable Range: sill half the
// standard deviation of the heights (1 when that is 0), range a third of the shorter side of the
// data's extent, spherical, no drift, lineage "estimated".
val::Value defaultDamVariogram(const TerrainData& data);
bool hasUsableRange(const val::Value& variograma);

}  // namespace calvian::editor
