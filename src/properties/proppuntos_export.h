#pragma once

#include <string>

#include "properties/property_dialog.h"

// The point property dialog: identifier and label (kept in the point's Tag as "id:label"), the
// three coordinates, applied to the point at once, and its marker, size and colours tried on a
// sample; OK gives the point the sample's style, Cancel puts back everything as it was when the
// dialog opened. The dialog keeps its snapshot for itself; a second opening while the window is
// open first cancels the edit in progress.
namespace calvian::properties {

class PropPuntos : public PropertyDialog {
 public:
  PropPuntos();

  hg::Handle sample() const { return sample_; }
  hg::Handles editedObjects() const override {
    return snap_.point != 0 ? hg::Handles{snap_.point} : hg::Handles{};
  }

 protected:
  void layoutFcn() override;
  void windowGone() override;
  void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                      const hg::PropList& args) override;

 private:
  struct Snapshot {
    hg::Handle point = 0;
    hg::PropList props;
    bool open = false;
  };

  void edgeColour(hg::Handle, dialogs::GuiHandles&);
  void faceColour(hg::Handle, dialogs::GuiHandles&);
  void pointColour(hg::Handle, dialogs::GuiHandles&);
  void marker(hg::Handle, dialogs::GuiHandles&);
  void sizeDown(hg::Handle, dialogs::GuiHandles&);
  void sizeUp(hg::Handle, dialogs::GuiHandles&);
  void editX(hg::Handle, dialogs::GuiHandles&);
  void editY(hg::Handle, dialogs::GuiHandles&);
  void editZ(hg::Handle, dialogs::GuiHandles&);
  void editLabel(hg::Handle, dialogs::GuiHandles&);
  void editId(hg::Handle, dialogs::GuiHandles&);
  void ok(hg::Handle, dialogs::GuiHandles&);
  void cancel(hg::Handle, dialogs::GuiHandles&);
  void closed(hg::Handle, dialogs::GuiHandles&);
  void editCreate(hg::Handle hObject, dialogs::GuiHandles&);

  void coordinate(const dialogs::GuiHandles& handles, const char* tag, const char* prop,
                  const char* format);
  void pickColour(const char* prop);
  void restore();

  Snapshot snap_;
  hg::Handle sample_ = 0;
};

PropPuntos& proppuntos();

// A point's Tag split at its first colon into identifier and label (both empty without a
// colon), and the Tag after a new label or identifier.
std::pair<std::string, std::string> splitTag(const std::string& tag);
std::string withLabel(const std::string& tag, const std::string& label);
std::string withIdentifier(const std::string& tag, const std::string& id);

// Where the marker chooser opens beside a dialog at `dialog` (normalized [x y w h]), keeping
// its last size `last`: a tenth of its size right of and above the dialog's corner, or flush
// with the right edge and its top at 0.95 when it would leave the screen.
val::Value markerChooserPlace(const val::Value& dialog, const val::Value& last);

}  // namespace calvian::properties
