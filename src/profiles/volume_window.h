#pragma once

#include <string>
#include <vector>

#include "dialogs/gui_dialog.h"

// The volume window: the data points, the method, the layer of the results, the integration
// region, the reference, the cut areas and their export, the integration rule and order, and
// the two calculations. It is made hidden at start-up (tool window 3) and is only shown and
// hidden afterwards.
namespace calvian::profiles {

class MenuVol2 : public dialogs::GuiDialog {
 public:
  MenuVol2();
  // The controls put first among the window's children, in this order.
  static const std::vector<std::string>& listado();

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;

 private:
  void createWhite(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void togglebutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton5_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton6_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton7_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton9_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu5_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton8_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
};

MenuVol2& menuvol2();

// The enabling rule of the calculation controls: with a method, a region and data points it
// enables the label over the calculation buttons, both buttons (unless a calculation waits) and
// the cut-area switch; it never disables anything.
void activoBotones(const dialogs::GuiHandles& handles);

// The program functions and the window's action ("menuVolumenes").
void registerVolumeFunctions();

}  // namespace calvian::profiles
