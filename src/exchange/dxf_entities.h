#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "exchange/dxf_entity_records.h"
#include "exchange/dxf_header.h"
#include "platform/graphics/handle.h"

// The drawn objects of the drawing axes as DXF entities: rectangles as circles, ellipses or
// closed polylines, texts, points, hatches, and lines and patch outlines split at their NaN
// vertices into LINEs and polylines.
namespace calvian::exchange {

struct DxfScene {
  hg::Handle ax = 0;
  // 3: heights are written; 2: a flat drawing that also holds the hidden point labels tagged
  // "Borrame"; any other value: flat, without those labels.
  int dimensiones = 3;
  std::vector<std::string> layers;  // DXF name of layer number k at k - 1, encoded, distinct
  std::string dimensionLayer;       // DXF name of the layer of dimensions (userdata -1)
  double defaultLineWidth = 1;      // lines of this width get width 0
  std::string hatchPattern = "ANSI31";
  double hatchAngle = 30;
  double escala = 1;           // the zoom factor of the texts
  double defaultFontSize = 7;  // base size of a text whose Tag holds no number
};

// Called with the fraction of the objects written so far (0 to 1), every tenth object.
using DxfProgress = std::function<void(double fraction)>;

// The extents of the visible objects (lines and patches by their data, rectangles by their
// position box, texts by their position); z only in a 3-D export. NaN values are ignored; an
// axis without values gives [0 0].
DxfExtents drawingExtents(const DxfScene& scene);

// Writes the entities of the visible objects in five passes: rectangles, texts, points,
// hatches, then lines and patch outlines. Returns the layer names the entities used that are
// not in scene.layers (the dimension layer, "0" for an object whose userdata names no layer).
std::set<std::string> writeDxfEntities(DxfEntityWriter& out, const DxfScene& scene,
                                       const DxfProgress& progress = {});

// The DXF text height of a text object: its base size (the number in its Tag, else
// scene.defaultFontSize) times the zoom factor, in drawing units at the axes' current scale;
// never 0.
double dxfTextHeight(hg::Handle text, const DxfScene& scene);

}  // namespace calvian::exchange
