#pragma once

// What the main window's services do to the option windows: each routine here is the option
// windows' share of the service of the same name, for the service to call. Each does nothing
// while its window does not exist.
namespace calvian::properties {

// Data points were chosen: both mode switches of the dimensioning window are enabled, their
// ticks unchanged.
void haySeleccionadosAcotaciones();
// A new or reopened job: text mode ticked, both switches disabled.
void inicializoBotonesAcotaciones();
// Start-up and a change of language: the dimensioning window's name, labels and tooltips.
void traducirTextosAcotaciones();
// The contour window's inputs allow a calculation (or not): the elevation switch enabled and
// ticked, or disabled and not ticked. Its callback does not run.
void verSiHabilitoAcotaciones(bool puedeCalcular);

}  // namespace calvian::properties
