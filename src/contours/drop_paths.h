#pragma once

#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// Drop and bubble paths: from points clicked in the drawing, the way a drop of water runs
// downhill (or a bubble rises) over the terrain model of the selected data points, computed by
// the calculation helpers, drawn on the drops layer, animated once and kept in `Gotas`.
namespace calvian::contours {

// A path as the path functions give it: `s` the helper's summary, or its error line (a text);
// `pp` the path, one row [x y z] per point; `h` the drawn line (0 when none was drawn).
struct DropPath {
  val::Value s, pp;
  hg::Handle h = 0;
};

// The path from (Xtest, Ytest) by the heuristic (gota), first-order (gota1) or fourth-order
// (gota2) helper: drawn in the current axes, blue for a drop (subeBaja > 0), red for a bubble.
// Nothing is drawn when the helper failed or gave no path.
DropPath gota(double Xtest, double Ytest, const std::vector<double>& X,
              const std::vector<double>& Y, const std::vector<double>& Z,
              const val::Value& variograma, double subeBaja);
DropPath gota1(double Xtest, double Ytest, const std::vector<double>& X,
               const std::vector<double>& Y, const std::vector<double>& Z,
               const val::Value& variograma, double subeBaja);
DropPath gota2(double Xtest, double Ytest, const std::vector<double>& X,
               const std::vector<double>& Y, const std::vector<double>& Z,
               const val::Value& variograma, double subeBaja);

// The picking of the contour window's drop (subeBaja 1) and bubble (-1) buttons: start points
// are clicked until Enter; each one inside the data's hull gives a path line. The drop, bubble
// and replay buttons are off while it runs and come back, with the ready text, on every way out.
void burbujaGota(const dialogs::GuiHandles& handles, double subeBaja);

// `Gotas` after a job was reopened: the lines of the drawing tagged "Gota", oldest first.
void relinkDropPaths();

}  // namespace calvian::contours
