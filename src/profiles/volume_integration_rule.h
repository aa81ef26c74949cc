#pragma once

#include "dialogs/gui_handles.h"

// The integration rule and order of the volume window: the switch of the default values, the
// rule pop-up, the order read-out and the two step buttons. The choice lives in
// valoresPorDefecto.ReglaIntegracion and valoresPorDefecto.OrdenIntegracion; the group's states
// are derived from it in one place.
namespace calvian::profiles {

// The orders the step buttons move through.
inline constexpr double kIntegrationOrders[] = {1, 2, 5, 7};

// The next order up (7 at most, whatever the rule) and down (1 at least). An order outside the
// table steps to its neighbour in the table.
double higherOrder(double order);
double lowerOrder(double order);

// The group as the choice stands: with the switch on, or before data points are chosen, everything
// but the switch is disabled; otherwise the rule and the read-out are usable, ">" while the order
// is under 7 and "<" while it is over 1. The pop-up shows the stored rule and the read-out the
// stored order, the ones a calculation uses.
void applyRuleGroup(const dialogs::GuiHandles& handles);

// The group derived from the stored choice alone, as the window opens and whenever data, a
// region or a new job change the window: the switch is on only when the stored rule and order are
// both 1. The switch's own enabling is left to the window's stages.
void ruleGroupFromChoice(const dialogs::GuiHandles& handles);

// The same on the volume window, reached by its program-function name from the routines that set
// the tool windows' controls for a new job and for chosen data.
inline constexpr const char* kRuleGroupFunction = "volumeRuleGroupFromChoice";
void registerRuleGroupFunction();

// The four callbacks.
void ruleChosen(const dialogs::GuiHandles& handles);
void orderUp(const dialogs::GuiHandles& handles);
void orderDown(const dialogs::GuiHandles& handles);
void defaultRuleSwitched(const dialogs::GuiHandles& handles);

}  // namespace calvian::profiles
