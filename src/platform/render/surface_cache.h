#pragma once

#include <memory>

#include "platform/graphics/handle.h"
#include "platform/render/surface_scene.h"

namespace calvian::render {

// What the 3-D drawing of one surface keeps: its grid as copied from the object, the box of its
// finite nodes, and its scene (colours, triangles, normals and the storage of each frame).
struct SurfaceData {
  SurfaceGrid grid;
  double box[6] = {};
  bool hasData = false;
  SurfaceScene scene;
};

// The data of surface h, shared by every renderer that draws it: the kept ones while the object's
// coordinates and colour data are, bit for bit, those they were made from, otherwise new ones
// copied from the object. Data in use stay shared; of those no longer in use, only the most
// recently asked for is kept (a picture export makes a renderer of its own each time), and
// dropped once its object is deleted. The object's grid must fit its coordinates.
std::shared_ptr<SurfaceData> surfaceData(hg::Handle h, bool scaled);

}  // namespace calvian::render
