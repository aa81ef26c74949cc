#pragma once

#include <span>
#include <vector>

#include "properties/property_dialog.h"

// The polyline property dialog: line type, width and colour, marker with its edge and face
// colours and size, tried on a zig-zag sample; a vertex navigator that marks the current vertex
// in the drawing with a red circle and edits its X, Y and Z at once; the plan length; points at
// its vertices or every given step along it (only the last batch stays). OK gives
// the polyline the sample's style; Cancel puts back its style and vertices as they were when the
// dialog opened. The dialog keeps its snapshot for itself; a second opening while the window is
// open first cancels the edit in progress.
namespace calvian::properties {

class PropLineas : public PropertyDialog {
 public:
  PropLineas();

  hg::Handles editedObjects() const override {
    return snap_.polyline != 0 ? hg::Handles{snap_.polyline} : hg::Handles{};
  }

  // The sample line in the dialog's axes (0 while the window is closed).
  hg::Handle sample() const { return sample_; }
  // The red marker of the current vertex (0 when there is none).
  hg::Handle vertexMarker() const { return snap_.currentPoint; }
  // The points made by the last point-making button of this opening.
  const hg::Handles& newPoints() const { return snap_.newPoints; }

 protected:
  void layoutFcn() override;
  void windowGone() override;
  void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                      const hg::PropList& args) override;

 private:
  struct Snapshot {
    hg::Handle polyline = 0;
    hg::PropList style;
    val::Value x, y, z;
    hg::Handle currentPoint = 0;
    hg::Handles newPoints;
    int cont = 1;
    bool open = false;
  };

  void lineType(hg::Handle, dialogs::GuiHandles&);
  void widthDown(hg::Handle, dialogs::GuiHandles&);
  void widthUp(hg::Handle, dialogs::GuiHandles&);
  void lineColour(hg::Handle, dialogs::GuiHandles&);
  void edgeColour(hg::Handle, dialogs::GuiHandles&);
  void faceColour(hg::Handle, dialogs::GuiHandles&);
  void markerDown(hg::Handle, dialogs::GuiHandles&);
  void markerUp(hg::Handle, dialogs::GuiHandles&);
  void marker(hg::Handle, dialogs::GuiHandles&);
  void editX(hg::Handle, dialogs::GuiHandles&);
  void editY(hg::Handle, dialogs::GuiHandles&);
  void editZ(hg::Handle, dialogs::GuiHandles&);
  void previous(hg::Handle, dialogs::GuiHandles&);
  void next(hg::Handle, dialogs::GuiHandles&);
  void linePoints(hg::Handle, dialogs::GuiHandles&);
  void splitSegment(hg::Handle, dialogs::GuiHandles&);
  void ok(hg::Handle, dialogs::GuiHandles&);
  void cancel(hg::Handle, dialogs::GuiHandles&);
  void closed(hg::Handle, dialogs::GuiHandles&);
  void editCreate(hg::Handle hObject, dialogs::GuiHandles&);

  void restore();
  void dropVertexMarker();
  void showVertex(const dialogs::GuiHandles& handles);
  void editCoordinate(const dialogs::GuiHandles& handles, const char* tag, const char* prop);
  void pickColour(const char* prop);
  void replacePoints(hg::Handles made);
  void dropNewPoints();

  Snapshot snap_;
  hg::Handle sample_ = 0;
};

PropLineas& proplineas();

// The plan length of a polyline: the sum of its segments' lengths in x and y.
double planLength(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::properties
