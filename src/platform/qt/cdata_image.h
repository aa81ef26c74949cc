#pragma once

#include <QImage>

#include "platform/value/value.h"

namespace calvian::qt {

// The picture of a control or tool: an m x n x 3 true-colour array (components from 0 to 1,
// or from 0 to 255 when any exceeds 1); NaN pixels are transparent. Anything else gives a null
// image (no picture).
QImage imageFromCData(const val::Value& cdata);

}  // namespace calvian::qt
