#pragma once

#include "platform/graphics/handle.h"
#include "platform/plots/contour_lines.h"
#include "platform/plots/level_colors.h"

// Surfaces of a grid drawn into an axes: the plain surface, the wire mesh and the mesh with its
// contour lines beneath. A grid drawn into cleared axes is seen in the default 3-D view.
namespace calvian::plots {

// Faces coloured by height through the window's colormap, black edges.
hg::Handle surf(hg::Handle ax, const GridData& grid);
// Edges coloured by height, faces in the axes' colour (hidden lines stay hidden).
hg::Handle mesh(hg::Handle ax, const GridData& grid);

struct MeshContourPlot {
  hg::Handle surface = 0;
  ContourPlot contours;  // flat at the lower z limit of the axes
};
MeshContourPlot meshc(hg::Handle ax, const GridData& grid);

}  // namespace calvian::plots
