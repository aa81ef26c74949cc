#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The regression lines through the selected points of the drawing. Each fit returns its line as
// an end-point matrix: row 1 the x, row 2 the y of the points the drawn line joins.
namespace calvian::remote {

// The ordinary least-squares line y = a·x + b, computed here: `ols_data` its ends over the x
// range of the points (the vertical segment from the lowest to the highest y when all x are
// equal) and `ABC` = [a, -1, b].
struct OlsFit {
  val::Value ols_data, ABC;
};
OlsFit fit_ols(const std::vector<double>& X, const std::vector<double>& Y);

// The robust and the total-least-squares line, by their helpers; the error line (a text) when
// the calculation failed.
val::Value fit_mcd(const std::vector<double>& X, const std::vector<double>& Y);
val::Value fit_tls(const std::vector<double>& X, const std::vector<double>& Y);

// The regression action: fits the line chosen by `RegresionesTipo` of the preferences (1 least
// squares, 2 robust, 3 total least squares) through the selected one-vertex lines of the drawing
// axes and draws it there in the default line style on the current layer. Without a selected
// point, or when a remote fit fails, it shows an error dialog and draws nothing. Returns the
// drawn line, or 0 when none was drawn.
hg::Handle dibujarRegresion();

}  // namespace calvian::remote
