#pragma once

#include <string>
#include <vector>

#include "dialogs/gui_dialog.h"

// The profile window: the data points, the method, the result layer, the frames placed in the
// plan and their traces, Dibujar and Agregar, the reference, the letters, the export, and Cerrar,
// which hands the profiles over to the drawing. It is made hidden at start-up (tool window 2)
// and is only shown and hidden afterwards.
namespace calvian::profiles {

class MenuPerfiles : public dialogs::GuiDialog {
 public:
  MenuPerfiles();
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
  void pushbutton5_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton18_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton12_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton9_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton8_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton16_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton17_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void listbox1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void togglebutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton5_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton6_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton7_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton10_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton11_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton14_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton15_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
};

MenuPerfiles& menuperfiles();

// Before the window is shown: the profile axes of the rows back over their frames (when the
// current row is whole), their plan copies deleted, Dibujar enabled.
void recuperarP_handle();

// The program functions, the window and the job steps' profile share.
void registerProfileFunctions();
// A new job: no rows, the profile controls back off.
void profilesNewJob();
// A reopened job: the rows found again by their tags.
void profilesReopened();
// A new or reopened job: the latch of the profile controls is released (the rows of a reopened
// job set them again).
void resetProfileWindowRecords();

}  // namespace calvian::profiles
