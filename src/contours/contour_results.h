#pragma once

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The contour results of the latest calculation of each method: the contour matrix (or the
// error text of a failed request), the levels the helper returned and the drawn lines. The
// kriging run also keeps the standard-error contours and the slope arrows.
namespace calvian::contours {

struct MethodResults {
  val::Value CS, cnivel;
  hg::Handles H, clabel;
};

struct ContourResults {
  MethodResults cubico, krigeado, TIN;
  val::Value Csigma, errlevel;
  hg::Handles Hsigma, clabelError, Hflechas;
};

ContourResults& contourResults();

}  // namespace calvian::contours
