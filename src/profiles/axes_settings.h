#pragma once

// The style of the current profile axes, set from the profile window: grid and direction
// buttons, the ticks, limits and label of each axis typed in a dialog ('s' the distance along
// the trace, 'Z' the height), each written into the profile axes at once.
namespace calvian::profiles {

enum class Axis { S, Z };

// Grid of an axis on or off; the distance axis reversed or not.
void setGrid(Axis axis, bool on);
void setReversed(bool reversed);
// The window's s and Z grid buttons show the grids of the current profile (off without one).
void showGrids();

// The dialogs: nothing changes after Cancel, an empty line or an error box.
void askTicks(Axis axis);
void askLimits(Axis axis);
void askLabel(Axis axis);

}  // namespace calvian::profiles
