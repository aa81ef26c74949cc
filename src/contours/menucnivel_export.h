#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/gui_dialog.h"

// The contour window: the data points and their boundary polygon, the holes, the target layer,
// the levels, the method and the calculation of the contour lines, and keeping the results in
// the drawing. It is made hidden at start-up (tool window 1) and is only shown and hidden
// afterwards.
namespace calvian::contours {

class MenuCnivel : public dialogs::GuiDialog {
 public:
  MenuCnivel();
  // The controls with callbacks, in the order they are put first among the window's children.
  static const std::vector<std::string>& listado();

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;

 private:
  void editCreate(hg::Handle hObject, dialogs::GuiHandles& handles);
  void levelEdit(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton6_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton10_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton21_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton22_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton23_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton24_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  // The drop, bubble and replay buttons (drop_buttons.cpp).
  void pushbutton19_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton26_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton25_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void popupmenu1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void togglebutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void radiobutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void moreDetail(const char* button, dialogs::GuiHandles& handles);
};

MenuCnivel& menucnivel();

// Hands the current contour results over to the drawing: their lines and labels keep their
// places, tagged with the result's name ("Hcubico", "Hkrigeado", "H_TIN", ...), and the window
// no longer replaces them. Disables the labels button.
void keepContourResults(const dialogs::GuiHandles& handles);

// The first step of the close button, for the spline contours' mode (nothing without it).
void setSplineCloseStep(std::function<void()> step);

// Every object of the drawing axes on layer i takes the visibility of layersVisibles(i); the
// point data labels keep theirs.
void applyLayerVisibility();

}  // namespace calvian::contours
