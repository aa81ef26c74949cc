#pragma once

#include <QRect>
#include <cstddef>
#include <span>

namespace calvian::render {

class DrawnItem;
struct PaintContext;

// How many horizontal bands a run of items of `work` units (prepareForBands) over `rows` device
// rows is painted in: 1, painting them on this thread, unless every band gets enough work to pay
// for its thread.
int bandsFor(std::size_t work, int rows);

// Paints the items, oldest first and each prepared with prepareForBands, in `bands` horizontal
// bands of ctx.area, one raster thread per band. Each band paints through its own painter on the
// rows of the same image and its own copy of the line raster, clipped to its rows: the pixels are
// those that one pass over the whole area gives. ctx.painter must paint on a QImage without
// scaling, and ctx.raster must be set.
void paintInBands(PaintContext& ctx, const QRect& plotClip, std::span<DrawnItem* const> items,
                  int bands);

}  // namespace calvian::render
