#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/value/value.h"

// The variogram the contour window's fields give: the model pop-up (popupmenu2), the range
// (edit4) and the sill (edit5).
namespace calvian::terrain {

// The names the model pop-up shows (one name after a fit).
std::vector<std::string> shownModelNames(const dialogs::GuiHandles& handles);

// The model number of a model name: its position (1-based) in the program's model list, case
// ignored; 0 when the list does not hold it.
int modelNumber(const std::string& name);

// The model the pop-up selects; 4 while it offers no choice (not in use, or a name the model
// list does not hold).
double selectedModel(const dialogs::GuiHandles& handles);

// The typed variogram {Sill, b 0, r 0, Range, model, P 0, Polin "monom   ", linaje
// "specified"}.
val::Value typedVariogram(double sill, double range, double model);

// The exponent of a power model chosen by hand when no fitted one is at hand: the linear power.
inline constexpr double kDefaultPowerExponent = 1.0;

// Gives `record` the model the window shows with shape parameters that suit it: r and b stay
// when the record already has that model (a fitted or earlier typed one), otherwise they go to
// 0, except that a power model always gets a usable exponent (0 < b < 2), the default one when
// the record has none, which the status line reports when `tell` is set.
void applyShownModel(val::Value& record, double model, bool tell);

// Whether the window's "specify" choice (radiobutton8) is on.
bool typedVariogramChosen(const dialogs::GuiHandles& handles);

// The typed variogram when the sill and range texts are positive numbers, without a word. It
// has the model the pop-up shows and keeps the shape of the program's variogram as
// applyShownModel does.
std::optional<val::Value> typedVariogramIfValid(const dialogs::GuiHandles& handles);

// The check of a typed variogram before a calculation: the sill and range texts must be
// positive numbers. Otherwise the sill error, then the range error, each waited for, and none.
std::optional<val::Value> checkedTypedVariogram(const dialogs::GuiHandles& handles);

}  // namespace calvian::terrain
