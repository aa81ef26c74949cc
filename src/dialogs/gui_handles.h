#pragma once

#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian::dialogs {

// The `handles` record of a dialog window: one field per tagged object of the window, named by
// the tag and holding the object's handle (`figure1` is the window), the field `output` (the
// window, set when the dialog opens) and any fields a dialog adds. It is kept with the window
// (guidata), where other parts of the program read it too; whoever changes it stores it back.
class GuiHandles {
 public:
  // No record: what a control's CreateFcn gets while the window is being built.
  GuiHandles() = default;
  explicit GuiHandles(val::Value record);

  // guihandles: the tagged objects of the window, hidden ones included. A tag that is no valid
  // field name is left out; a tag shared by several objects holds all of them, newest first.
  static GuiHandles collect(hg::Handle window);
  // guidata of the window an object is in; an empty record for a dead handle.
  static GuiHandles of(hg::Handle objectInWindow);
  // guidata(window, record).
  void store(hg::Handle window) const;

  bool empty() const { return record_.isEmpty(); }
  bool has(std::string_view tag) const;
  // The handle of a tag (the first when several objects share it). Throws Error naming the tag
  // when the record has no such field.
  hg::Handle operator[](std::string_view tag) const;
  hg::Handles all(std::string_view tag) const;

  hg::Handle output() const;
  void setOutput(hg::Handle window);

  // Fields a dialog adds of its own.
  const val::Value* field(std::string_view name) const;
  void setField(std::string_view name, val::Value value);

  const val::Value& record() const { return record_; }

 private:
  val::Value record_;
};

}  // namespace calvian::dialogs
