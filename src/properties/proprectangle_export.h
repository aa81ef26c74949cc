#pragma once

#include "properties/property_dialog.h"

// The rectangle property dialog for the shapes of the drawing (rectangle, square, rounded frame)
// that are drawn as a closed polyline standing for a hidden rectangle object: line type, width,
// edge colour and corner curvature tried on a sample; centre and size applied to the rectangle
// at once. OK rebuilds the polyline from the rectangle on the old polyline's layer and hides the
// rectangle again; Cancel and the close box give the rectangle back its snapshot, hide it and
// show the polyline again.
namespace calvian::properties {

class PropRectangle : public PropertyDialog {
 public:
  PropRectangle();

  hg::Handle sample() const { return sample_; }
  // The frame and the line of the shape.
  hg::Handles editedObjects() const override;

 protected:
  void layoutFcn() override;
  void windowGone() override;
  void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                      const hg::PropList& args) override;

 private:
  void lineType(hg::Handle, dialogs::GuiHandles&);
  void thinner(hg::Handle, dialogs::GuiHandles&);
  void thicker(hg::Handle, dialogs::GuiHandles&);
  void edgeColour(hg::Handle, dialogs::GuiHandles&);
  void curvXDown(hg::Handle, dialogs::GuiHandles&);
  void curvXUp(hg::Handle, dialogs::GuiHandles&);
  void curvYDown(hg::Handle, dialogs::GuiHandles&);
  void curvYUp(hg::Handle, dialogs::GuiHandles&);
  void editCurvX(hg::Handle, dialogs::GuiHandles&);
  void editCurvY(hg::Handle, dialogs::GuiHandles&);
  void editX(hg::Handle, dialogs::GuiHandles&);
  void editY(hg::Handle, dialogs::GuiHandles&);
  void editW(hg::Handle, dialogs::GuiHandles&);
  void editH(hg::Handle, dialogs::GuiHandles&);
  void ok(hg::Handle, dialogs::GuiHandles&);
  void cancel(hg::Handle, dialogs::GuiHandles&);
  void closed(hg::Handle, dialogs::GuiHandles&);

  void step(const dialogs::GuiHandles& handles, int element, double delta);
  void typedCurvature(const dialogs::GuiHandles& handles, int element);
  void geometry(const dialogs::GuiHandles& handles, const char* tag, int index);
  void restore();

  hg::Handle rect_ = 0;
  hg::Handle polyline_ = 0;
  hg::PropList snapshot_;
  val::Value layer_;
  hg::Handle sample_ = 0;
  bool open_ = false;
};

PropRectangle& proprectangle();

}  // namespace calvian::properties
