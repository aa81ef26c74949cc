#pragma once

#include <string>

#include "dialogs/gui_dialog.h"

// The rounded-corner window of the rounded rectangle and square modes: the horizontal and
// vertical curvature of the corners (each 0 to 1) in an edit box and a slider each, and a
// preview rectangle. The editor reads the two sliders (`slider1` horizontal, `slider2`
// vertical) through the window's handles record at every pointer motion while such a mode
// lasts. Cerrar and the window's close box both end the mode and delete the window.
namespace calvian::properties {

class MenuRedondeadas : public dialogs::GuiDialog {
 public:
  MenuRedondeadas();

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;

 private:
  void edit1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void edit2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void slider1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void slider2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void editCreate(hg::Handle hObject, dialogs::GuiHandles&);
  void sliderCreate(hg::Handle hObject, dialogs::GuiHandles&);
  void editChanged(int index, const dialogs::GuiHandles& handles);
  void sliderMoved(int index, const dialogs::GuiHandles& handles);
};

MenuRedondeadas& menuredondeadas();

// The arming of the rounded shapes: OpEnDibujo := mode ("dibujarRectanguloc" or
// "dibujarCuadradoc"), the status hint, then the window opened with the mode's menu label as
// its title (without "&"), shown at POSredondeadas with the main key handler.
void armarFiguraRedondeada(const std::string& mode);

}  // namespace calvian::properties
