/*
 * Turns the selected points of the drawing into a regression line. dibujarRegresion gathers the
 * points, picks a fit by preference and hands the end-point matrix to drawLine; least squares is
 * computed here, the other two fits go through a helper. All fits return one Value that is either
 * the matrix or an error text, so the text must be ruled out before the matrix is read.
 */
#include "remote/regression_lines.h"

#include <algorithm>
#include <limits>
#include <string>

#include "dialogs/message_dialogs.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "remote/calculation_failure.h"
#include "remote/fit_call_ws.h"
#include "remote/remote_status.h"
#include "state/armed_mode.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::remote {

using val::Value;

// Works from the means: the slope is sxy / sxx and the line passes through (mx, my). For (0,1) and
// (2,5) the means are 1 and 3, sxx is 2 and sxy is 4, so a = 2, b = 1, ABC = [2, -1, 1] and the
// ends are (0,1) and (2,5).
OlsFit fit_ols(const std::vector<double>& X, const std::vector<double>& Y) {
  // Surplus values of the longer vector are ignored, here and in the ranges searched below.
  const std::size_t n = std::min(X.size(), Y.size());
  if (n == 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {Value(), Value::row({nan, -1, nan})};
  }
  double mx = 0, my = 0;
  for (std::size_t k = 0; k < n; ++k) {
    mx += X[k];
    my += Y[k];
  }
  mx /= double(n);
  my /= double(n);
  double sxx = 0, sxy = 0;
  for (std::size_t k = 0; k < n; ++k) {
    sxx += (X[k] - mx) * (X[k] - mx);
    sxy += (X[k] - mx) * (Y[k] - my);
  }
  // With all x equal the system has rank 1: the basic solution has no slope.
  const double a = sxx > 0 ? sxy / sxx : 0;
  const double b = my - a * mx;
  const double A = a, B = -1, C = b;

  const auto [xmin, xmax] = std::minmax_element(X.begin(), X.begin() + std::ptrdiff_t(n));
  const auto [ymin, ymax] = std::minmax_element(Y.begin(), Y.begin() + std::ptrdiff_t(n));
  OlsFit fit;
  fit.ABC = Value::row({A, B, C});
  // The four values go in column by column, one end point per column. Equal x values, as in (3,1)
  // and (3,5), give the vertical segment between those points; otherwise y is solved from A·x +
  // B·y + C = 0 at both ends, where B is -1 and so cannot divide by zero.
  if (*xmin == *xmax)
    fit.ols_data = Value::matrix(2, 2, {*xmin, *ymin, *xmax, *ymax});
  else
    fit.ols_data = Value::matrix(2, 2, {*xmin, -(A * *xmin + C) / B, *xmax, -(A * *xmax + C) / B});
  return fit;
}

Value fit_mcd(const std::vector<double>& X, const std::vector<double>& Y) {
  return fit_mcd_callWS(programCredentials(), X, Y);
}

// On failure tls_data is the error line, so passing on this one member also passes on the failure.
Value fit_tls(const std::vector<double>& X, const std::vector<double>& Y) {
  return fit_tls_callWS(programCredentials(), X, Y).tls_data;
}

namespace {

const Value* preference(std::string_view name) {
  const Value& prefs = shellState().valoresPorDefecto;
  return prefs.isStruct() ? prefs.findField(name) : nullptr;
}

void showError(dialogs::MessageId id) {
  dialogs::errorAndWait(id);
}

// The line through the columns of the end-point matrix, z = 0, in the default line style.
hg::Handle drawLine(hg::Handle ax, const Value& ends) {
  const std::size_t n = ends.cols();
  std::vector<double> x(n), y(n);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = ends.number(0, j);
    y[j] = ends.number(1, j);
  }
  const hg::Handle line = hg::create(
      hg::Type::Line, ax,
      {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"ZData", Value::zeros(1, n)}});
  // Pairs a line property with the preferences field that supplies it. A field that is missing
  // leaves the property as hg::create set it; the current layer is stored in UserData.
  const std::pair<const char*, const char*> styles[] = {{"LineStyle", "LineStyle"},
                                                        {"LineWidth", "LineWidth"},
                                                        {"Color", "LineColor"},
                                                        {"Marker", "LineMarker"},
                                                        {"MarkerSize", "LineMarkerSize"},
                                                        {"MarkerEdgeColor", "LineMarkerEdgeColor"},
                                                        {"MarkerFaceColor", "LineMarkerFaceColor"},
                                                        {"UserData", "layer"}};
  for (const auto& [property, field] : styles)
    if (const Value* v = preference(field)) hg::set(line, property, *v);
  return line;
}

}  // namespace

hg::Handle dibujarRegresion() {
  showRemoteStatus(texto("LEYENDAREGRESIONES"));
  endArmedMode();

  std::vector<double> X, Y;
  for (hg::Handle h : hg::findobj(mainWindowState().ax,
                                  hg::Query().type(hg::Type::Line).where("Selected", "on"))) {
    const Value x = hg::get(h, "XData");
    // Only lines with a single vertex count as points, so a selected line with two ends, such as
    // one drawn from fit_ols, does not enter the fit.
    if (x.numel() != 1) continue;
    X.push_back(x.number(0));
    Y.push_back(hg::get(h, "YData").number(0));
  }
  if (X.empty()) {
    showError("ERRORREGRESIONNOPUNTOS");
    return 0;
  }

  // A preference that is missing, empty or not numeric selects 3, total least squares.
  const Value* kind = preference("RegresionesTipo");
  const double tipo = (kind && kind->isNumeric() && !kind->isEmpty()) ? kind->number(0) : 3;
  Value ends;
  if (tipo == 1)
    ends = fit_ols(X, Y).ols_data;
  else if (tipo == 2)
    ends = fit_mcd(X, Y);
  else if (tipo == 3)
    ends = fit_tls(X, Y);
  if (ends.isChar()) {
    showCalculationFailure(ends.str());
    return 0;
  }
  // drawLine reads rows 0 and 1 and needs at least one column. A tipo other than 1, 2 or 3 matches
  // no branch above, leaves ends empty and returns here without a message.
  if (ends.rows() < 2 || ends.cols() == 0) return 0;
  // The axes are looked up again after the fit, since callbacks can run while a remote fit waits
  // for its helper.
  return drawLine(mainWindowState().ax, ends);
}

}  // namespace calvian::remote
