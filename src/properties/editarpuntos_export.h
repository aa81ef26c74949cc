#pragma once

#include "properties/property_dialog.h"

// The point elevation editor: one value typed by the user is added, on OK, to the height of
// every vertex of the given lines and patches (drawn points are lines of one vertex). Other
// objects among them are left alone; an object without heights counts as height 0 everywhere.
// The objects come with the option "pointhandle"; OK and Cancel keep the window's place in
// POSeditarpuntos, its close box does not.
namespace calvian::properties {

class EditarPuntos : public PropertyDialog {
 public:
  EditarPuntos();

  // The objects of the open window's option.
  hg::Handles editedObjects() const override;

 protected:
  void layoutFcn() override;
  void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                      const hg::PropList& args) override;

 private:
  void edit1_Callback(hg::Handle, dialogs::GuiHandles&) {}
  void edit1_CreateFcn(hg::Handle hObject, dialogs::GuiHandles&);
  void pushbutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
};

EditarPuntos& editarpuntos();

// The editor's call for several selected objects: opens the window at POSeditarpuntos with the
// objects and waits until it is closed.
void editarAlturas(const hg::Handles& objetos);

// Adds c to every height of the lines and patches among the objects.
void addToHeights(const hg::Handles& objetos, double c);

}  // namespace calvian::properties
