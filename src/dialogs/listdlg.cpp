/*
 * Builds a modal window around a list box and blocks until the user closes it. The runtime form
 * only translates its pairs into options and then takes the same path as the typed one. The
 * callbacks leave the outcome in the root's application data and then delete the window, which
 * ends the wait; showListDialog picks the outcome up afterwards. In multiple mode the list and the
 * Select all button update each other through their callbacks.
 */
#include "dialogs/listdlg.h"

#include <numeric>

#include "dialogs/list_dialog_window.h"
#include "dialogs/list_pairs.h"
#include "dialogs/text_list.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_compare.h"
#include "platform/value/error.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

std::vector<int> listValue(Handle list) {
  std::vector<int> out;
  const Value value = hg::get(list, "Value");
  for (double x : value.numbers()) out.push_back(static_cast<int>(x));
  return out;
}

// The order matters: the selection must be read while the list still exists, and the outcome must
// be stored before the window goes, because the waiting call reads it right after that.
void doOK(const hg::CallContext& ctx, Handle list) {
  writeListDialogAppData(1, listValue(list));
  hg::deleteObject(ctx.figure);
}

void doCancel(const hg::CallContext& ctx) {
  writeListDialogAppData(0, {});
  hg::deleteObject(ctx.figure);
}

// The button switches itself off, as nothing is left to select; doListboxClick switches it on
// again when an item is dropped. Item numbers start at 1, so three items give 1, 2, 3.
void doSelectAll(Handle button, Handle list) {
  hg::set(button, "Enable", "off");
  const std::size_t n = hg::get(list, "String").numel();
  std::vector<double> all(n);
  std::iota(all.begin(), all.end(), 1.0);
  hg::set(list, "Value", Value::row(all));
}

// Runs on the clicks in the list. The second click of a double click arrives with SelectionType
// "open" and confirms like OK.
void doListboxClick(const hg::CallContext& ctx, Handle selectAll) {
  const Handle list = ctx.object;
  if (hg::get(ctx.figure, "SelectionType").isText("open")) {
    doOK(ctx, list);
    return;
  }
  // The root stands for "no Select all button", as in single mode.
  if (selectAll == hg::kRoot) return;
  // Only the counts are compared: 2 chosen of 5 enables the button, 5 of 5 disables it.
  const std::size_t chosen = hg::get(list, "Value").numel();
  const std::size_t items = hg::get(list, "String").numel();
  hg::set(selectAll, "Enable", chosen < items ? "on" : "off");
}

// One cell per item, so that the number of elements of "String" is the number of items;
// doSelectAll and doListboxClick count on this.
Value cellColumnOf(const std::vector<std::string>& texts) {
  std::vector<Value> items(texts.begin(), texts.end());
  return Value::cellColumn(std::move(items));
}

// OK, Cancel and, in multiple mode, Select all (disabled when every item starts selected, as
// far as the counts tell).
void addButtons(Handle fig, const ListdlgOptions& o, Handle list, double btnWid, bool multiple,
                std::size_t initialCount) {
  auto button = [&](const std::string& label, const std::string& tip, double x, double y,
                    double width, const char* tag) {
    return hg::create(hg::Type::Uicontrol, fig,
                      {{"Style", "pushbutton"},
                       {"String", label},
                       {"TooltipString", tip},
                       {"Position", Value::row({x, y, width, o.uh})},
                       {"Tag", tag}});
  };
  // Left and bottom edge of the OK button: past the window margin and the frame's inner space, 8 +
  // 8 = 16 by default.
  const double x1 = o.ffs + o.fus;
  const Handle ok = button(o.okString, o.ttOkString, x1, x1, btnWid, "ok_btn");
  hg::setCallback(ok, "Callback",
                  hg::Callback::bound([list](const hg::CallContext& ctx) { doOK(ctx, list); }));
  const Handle cancel =
      button(o.cancelString, o.ttCancelString, x1 + o.fus + btnWid, x1, btnWid, "cancel_btn");
  hg::setCallback(cancel, "Callback", hg::Callback::bound(doCancel));
  if (!multiple) return;
  // Stands at the bottom of the upper frame: with the defaults the button frame ends at 42, the
  // upper frame starts at 50 and this button at 58.
  const Handle all =
      button("Select all", "", x1, 4 * o.fus + o.ffs + o.uh, o.listSize[0], "selectall_btn");
  hg::setCallback(all, "Callback", hg::Callback::bound([list](const hg::CallContext& ctx) {
                    doSelectAll(ctx.object, list);
                  }));
  if (initialCount == o.listString.size()) hg::set(all, "Enable", "off");
  // Replaces the callback set in buildWindow, which could not know this button because the list is
  // created first.
  hg::setCallback(list, "Callback", hg::Callback::bound([all](const hg::CallContext& ctx) {
                    doListboxClick(ctx, all);
                  }));
}

Handle buildWindow(const ListdlgOptions& o, bool multiple) {
  // Height of one prompt line, from the font size: size 10 gives 17 pixels.
  const double ex = hg::get(hg::kRoot, "DefaultUicontrolFontSize").scalarValue() * 1.7;
  const double np = static_cast<double>(o.promptString.size());
  const double l1 = o.listSize[0], l2 = o.listSize[1];
  const double m = multiple ? 1 : 0;
  const double w = 2 * (o.fus + o.ffs) + l1;
  // Sums the two frames, their spacing and the margins from bottom to top. With the defaults,
  // single mode and no prompt: 16 + 48 + 300 + 18 = 382; multiple mode adds one button and one
  // gap, 26, for 408.
  const double h = 2 * o.ffs + 6 * o.fus + ex * np + l2 + o.uh + m * (o.fus + o.uh);
  // Two buttons and the gap between them fill the list's width: (192 - 32 - 8) / 2 = 76 for a list
  // 160 wide.
  const double btnWid = (w - 2 * (o.ffs + o.fus) - o.fus) / 2;
  std::vector<double> initial = o.initialValue.empty() ? std::vector<double>{1} : o.initialValue;

  const Handle fig = listDialogWindow(o.dialog, o.name, w, h);
  auto control = [fig](hg::PropList props) { return hg::create(hg::Type::Uicontrol, fig, props); };
  control({{"Style", "frame"}, {"Position", Value::row({0, 0, w, h})}});
  control({{"Style", "frame"},
           {"Position", Value::row({o.ffs, o.ffs, 2 * o.fus + l1, 2 * o.fus + o.uh})}});
  control({{"Style", "frame"},
           {"Position", Value::row({o.ffs, o.ffs + 3 * o.fus + o.uh, 2 * o.fus + l1,
                                    l2 + 3 * o.fus + ex * np + m * (o.uh + o.fus)})}});
  // Placed down from the top edge, so the lines end one gap above the list: two lines of 17 make
  // the window 416 high and start at 366, while the list ends at 358.
  if (np > 0)
    addListPrompt(fig, o.promptString, {o.ffs + o.fus, h - (o.ffs + o.fus + ex * np), l1, ex * np});
  // A list box takes several items at once when "Max" exceeds "Min" by more than 1, hence 2 for
  // multiple mode. The list moves up by one button and one gap, from 58 to 84 with the defaults,
  // to leave room for Select all.
  const Handle list =
      control({{"Style", "listbox"},
               {"Position",
                Value::row({o.ffs + o.fus, o.ffs + o.uh + 4 * o.fus + m * (o.fus + o.uh), l1, l2})},
               {"String", cellColumnOf(o.listString)},
               {"BackgroundColor", "w"},
               {"Max", multiple ? 2.0 : 1.0},
               {"FontName", o.fontName.empty() ? hg::get(hg::kRoot, "DefaultUicontrolFontName")
                                               : Value(o.fontName)},
               {"Tag", "listbox"},
               {"Value", Value::row(initial)}});
  // Gives single mode its double click; in multiple mode addButtons puts its own callback here.
  hg::setCallback(list, "Callback", hg::Callback::bound([](const hg::CallContext& ctx) {
                    doListboxClick(ctx, hg::kRoot);
                  }));
  addButtons(fig, o, list, btnWid, multiple, initial.size());
  return fig;
}

}  // namespace

// Here any word but "single" means multiple mode.
ListdlgResult listdlg(const ListdlgOptions& options) {
  if (options.listString.empty()) throw Error("ListString parameter is required.");
  const std::string mode = hg::lowerAscii(options.selectionMode);
  const bool multiple = mode != "single";
  return showListDialog(buildWindow(options, multiple));
}

// Pairs apply in order, so a repeated name takes its last value. A selection mode that is neither
// word leaves the mode as it was: "single" followed by an unknown word stays single.
ListdlgResult listdlgFromArgs(const std::vector<Value>& pairs) {
  if (pairs.empty()) throw Error("Not enough input arguments.");
  ListdlgOptions o;
  bool multiple = true;
  readPairs(pairs, "Unknown parameter name passed to LISTDLG.  Name was ",
            [&](const std::string& name, const Value& v) {
              if (name == "liststring") {
                o.listString = textRows(v);
              } else if (name == "selectionmode") {
                const std::string word = hg::lowerAscii(v.str());
                if (word == "single") multiple = false;
                if (word == "multiple") multiple = true;
              } else if (name == "listsize") {
                o.listSize = {v.number(0), v.number(1)};
              } else if (name == "initialvalue") {
                o.initialValue = numbersOf(v);
              } else if (name == "name") {
                o.name = v.str();
              } else if (name == "promptstring") {
                o.promptString = textRows(v);
              } else if (name == "okstring") {
                o.okString = v.str();
              } else if (name == "ttokstring") {
                o.ttOkString = v.str();
              } else if (name == "cancelstring") {
                o.cancelString = v.str();
              } else if (name == "ttcancelstring") {
                o.ttCancelString = v.str();
              } else if (name == "uh") {
                o.uh = v.scalarValue();
              } else if (name == "fus") {
                o.fus = v.scalarValue();
              } else if (name == "ffs") {
                o.ffs = v.scalarValue();
              } else if (name == "fontname") {
                o.fontName = v.str();
              } else {
                return false;
              }
              return true;
            });
  // Passes on one of the two known words, so listdlg's own rule for other words does not come into
  // play.
  o.selectionMode = multiple ? "multiple" : "single";
  return listdlg(o);
}

}  // namespace calvian::dialogs
