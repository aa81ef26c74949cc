#pragma once

// What the option windows' own tools do to them (the language switch and the job's control
// state are the main window's services, which handle every tool window). Each does nothing
// while its window does not exist.
namespace calvian::properties {

// The contour window's inputs allow a calculation (or not): the elevation switch enabled and
// ticked, or disabled and not ticked. Its callback does not run.
void verSiHabilitoAcotaciones(bool puedeCalcular);

}  // namespace calvian::properties
