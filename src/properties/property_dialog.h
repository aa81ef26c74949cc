#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/gui_dialog.h"

// The frame shared by the dialogs that edit one drawn object: style edits go to a sample in the
// dialog's own axes, geometry edits go to the object at once; OK copies the sample's style to the
// object, Cancel gives the object back the snapshot each dialog keeps for itself; both store the
// window's place and close it. Also the style steps the dialogs have in common.
namespace calvian::properties {

class PropertyDialog : public dialogs::GuiDialog {
 public:
  // `titleKey`: the language key of the window's title, which names what the dialog edits; an
  // empty key leaves the title its opener gave.
  PropertyDialog(std::string name, std::string_view titleKey);

  // The drawn objects the dialog edits while its window is open.
  virtual hg::Handles editedObjects() const = 0;
  // Whether the window is open on an object taken away from the plan (dialogs_on_plan.h).
  bool editsTakenObject() const;
  // Every property dialog open on an object taken away closes as its close box closes it: what
  // was typed before stays as the object had it when it went, and Undo brings it back so.
  static void closeThoseOfTakenObjects();

 protected:
  // A control of a window open on an object taken away closes the window and does nothing
  // else, whatever took the object away and whether or not the window was closed then.
  bool acceptsCall(std::string_view localFunction) override;

  // Every property dialog opens titled by what it edits, whatever title its opener passed (the
  // openers pass an empty one), then opens as its own kind says.
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles, const hg::PropList& args) final;
  virtual void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                              const hg::PropList& args) = 0;

  // Label and tooltip of a control from language keys; an empty key leaves that text alone. A
  // missing key or control keeps the builder's text.
  static void label(const dialogs::GuiHandles& handles, std::string_view tag, std::string_view key,
                    std::string_view tipKey = {});
  // OK and Cancel labels on the given buttons.
  static void okCancelLabels(const dialogs::GuiHandles& handles, std::string_view ok,
                             std::string_view cancel);
  // The object named by an option of the opening pairs (any case); 0 when it is missing.
  static hg::Handle optionHandle(const hg::PropList& args, std::string_view option);

 private:
  std::string titleKey_;
};

// The next line type: "-" "none" "--" ":" "-." and round again; an unknown style gives "-".
std::string nextLineStyle(const std::string& style);
// Markers without a face: the face-colour button is disabled for them.
bool facelessMarker(const std::string& marker);
// The colour chooser starting from `current`; the chosen triple, or an empty value when the
// chooser was cancelled.
val::Value chooseColour(const val::Value& current, const std::string& title = "");
// A number typed into an edit field; NaN when it does not read as a finite number.
double typedNumber(const std::string& text);
// The error dialog for a field that does not read as a number; waits until it is closed.
void refuseNumber();

// The point-style window on a line (its marker, size, edge and face colour start from the
// line's); true when it was accepted, with the answer in the four point-default fields. The
// settings set the window in; until then the marker button changes nothing.
using PointStyleEntry = std::function<bool(hg::Handle line)>;
void setPointStyleEntry(PointStyleEntry entry);
const PointStyleEntry& pointStyleEntry();

}  // namespace calvian::properties
