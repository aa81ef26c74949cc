#pragma once

#include <string>
#include <vector>

#include "exchange/text_column.h"
#include "platform/graphics/handle.h"

// Imported survey points into the drawing: one point object per point (a line object with a
// single vertex and its height as z) on a layer chosen by its tag, then the extent, limits and
// snap tolerance of the drawing brought up to the new data.
namespace calvian::exchange {

struct ImportedPoint {
  double x = 0, y = 0, z = 0;
  std::string id;
  std::string tag;  // empty: the point has no tag
};

// The layer names the tags of a set of points call for, and each point's name. With fewer than
// two distinct tags no layer is needed (every name is empty). Otherwise the tags are ordered by
// decreasing number of points (equal counts in sorted order), tags that are equal once their
// blanks are removed all take the form carried by the most points, and `layers` lists the
// distinct unified tags in sorted order; untagged points get the empty name.
struct TagLayers {
  std::vector<std::string> layers;
  std::vector<std::string> pointLayer;
};
TagLayers tagLayers(const std::vector<std::string>& tags);

// Draws the points into the drawing axes with the point style of the preferences; `Tag`
// "<id>: <tag>", with the tag in its unified form (the no-comment text WARNSinComentarios for an
// untagged point). Points go to the layer of their
// tag, appended to the layer list when it has no layer of exactly that name (visible), when the
// points carry two or more tags; every other point goes to the current layer. Then the extent,
// limits and tolerance follow (fitDrawingToImport). The window hears of the points once, when
// all are made; from 10 000 points on the wait bar shows the progress.
void insertPoints(const std::vector<ImportedPoint>& points);

// The same points as columns (point i is element i of each), consumed as they are drawn so that
// a large import holds little besides its objects.
struct ImportedColumns {
  std::vector<double> x, y, z;
  TextColumn ids;
  TextColumn tags;  // empty texts: no tag; an empty column when there are none at all
  std::size_t size() const { return x.size(); }
};
void insertPoints(ImportedColumns points);

}  // namespace calvian::exchange
