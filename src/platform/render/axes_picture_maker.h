#pragma once

#include <QImage>

#include "platform/graphics/axes_picture.h"
#include "platform/graphics/axes_view.h"

namespace calvian::render {

// The renderer's pictures of axes: the axes' window is drawn off screen at its pixel size and
// the axes' rectangle is cut out of it. Its other axes are drawn too, as on the screen; the
// window's controls are not (they are native widgets), so a control lying over the axes does not
// show in the picture.
class RenderedAxesPictures : public hg::AxesPictureMaker {
 public:
  val::Value picture(hg::Handle axes) override;
};

// The rectangle of an axes cut out of an image of its window, as a picture value.
val::Value pictureFromImage(const QImage& window, const hg::PixelRect& axes);

}  // namespace calvian::render
