#pragma once

// What the option windows' own tools do to them (the language switch and the job's control
// state are the main window's services, which handle every tool window). Each does nothing
// while its window does not exist.
namespace calvian::properties {

// The contour window's inputs allow a calculation (or not): the elevation switch enabled and
// ticked, or disabled and not ticked. Its callback does not run.
void verSiHabilitoAcotaciones(bool puedeCalcular);
// The close box of a tool window: while the dimensioning window is shown its mode ends
// (OpEnDibujo empty, motion handler "coords", press and release handlers empty, the default
// pointer, the explorer tooltip hidden, LEYENDAtareaCulminada); then the dimensioning and
// rounded-corner windows are hidden. Positions are not stored; another drawing mode goes on.
void cerrarfigsOpciones();

}  // namespace calvian::properties
