#pragma once

// The state of the calculation and option windows' controls over a job: the starting state
// of a new or reopened job, and what becomes usable once data points have been chosen. Both
// work over the contour, volume, profile, terrain-model and dimension windows, each skipped
// while the program has not made it.
namespace calvian {

// Nearly everything disabled, the define buttons reading "Definir", the lamps hidden, the
// layer choices refilled for their role layers (missing role layers made from `layer`), the
// default texts back, the spline controls hidden and the contour line types back to the
// built-in one. The contour and volume steps are guarded: a failure there ends only that step.
void inicializoBotones();

// What the chosen data allow is enabled (nothing is disabled), the define buttons read
// "Redefinir" and the lamps show whether the data points are selected. Without data-point
// objects the lamps are left as they are.
void haySeleccionados();

}  // namespace calvian
