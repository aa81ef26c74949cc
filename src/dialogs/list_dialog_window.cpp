/*
 * Creates the window hidden, lets the caller add the prompt and other controls in pixels, then
 * shows it and blocks until it is gone. The outcome travels through the root's application data,
 * not through the window, which no longer exists when the result is read.
 */
#include "dialogs/list_dialog_window.h"

#include "dialogs/dialog_window.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/waits.h"

namespace calvian::dialogs {

using val::Value;

hg::Handle listDialogWindow(DialogName dialog, const std::string& name, double width,
                            double height) {
  // Positions count from the bottom left, so y is worked back from the default figure's top: y 300
  // and height 400 put the top at 700, and a dialog 250 high starts at 450.
  const Value fp = hg::get(hg::kRoot, "DefaultFigurePosition");
  const hg::Handle window =
      hg::create(hg::Type::Figure, hg::kRoot,
                 {{"Name", name},
                  {"Resize", "on"},
                  {"NumberTitle", "off"},
                  {"MenuBar", "none"},
                  {"WindowStyle", "modal"},
                  {"Visible", "off"},
                  {"CreateFcn", ""},
                  {"Position",
                   Value::row({fp.number(0), fp.number(1) + fp.number(3) - height, width, height})},
                  {"CloseRequestFcn", "delete(gcbf)"}});
  nameDialog(window, dialog);
  return window;
}

void addListPrompt(hg::Handle window, const std::vector<std::string>& lines,
                   const std::array<double, 4>& position) {
  std::vector<Value> rows(lines.begin(), lines.end());
  hg::create(hg::Type::Uicontrol, window,
             {{"Style", "text"},
              {"String", Value::cellColumn(std::move(rows))},
              {"HorizontalAlignment", "left"},
              {"Units", "pixels"},
              {"Position", Value::row({position[0], position[1], position[2], position[3]})}});
}

ListdlgResult showListDialog(hg::Handle window) {
  runDialog(window, [window] {
    // Done last, because the callers give every position in pixels; from here on the controls
    // follow the window's size.
    for (hg::Handle h : hg::findall(window, hg::Query().type(hg::Type::Uicontrol)))
      hg::set(h, "Units", "normalized");
    const hg::Handles ok = hg::findall(window, hg::Query().tag("ok_btn"));
    // The root stands for "no OK button".
    showDialog(window, ok.empty() ? hg::kRoot : ok.front());
    hg::uiwait(window);
  });
  return takeListDialogAppData();
}

}  // namespace calvian::dialogs
