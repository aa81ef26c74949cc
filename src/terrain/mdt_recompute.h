#pragma once

#include "platform/value/value.h"

// When Draw computes the grid again instead of drawing the stored record.
namespace calvian::terrain {

// True when there is no record, its method differs from the chosen one, the reference option is
// on, or the record does not carry its origin or carries another one than `origin` (data points,
// boundary, holes or, for kriging, variogram changed since it was made).
bool needsRecompute(const val::Value& record, int method, bool referenceOn,
                    const val::Value& origin);

}  // namespace calvian::terrain
